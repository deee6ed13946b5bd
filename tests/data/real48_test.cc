/*
 * Checks conversion between double and the six-byte Real48 format in both directions. Byte 0 is an
 * exponent biased by 129, with zero meaning the number zero; the top bit of byte 5 is the sign,
 * and the other 39 bits are the fraction after an implied leading 1. Known images come first, then
 * random exact values, rounding and the limits of the range. Values too large give no result,
 * while values too small become zero.
 */
#include "data/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "support/test_support.h"

namespace quorax {
namespace {

using ::quorax::testing::Hex;

Real48 FromHex(const std::string& pairs) {
  std::string bytes = Hex(pairs);
  uint8_t raw[Real48::kSize];
  for (size_t i = 0; i < Real48::kSize; ++i) raw[i] = static_cast<uint8_t>(bytes[i]);
  return Real48::FromBytes(raw);
}

// The value a double rounds to, as a double; fails the test when it does not fit.
double RoundTrip(double value) {
  std::optional<Real48> real = Real48::FromDouble(value);
  EXPECT_TRUE(real.has_value()) << value;
  // NaN equals nothing, so the caller's comparison fails as well and an empty optional is never
  // dereferenced.
  return real ? real->ToDouble() : std::nan("");
}

TEST(Real48Test, KnownEncodingsBothWays) {
  struct Case {
    double value;
    const char* bytes;
  };
  // For -2.75 the exponent 0x82 - 129 is 1. B0 is the sign bit plus 0x30, and 0x30 / 0x80 = 0.375,
  // so the value is -1.375 x 2.
  const Case cases[] = {
      {0.0, "00 00 00 00 00 00"},  {1.0, "81 00 00 00 00 00"},   {1.5, "81 00 00 00 00 40"},
      {10.0, "84 00 00 00 00 20"}, {500.0, "89 00 00 00 00 7A"}, {-1.0, "81 00 00 00 00 80"},
      {0.5, "80 00 00 00 00 00"},  {-2.75, "82 00 00 00 00 B0"},
  };
  for (const Case& c : cases) {
    Real48 expected = FromHex(c.bytes);
    std::optional<Real48> encoded = Real48::FromDouble(c.value);
    ASSERT_TRUE(encoded.has_value()) << c.value;
    EXPECT_EQ(*encoded, expected) << c.value;
    EXPECT_EQ(expected.ToDouble(), c.value) << c.bytes;
    uint8_t out[Real48::kSize];
    expected.EncodeTo(out);
    EXPECT_EQ(std::string(out, out + Real48::kSize), Hex(c.bytes));
  }
}

TEST(Real48Test, ExponentZeroIsZeroWhateverTheOtherBytes) {
  // The last byte has its sign bit set, yet the result must be positive zero.
  Real48 junk = FromHex("00 12 34 56 78 FF");
  EXPECT_TRUE(junk.IsZero());
  EXPECT_EQ(junk.ToDouble(), 0.0);
  EXPECT_FALSE(std::signbit(junk.ToDouble()));
  EXPECT_TRUE(Real48().IsZero());
}

TEST(Real48Test, FortyBitValuesRoundTripExactly) {
  std::mt19937_64 random(20240601);
  for (int i = 0; i < 2000; ++i) {
    // Shifting leaves 40 random bits and the OR sets the highest, so the number is normalised. A
    // double holds 53 significant bits and represents it exactly.
    uint64_t mantissa = (random() >> 24) | (uint64_t{1} << 39);  // 40 significant bits
    // Subtracting 39 makes up for the integer mantissa, so the leading bit stands for 2^-127 up to
    // 2^126.
    int exponent = static_cast<int>(random() % 254) - 127 - 39;  // whole Real48 range
    double value = std::ldexp(static_cast<double>(mantissa), exponent);
    if (random() & 1) value = -value;
    ASSERT_EQ(RoundTrip(value), value) << std::hexfloat << value;
  }
}

TEST(Real48Test, RoundsToNearestWithTiesToEven) {
  // The distance from 1.0 to the next Real48, since the fraction has 39 bits.
  const double ulp_at_one = std::ldexp(1.0, -39);
  struct Case {
    double value;
    double expected;
  };
  // Adding or subtracting 2^-52 moves a value just off the tie. In the carry case the fraction
  // rounds up past its last bit, so the result is the next power of two.
  const Case cases[] = {
      {1.0 + ulp_at_one / 2, 1.0},                                      // tie, down to even
      {1.0 + 3 * ulp_at_one / 2, 1.0 + 2 * ulp_at_one},                 // tie, up to even
      {1.0 + ulp_at_one / 2 + std::ldexp(1.0, -52), 1.0 + ulp_at_one},  // just above the tie
      {1.0 + ulp_at_one / 2 - std::ldexp(1.0, -52), 1.0},               // just below the tie
      {2.0 - ulp_at_one / 4, 2.0},                                      // carries into exponent
      {-(1.0 + 3 * ulp_at_one / 2), -(1.0 + 2 * ulp_at_one)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundTrip(c.value), c.expected) << std::hexfloat << c.value;
  }
}

TEST(Real48Test, TenthRoundsToTheNearestRealNumber) {
  double stored = RoundTrip(0.1);
  // 0.1 lies in [2^-4, 2^-3), where the Real48 step is 2^-43.
  EXPECT_LE(std::fabs(stored - 0.1), std::ldexp(1.0, -44));
  // 0.1 is 1.6 x 2^-4, and 0x7D - 129 = -4. The fraction 0.6 repeats as CC, and rounding lifts the
  // lowest byte to CD.
  EXPECT_EQ(*Real48::FromDouble(0.1), FromHex("7D CD CC CC CC 4C"));
}

TEST(Real48Test, RangeLimits) {
  Real48 largest = FromHex("FF FF FF FF FF 7F");
  Real48 smallest = FromHex("01 00 00 00 00 00");
  // Exponent byte 0xFF gives 2^126, where neighbouring values lie 2^87 apart; half of that is the
  // 2^86 used below.
  EXPECT_EQ(largest.ToDouble(), std::ldexp(2.0 - std::ldexp(1.0, -39), 126));
  EXPECT_EQ(smallest.ToDouble(), std::ldexp(1.0, -128));
  EXPECT_EQ(Real48::FromDouble(largest.ToDouble()), largest);
  EXPECT_EQ(Real48::FromDouble(smallest.ToDouble()), smallest);
  EXPECT_EQ(Real48::FromDouble(-largest.ToDouble()), FromHex("FF FF FF FF FF FF"));

  // Half a step above the largest is a tie that rounds up, out of range.
  const double past_largest = largest.ToDouble() + std::ldexp(1.0, 86);
  const double inf = std::numeric_limits<double>::infinity();
  for (double value : {past_largest, -past_largest, std::ldexp(1.0, 127),
                       std::numeric_limits<double>::max(), inf, -inf, std::nan("")}) {
    EXPECT_EQ(Real48::FromDouble(value), std::nullopt) << value;
  }
  // Half a step below still rounds to the largest.
  EXPECT_EQ(Real48::FromDouble(largest.ToDouble() + std::ldexp(1.0, 85)), largest);
}

TEST(Real48Test, ZeroAndTinyValuesEncodeAsZeroBytes) {
  const Real48 zero;
  // Anything below 2^-128 becomes zero without rounding: 1.9 x 2^-129 is nearer to the smallest
  // value than to zero and still ends as six zero bytes. The sign is dropped too.
  for (double value : {0.0, -0.0, std::ldexp(1.0, -129), -std::ldexp(1.9, -129),
                       std::numeric_limits<double>::denorm_min()}) {
    std::optional<Real48> real = Real48::FromDouble(value);
    ASSERT_TRUE(real.has_value()) << value;
    EXPECT_EQ(*real, zero) << value;
  }
}

}  // namespace
}  // namespace quorax
