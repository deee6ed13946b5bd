// The six-byte real number of the configuration file.
#ifndef QUORAX_DATA_REAL48_H_
#define QUORAX_DATA_REAL48_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorax {

// Byte 0 is the exponent e (0 means the value 0); bytes 1 to 5 are a 40-bit little-endian field
// whose top bit is the sign and whose low 39 bits are the fraction f:
// value = (-1)^sign * (1 + f / 2^39) * 2^(e - 129).
class Real48 {
 public:
  static constexpr size_t kSize = 6;

  Real48() = default;  // zero
  static Real48 FromBytes(const uint8_t* p);
  // The nearest Real48 (ties to even); values below 2^-128 in magnitude become 0. Returns
  // nullopt for a value beyond the largest Real48 (about 1.7E38), an infinity or NaN.
  static std::optional<Real48> FromDouble(double value);

  // Exact: every Real48 is a double.
  double ToDouble() const;
  bool IsZero() const { return bytes_[0] == 0; }
  void EncodeTo(uint8_t* p) const;
  const std::array<uint8_t, kSize>& bytes() const { return bytes_; }

  friend bool operator==(const Real48&, const Real48&) = default;

 private:
  std::array<uint8_t, kSize> bytes_{};
};

}  // namespace quorax

#endif  // QUORAX_DATA_REAL48_H_
