// Length-prefixed text fields of fixed capacity, as every record file stores them.
#ifndef QUORAX_DATA_TEXT_FIELD_H_
#define QUORAX_DATA_TEXT_FIELD_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorax {

// The text of a field of `capacity` characters at `field` (its length byte first). A length byte
// above the capacity reads as the capacity.
std::string ReadTextField(const uint8_t* field, size_t capacity);
// The same text as a view of the field's characters, valid while the field is.
inline std::string_view TextFieldView(const uint8_t* field, size_t capacity) {
  size_t length = field[0] < capacity ? field[0] : capacity;
  return std::string_view(reinterpret_cast<const char*>(field + 1), length);
}
// Stores `text` into the field, cut to `capacity` characters: only the length byte and the stored
// characters are written; the bytes after them keep what they held.
void StoreTextField(uint8_t* field, size_t capacity, std::string_view text);

// A text field of N characters kept as its N + 1 bytes, so that a record read and written again
// comes out byte for byte as it was, leftovers after the text included.
template <size_t N>
class FixedText {
 public:
  static constexpr size_t kCapacity = N;
  static constexpr size_t kSize = N + 1;

  FixedText() = default;
  explicit FixedText(std::string_view text) { Set(text); }

  std::string str() const { return ReadTextField(bytes_.data(), N); }
  // The text as str() reads it, as a view of the field, valid while the field is unchanged.
  std::string_view view() const { return TextFieldView(bytes_.data(), N); }
  // Whether the text is `text` exactly (the same length and characters), read as str() reads it.
  bool Holds(std::string_view text) const { return text == view(); }
  void Set(std::string_view text) { StoreTextField(bytes_.data(), N, text); }

  void DecodeFrom(const uint8_t* p) {
    for (size_t i = 0; i < kSize; ++i) bytes_[i] = p[i];
  }
  void EncodeTo(uint8_t* p) const {
    for (size_t i = 0; i < kSize; ++i) p[i] = bytes_[i];
  }
  const std::array<uint8_t, kSize>& bytes() const { return bytes_; }

  friend bool operator==(const FixedText&, const FixedText&) = default;

 private:
  std::array<uint8_t, kSize> bytes_{};
};

}  // namespace quorax

#endif  // QUORAX_DATA_TEXT_FIELD_H_
