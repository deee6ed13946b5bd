/*
 * Checks how a board's release is told from file sizes and how raw bytes are judged before they
 * are trusted as paths or user records. Table-driven cases sit on both sides of each limit. The
 * last test covers user files whose size is a multiple of more than one record length, where size
 * alone cannot decide.
 */
#include "data/board_release.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorax {
namespace {

TEST(BoardReleaseTest, TheSizeOfRenegadeDatNamesTheRelease) {
  struct Case {
    int64_t size;
    std::optional<Release> release;
  };
  // Neighbouring sizes show the exact edges: 9473 is singled out between 9472 and 9474, and 11322
  // is accepted where 11323 is not.
  const Case cases[] = {
      {9471, Release::kR1567}, {9472, Release::kR1567},  {9473, Release::kY2k},
      {9474, Release::kR1567}, {11322, Release::kR1567}, {11323, std::nullopt},
      {11391, std::nullopt},   {11392, Release::kR562},  {11394, std::nullopt},
      {11401, std::nullopt},   {11404, std::nullopt},    {11407, std::nullopt},
      {11408, std::nullopt},   {11422, Release::kR562},  {11471, Release::kR562},
      {11472, std::nullopt},   {11473, Release::kR562},  {11474, std::nullopt},
      {1 << 20, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReleaseOfGeneralSize(c.size), c.release) << c.size;
}

TEST(BoardReleaseTest, APlausiblePathHasOneToFortyCharactersAndNoControlByte) {
  struct Case {
    std::string field;  // length byte first
    bool plausible;
  };
  const Case cases[] = {
      {std::string("\x11") + "C:\\RENEGADE\\DATA\\", true},
      {std::string("\x28") + std::string(40, 'D'), true},
      {std::string("\x29") + std::string(41, 'D'), false},
      {std::string(1, '\0'), false},
      {std::string("\x03") + "A\x07"
                             "B",
       false},
      {std::string("\x03") + "A\x7F"
                             "B",
       false},
      {std::string("\x02") + "\x82\xE9", true},  // code page 437 letters
      {std::string("\x4E") + std::string(78, 'x'), false},
  };
  for (const Case& c : cases) {
    // The zero padding gives the check a full 41-byte field to read even when the case supplies a
    // single length byte.
    std::string field = c.field + std::string(64, '\0');
    EXPECT_EQ(IsPlausiblePath(reinterpret_cast<const uint8_t*>(field.data()), 40), c.plausible)
        << static_cast<int>(static_cast<uint8_t>(c.field[0]));
  }
}

TEST(BoardReleaseTest, RecordOneIsAUserWhenItsTextsFitTheirFields) {
  std::string record(562, '\0');
  auto problem = [&] {
    return FirstUserProblem(reinterpret_cast<const uint8_t*>(record.data()), kR562Users);
  };
  EXPECT_EQ(problem(), "");
  record[37] = static_cast<char>(200);  // RealName is not looked at
  // These three lengths equal their fields' capacities, so they must still pass; one more is the
  // first failure.
  record[0] = 36;
  record[105] = 30;
  record[330] = 35;
  EXPECT_EQ(problem(), "");
  record[222] = 78;
  EXPECT_EQ(problem(),
            "UsrDefStr 1 (offset 222) has a length byte of 78, more than its 35 characters");
  // Clearing the first fault lets the next one be reported, since a single problem is returned at
  // a time.
  record[222] = 0;
  record[105] = 31;
  EXPECT_EQ(problem(),
            "CityState (offset 105) has a length byte of 31, more than its 30 characters");
}

TEST(BoardReleaseTest, SomeUserFileSizesFitTwoLayouts) {
  // 1567 x 562 bytes can be 562 records of 1567 or 1567 records of 562.
  EXPECT_TRUE(FitsAnotherLayout(1567 * 562, Release::kR1567));
  EXPECT_TRUE(FitsAnotherLayout(2 * 1567 * 562, Release::kR562));
  EXPECT_TRUE(FitsAnotherLayout(143872, Release::kY2k));  // 281 x 512 = 256 x 562
  EXPECT_TRUE(FitsAnotherLayout(143872, Release::kR562));
  EXPECT_TRUE(FitsAnotherLayout(1567 * 512, Release::kR1567));
  // 7835 bytes are five records of 1567, but a multiple of neither 562 nor 512.
  EXPECT_FALSE(FitsAnotherLayout(5 * 1567, Release::kR1567));
  EXPECT_FALSE(FitsAnotherLayout(3 * 562, Release::kR562));
}

}  // namespace
}  // namespace quorax
