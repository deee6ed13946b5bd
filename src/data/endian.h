// Little-endian numbers at byte offsets of a record buffer, read and written byte by byte.
#ifndef QUORAX_DATA_ENDIAN_H_
#define QUORAX_DATA_ENDIAN_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

namespace quorax {

inline uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int16_t LoadI16(const uint8_t* p) { return static_cast<int16_t>(LoadU16(p)); }
inline uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t LoadI32(const uint8_t* p) { return static_cast<int32_t>(LoadU32(p)); }

inline void StoreU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreI16(uint8_t* p, int16_t v) { StoreU16(p, static_cast<uint16_t>(v)); }
inline void StoreU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline void StoreI32(uint8_t* p, int32_t v) { StoreU32(p, static_cast<uint32_t>(v)); }

// File contents are kept in std::string; these view them as the unsigned bytes of a record and
// back.
inline const uint8_t* ByteData(std::string_view bytes) {
  return reinterpret_cast<const uint8_t*>(bytes.data());
}
inline std::string_view CharView(const uint8_t* bytes, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(bytes), size);
}

// The N bytes of `bytes` from offset `at`, as the fixed-size view a record's Decode takes. The
// bytes are there: a record is read whole or its read stops with a runtime error, so a view past
// the end is a fault of the program, never of a file.
template <size_t N>
std::span<const uint8_t, N> RecordView(std::string_view bytes, size_t at = 0) {
  if (at > bytes.size() || bytes.size() - at < N) {
    throw std::logic_error("a record view past the end of its bytes");
  }
  return std::span<const uint8_t, N>(ByteData(bytes) + at, N);
}

}  // namespace quorax

#endif  // QUORAX_DATA_ENDIAN_H_
