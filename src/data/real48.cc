#include "data/real48.h"

#include <cmath>

namespace quorax {

namespace {

constexpr int kExponentBias = 129;
constexpr int kFractionBits = 39;
constexpr uint64_t kHiddenBit = uint64_t{1} << kFractionBits;
constexpr uint64_t kFractionMask = kHiddenBit - 1;
constexpr uint8_t kSignMask = 0x80;
// frexp gives a 53-bit significand; 13 of its bits do not fit the 40 bits of a Real48.
constexpr int kDroppedBits = 53 - (kFractionBits + 1);

}  // namespace

Real48 Real48::FromBytes(const uint8_t* p) {
  Real48 real;
  for (size_t i = 0; i < kSize; ++i) real.bytes_[i] = p[i];
  return real;
}

std::optional<Real48> Real48::FromDouble(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  Real48 real;
  double magnitude = std::fabs(value);
  // The smallest Real48 is 2^-128; anything smaller (zero included) is stored as zero.
  if (magnitude < std::ldexp(1.0, 1 - kExponentBias)) return real;

  // magnitude = m * 2^exp with m in [0.5, 1): the Real48 exponent is exp + 128 and the 40
  // significant bits are the top bits of m.
  int exp = 0;
  double m = std::frexp(magnitude, &exp);
  uint64_t bits53 = static_cast<uint64_t>(std::ldexp(m, 53));
  uint64_t mantissa = bits53 >> kDroppedBits;
  uint64_t rest = bits53 & ((uint64_t{1} << kDroppedBits) - 1);
  uint64_t half = uint64_t{1} << (kDroppedBits - 1);
  if (rest > half || (rest == half && (mantissa & 1) != 0)) ++mantissa;
  int exponent = exp + kExponentBias - 1;
  if (mantissa == (kHiddenBit << 1)) {  // rounded up to the next power of two
    mantissa = kHiddenBit;
    ++exponent;
  }
  if (exponent > 255) return std::nullopt;

  uint64_t fraction = mantissa & kFractionMask;
  real.bytes_[0] = static_cast<uint8_t>(exponent);
  for (size_t i = 1; i < kSize; ++i) {
    real.bytes_[i] = static_cast<uint8_t>(fraction >> (8 * (i - 1)));
  }
  if (std::signbit(value)) real.bytes_[5] |= kSignMask;
  return real;
}

double Real48::ToDouble() const {
  if (IsZero()) return 0.0;
  uint64_t field = 0;
  for (size_t i = 1; i < kSize; ++i) field |= static_cast<uint64_t>(bytes_[i]) << (8 * (i - 1));
  uint64_t mantissa = kHiddenBit | (field & kFractionMask);
  // At most 40 significant bits and exponents of -128 to 126: exact in a double.
  double magnitude =
      std::ldexp(static_cast<double>(mantissa), bytes_[0] - kExponentBias - kFractionBits);
  return (bytes_[5] & kSignMask) != 0 ? -magnitude : magnitude;
}

void Real48::EncodeTo(uint8_t* p) const {
  for (size_t i = 0; i < kSize; ++i) p[i] = bytes_[i];
}

}  // namespace quorax
