/*
 * Checks the points formula and the bonus scan on records built in memory, with no board files.
 * ComputePoints takes a user record and a configuration: weighted terms are summed, the sum is
 * rounded, the bonus read from the record's text is added, and the low 16 bits are the result. The
 * helpers make the records, writing the bonus text's length byte apart from its characters, so
 * that a test can let the two disagree.
 */
#include "ranking/points.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/run_error.h"
#include "support/expect_run_error.h"

namespace quorax {
namespace {

using testing::ExpectRunError;

// The result is dereferenced unchecked, so `value` must be one that a six-byte real can hold; the
// tests go up to 1e38.
Real48 R(double value) { return *Real48::FromDouble(value); }

// Puts `text` into the bonus text's character positions from `position` on, with the given
// length byte.
void PutBonusBytes(UserRecord& user, const std::string& text, int position, uint8_t length) {
  // The length byte sits at position 0 of the field, so the first character is at position 1.
  user.bytes()[user.layout().note] = length;
  for (size_t i = 0; i < text.size(); ++i) {
    user.bytes()[user.layout().note + position + i] = static_cast<uint8_t>(text[i]);
  }
}

UserRecord BonusUser(const std::string& text) {
  UserRecord user;
  PutBonusBytes(user, text, 1, static_cast<uint8_t>(text.size()));
  return user;
}

// 10 posts, 4 uploads, 1250 KB, 20 calls, 2 downloads.
UserRecord ExampleUser() {
  UserRecord user;
  user.SetUserName("Example User");
  user.SetPosts(10);
  user.SetUploads(4);
  user.SetUploadKb(1250);
  user.SetCalls(20);
  user.SetDownloads(2);
  return user;
}

TEST(PointsTest, WorkedExamplesRoundHalvesUpward) {
  ConfigRecord config = ConfigRecord::Defaults();
  EXPECT_EQ(ComputePoints(ExampleUser(), config), 17);  // 10 + 4 + 2.5 = 16.5
  config.call_post_multiplier = R(10);
  config.xfer_ratio_multiplier = R(3);
  EXPECT_EQ(ComputePoints(ExampleUser(), config), 28);  // 16.5 + 0.5 x 10 + 2 x 3 = 27.5

  // The bonus comes after the rounding: 16.5 rounds to 17, plus 3.
  UserRecord with_bonus = ExampleUser();
  PutBonusBytes(with_bonus, "+QX=3", 1, 5);
  EXPECT_EQ(ComputePoints(with_bonus, ConfigRecord::Defaults()), 20);
}

// The multipliers of 1000 would show at once if a ratio were still counted: without calls and
// downloads the total stays 10 + 4 + 2.5 = 16.5, rounded to 17. A zero KB divisor then drops the
// 2.5 as well and leaves 14.
TEST(PointsTest, ZeroDivisorsSkipTheirTerms) {
  ConfigRecord config = ConfigRecord::Defaults();
  config.call_post_multiplier = R(1000);
  config.xfer_ratio_multiplier = R(1000);
  UserRecord user = ExampleUser();
  user.SetCalls(0);
  user.SetDownloads(0);
  EXPECT_EQ(ComputePoints(user, config), 17);
  config.kb_per_point = Real48();
  EXPECT_EQ(ComputePoints(user, config), 14);
}

TEST(PointsTest, EveryWeightCountsAndTheRatiosArePerCallAndPerDownload) {
  // Not Defaults(): here posts, uploads and KB add nothing until a weight is set.
  ConfigRecord config;
  config.points_per_call = R(0.25);                    // 20 calls: 5
  config.call_post_multiplier = R(8);                  // 10 posts / 20 calls = 0.5: 4
  config.xfer_ratio_multiplier = R(0.125);             // 4 uploads / 2 downloads = 2: 0.25
  EXPECT_EQ(ComputePoints(ExampleUser(), config), 9);  // 9.25
  config.points_per_upload = R(-3);                    // 9.25 - 12 = -2.75 -> -2.25 -> -2
  EXPECT_EQ(ComputePoints(ExampleUser(), config), -2);
}

TEST(PointsTest, TotalsOutsideSixteenBitsKeepTheirLowBits) {
  ConfigRecord config = ConfigRecord::Defaults();
  UserRecord user;
  user.SetPosts(40000);
  // 40000 - 65536 = -25536.
  EXPECT_EQ(ComputePoints(user, config), -25536);
  config.points_per_post = R(2);
  user.SetPosts(65535);
  PutBonusBytes(user, "+QX=9999", 1, 8);
  // The sum 141069 is past two full turns of 65536 and comes out as 9997, so the bonus is inside
  // the wrap too.
  EXPECT_EQ(ComputePoints(user, config), static_cast<int16_t>(131070 + 9999));
}

TEST(PointsTest, OverflowsStopWithTheirRuntimeErrors) {
  UserRecord user = ExampleUser();

  ConfigRecord beyond_real = ConfigRecord::Defaults();
  beyond_real.points_per_post = R(1e38);  // 10 x 1e38 exceeds the largest six-byte real
  ExpectRunError(
      kErrorFloatOverflow, [&] { ComputePoints(user, beyond_real); }, "Example User");

  ConfigRecord tiny_divisor = ConfigRecord::Defaults();
  // 1250 KB / 1e-37 = 1.25e40, beyond the largest six-byte real of about 1.7e38.
  tiny_divisor.kb_per_point = R(1e-37);
  ExpectRunError(kErrorFloatOverflow, [&] { ComputePoints(user, tiny_divisor); });

  ConfigRecord beyond_32_bits = ConfigRecord::Defaults();
  beyond_32_bits.points_per_post = R(3e8);  // 3e9 points
  ExpectRunError(
      kErrorInvalidFloatOperation, [&] { ComputePoints(user, beyond_32_bits); }, "Example User");
  beyond_32_bits.points_per_post = R(-3e8);
  ExpectRunError(kErrorInvalidFloatOperation, [&] { ComputePoints(user, beyond_32_bits); });

  // The largest whole number that fits still works: its low 16 bits count.
  ConfigRecord at_limit;
  // Seven below the 32-bit maximum of 2147483647; error number 0 stands for a call that returns
  // normally.
  at_limit.points_per_post = R(214748364);  // 2147483640 points
  ExpectRunError(0, [&] { ComputePoints(user, at_limit); });
}

TEST(PointsBonusTest, DigitsAfterTheFirstMarker) {
  struct Case {
    std::string text;
    int bonus;
  };
  // Reading stops after four digits or at the first character that is no digit: "12345" gives 1234
  // and "1a2b" gives 12. The marker is matched with its case, and a second marker is ignored.
  const Case cases[] = {
      {"+QX=25", 25},          {"+QX=1234", 1234},     {"+QX=12345", 1234}, {"+QX=1a2b", 12},
      {"+QX=    ", 0},         {"Note +QX=7 here", 7}, {"+qx=25", 0},       {"+QX=5 and +QX=9", 5},
      {"no marker at all", 0}, {"x+QX=0042", 42},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadPointsBonus(BonusUser(c.text)), c.bonus) << c.text;
  }
}

TEST(PointsBonusTest, ScanCoversPositionsOneToThirtyThreeWhateverTheLength) {
  UserRecord beyond_length;
  PutBonusBytes(beyond_length, "+QX=25", 1, 0);
  EXPECT_EQ(ReadPointsBonus(beyond_length), 25);

  UserRecord at_26;
  // Eight characters from 26 on fill positions 26 to 33.
  PutBonusBytes(at_26, "+QX=4321", 26, 0);  // its last digit at position 33
  EXPECT_EQ(ReadPointsBonus(at_26), 4321);

  UserRecord at_27;
  // One place further the last digit would be at 34, and the result is 0, not the 432 still inside
  // the range.
  PutBonusBytes(at_27, "+QX=4321", 27, 0);
  EXPECT_EQ(ReadPointsBonus(at_27), 0);
}

}  // namespace
}  // namespace quorax
