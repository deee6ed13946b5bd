/*
 * Pins the 11-byte layout of AwardRecord from both sides: hex images are decoded to check fields,
 * and records are encoded to check bytes. Single bytes and 16-bit words are covered at values
 * where signedness shows. The last byte, a boolean, gets its own test because its stored value
 * outlives decoding.
 */
#include "data/award_record.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/test_support.h"

namespace quorax {
namespace {

using ::quorax::testing::Hex;

std::string AsString(const std::array<uint8_t, AwardRecord::kSize>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Needs at least kSize hex pairs, since the copy loop indexes the decoded string without checking
// its length.
AwardRecord FromHex(const std::string& pairs) {
  std::string bytes = Hex(pairs);
  std::array<uint8_t, AwardRecord::kSize> raw;
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(bytes[i]);
  return AwardRecord::Decode(raw);
}

TEST(AwardRecordTest, DefaultsEncodeToTheNewFileImage) {
  AwardRecord award = AwardRecord::Defaults();
  EXPECT_EQ(AsString(award.Encode()), Hex("00 00 7F 00 00 00 00 00 00 00 01"));
  EXPECT_EQ(award.days_left, 127);
  EXPECT_TRUE(award.AutoRestart());
}

TEST(AwardRecordTest, FieldsDecodeFromTheirOffsets) {
  // Words are little-endian and signed: 34 12 gives 0x1234, FE FF gives -2 and 00 80 gives -32768.
  AwardRecord award = FromHex("05 07 FF 1E 34 12 FE FF 00 80 00");
  EXPECT_EQ(award.credits_per_post, 5);
  EXPECT_EQ(award.credits_per_point, 7);
  EXPECT_EQ(award.days_left, -1);
  EXPECT_EQ(award.contest_days, 30);
  EXPECT_EQ(award.first_prize, 0x1234);
  EXPECT_EQ(award.second_prize, -2);
  EXPECT_EQ(award.third_prize, -32768);
  EXPECT_FALSE(award.AutoRestart());

  // The two credit bytes are unsigned, so C8 is 200, while the day bytes are signed, so 80 is
  // -128.
  AwardRecord extremes = FromHex("C8 FA 80 7F 00 00 00 00 00 00 01");
  EXPECT_EQ(extremes.credits_per_post, 200);
  EXPECT_EQ(extremes.credits_per_point, 250);
  EXPECT_EQ(extremes.days_left, -128);
  EXPECT_EQ(extremes.contest_days, 127);
}

TEST(AwardRecordTest, AnyNonZeroBooleanIsTrueAndKeptAsStored) {
  AwardRecord award = FromHex("00 00 7F 00 00 00 00 00 00 00 02");
  EXPECT_TRUE(award.AutoRestart());
  EXPECT_EQ(AsString(award.Encode()), Hex("00 00 7F 00 00 00 00 00 00 00 02"));
  // Decoding keeps a stored 2 as it is; the setter is what turns the byte into 0 or 1.
  award.SetAutoRestart(false);
  EXPECT_EQ(award.Encode()[10], 0);
  award.SetAutoRestart(true);
  EXPECT_EQ(award.Encode()[10], 1);
}

TEST(AwardRecordTest, AnyBytesRoundTripUnchanged) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 random(11);
  for (int round = 0; round < 50; ++round) {
    std::array<uint8_t, AwardRecord::kSize> bytes;
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    ASSERT_EQ(AwardRecord::Decode(bytes).Encode(), bytes) << "round " << round;
  }
}

}  // namespace
}  // namespace quorax
