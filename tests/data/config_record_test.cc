/*
 * Fixes the 141-byte layout of ConfigRecord: where each field starts, how words and reals are
 * stored, and what a default record looks like on disk. Encode and Decode are checked separately
 * against known bytes and then together on random ones. Leftover bytes behind short texts count as
 * part of the record, so that reading and writing a file back leaves it identical.
 */
#include "data/config_record.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/test_support.h"

namespace quorax {
namespace {

using ::quorax::testing::Hex;

std::string AsString(const std::array<uint8_t, ConfigRecord::kSize>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A text field of `capacity` characters holding `text`, zero after it.
std::string Field(const std::string& text, size_t capacity) {
  // One byte more than the capacity, for the length in front. The text must not exceed the
  // capacity, or replace would lengthen the field and shift what follows.
  std::string field(capacity + 1, '\0');
  field[0] = static_cast<char>(text.size());
  field.replace(1, text.size(), text);
  return field;
}

TEST(ConfigRecordTest, DefaultsEncodeToTheNewFileImage) {
  // The trailing numbers are starting offsets. Text fields take capacity plus one byte, so the
  // 35-character path at 14 ends just before 50.
  const std::string expected = Field("QUORAX.RNK", 13) +                     // 0
                               Field("C:\\RENEGADE\\", 35) +                 // 14
                               Hex("81 00 00 00 00 00  81 00 00 00 00 00"    // 50
                                   "89 00 00 00 00 7A") +                    // 62
                               std::string(18, '\0') +                       // 68
                               Hex("FA FA") +                                // 86
                               std::string(7, '\0') +                        // 88
                               Hex("03 00 0A 00") +                          // 95
                               Field("C:\\RENEGADE\\MISC\\QUORAXS.ANS", 35)  // 99
                               + Hex("01 0E 0A 0D 0B 0F");                   // 135
  // Checked first, so that a mistake in the expected image is not mistaken for an encoding error.
  ASSERT_EQ(expected.size(), ConfigRecord::kSize);
  EXPECT_EQ(AsString(ConfigRecord::Defaults().Encode()), expected);
}

TEST(ConfigRecordTest, DefaultsHoldTheirValues) {
  ConfigRecord config = ConfigRecord::Defaults();
  EXPECT_EQ(config.rank_file_name.str(), "QUORAX.RNK");
  EXPECT_EQ(config.renegade_path.str(), "C:\\RENEGADE\\");
  EXPECT_EQ(config.bulletin_name.str(), "C:\\RENEGADE\\MISC\\QUORAXS.ANS");
  EXPECT_EQ(config.points_per_post.ToDouble(), 1.0);
  EXPECT_EQ(config.points_per_upload.ToDouble(), 1.0);
  // Stored as 89 00 00 00 00 7A: the exponent is 0x89 - 129 = 8 and the fraction 0x7A / 0x80 =
  // 0.953125, so 1.953125 x 256 = 500.
  EXPECT_EQ(config.kb_per_point.ToDouble(), 500.0);
  EXPECT_TRUE(config.points_per_call.IsZero());
  EXPECT_TRUE(config.call_post_multiplier.IsZero());
  EXPECT_TRUE(config.xfer_ratio_multiplier.IsZero());
  EXPECT_TRUE(config.exclude_access_flags.IsEmpty());
  EXPECT_TRUE(config.exclude_status_flags.IsEmpty());
  EXPECT_EQ(config.rank_count, 1);
}

TEST(ConfigRecordTest, EachFieldDecodesFromItsOffset) {
  // Byte i holds i, so every field shows the offset it was read from.
  uint8_t bytes[ConfigRecord::kSize];
  for (size_t i = 0; i < ConfigRecord::kSize; ++i) bytes[i] = static_cast<uint8_t>(i);
  ConfigRecord config = ConfigRecord::Decode(bytes);
  EXPECT_EQ(config.rank_file_name.bytes()[0], 0);
  EXPECT_EQ(config.renegade_path.bytes()[0], 14);
  EXPECT_EQ(config.points_per_post.bytes()[0], 50);
  EXPECT_EQ(config.points_per_upload.bytes()[0], 56);
  EXPECT_EQ(config.kb_per_point.bytes()[0], 62);
  EXPECT_EQ(config.points_per_call.bytes()[0], 68);
  EXPECT_EQ(config.call_post_multiplier.bytes()[0], 74);
  EXPECT_EQ(config.xfer_ratio_multiplier.bytes()[5], 85);
  EXPECT_EQ(config.exclude_sl_above, 86);
  EXPECT_EQ(config.exclude_dsl_above, 87);
  EXPECT_EQ(config.exclude_access_flags.bytes, (std::array<uint8_t, 4>{88, 89, 90, 91}));
  EXPECT_EQ(config.exclude_status_flags.bytes, (std::array<uint8_t, 3>{92, 93, 94}));
  // Bytes 95 and 96 hold 0x5F and 0x60; with the low byte first they read as 0x605F.
  EXPECT_EQ(config.sysop_string_number, 0x605F);
  EXPECT_EQ(config.top_user_count, 0x6261);
  EXPECT_EQ(config.bulletin_name.bytes()[0], 99);
  EXPECT_EQ(config.bulletin_name.bytes()[35], 134);
  EXPECT_EQ(config.rank_count, 135);
  EXPECT_EQ(config.rank_color, 136);
  EXPECT_EQ(config.border_color, 137);
  EXPECT_EQ(config.user_color, 138);
  EXPECT_EQ(config.rank_name_color, 139);
  EXPECT_EQ(config.points_color, 140);
}

TEST(ConfigRecordTest, SignedWordsAndRealsDecode) {
  std::array<uint8_t, ConfigRecord::kSize> bytes = ConfigRecord::Defaults().Encode();
  bytes[95] = 0xFF;  // SysopStringNumber -1
  bytes[96] = 0xFF;
  bytes[97] = 0x00;  // TopUserCount -32768
  bytes[98] = 0x80;
  // The default real here is zero, so two bytes are enough: exponent 0x84 - 129 = 3 and fraction
  // 0x20 / 0x80 = 0.25 give 1.25 x 8 = 10.
  bytes[68] = 0x84;  // PointsPerCall 10.0
  bytes[73] = 0x20;
  ConfigRecord config = ConfigRecord::Decode(bytes);
  EXPECT_EQ(config.sysop_string_number, -1);
  EXPECT_EQ(config.top_user_count, -32768);
  EXPECT_EQ(config.points_per_call.ToDouble(), 10.0);
}

TEST(ConfigRecordTest, AnyBytesRoundTripUnchanged) {
  std::mt19937 random(141);
  for (int round = 0; round < 50; ++round) {
    // Length bytes are random too, so most rounds hold lengths beyond the field's capacity, and
    // even those must come back unchanged.
    std::array<uint8_t, ConfigRecord::kSize> bytes;
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    // Random bytes rarely give these cases, so the first round forces them: lengths of 2, 0 and 1,
    // and a real whose exponent byte is zero.
    if (round == 0) {
      // Short texts with leftovers behind them and zero reals with junk in their other bytes.
      bytes[0] = 2;
      bytes[14] = 0;
      bytes[99] = 1;
      bytes[68] = 0;
    }
    ASSERT_EQ(ConfigRecord::Decode(bytes).Encode(), bytes) << "round " << round;
  }
}

TEST(ConfigRecordTest, EditingATextKeepsTheLeftoversOfTheLongerOne) {
  ConfigRecord config = ConfigRecord::Defaults();
  // Five characters replace the first five of QUORAX.RNK, so X.RNK stays behind them, outside the
  // new length.
  config.rank_file_name.Set("A.RNK");
  std::array<uint8_t, ConfigRecord::kSize> bytes = config.Encode();
  // The literal is split because \x05 followed by A would be read as one longer hex escape. The
  // explicit 14 keeps the zero bytes, at which a plain C string would end.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 14), std::string("\x05"
                                                                        "A.RNKX.RNK\0\0\0",
                                                                        14));
  EXPECT_EQ(ConfigRecord::Decode(bytes).rank_file_name.str(), "A.RNK");
}

}  // namespace
}  // namespace quorax
