/*
 * Checks the ANSI bulletin at three levels: the colour parameters, the text that the builder
 * returns, and the file that the writer leaves in the MISC folder. Most tests fill the shared list
 * and settings, build the text in memory and compare single lines by index. Six lines come before
 * the first entry, each entry takes four, and one bottom frame closes the text, so entry n starts
 * at index 6 + 4 * (n - 1). The writer tests go through the real file path instead, and also check
 * the console message, the error codes and that no extra file stays in the folder.
 */
#include "ranking/bulletin.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/faulty_file_system.h"
#include "platform/run_error.h"
#include "support/context_fixture.h"
#include "support/expect_run_error.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ExpectRunError;
using testing::ListDir;
using testing::ReadBytes;
using testing::WriteBytes;

constexpr char kEsc = '\x1b';

// The bulletin's lines without their CR LF ends; fails the test on a line end of another kind.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < bytes.size()) {
    size_t end = bytes.find("\r\n", begin);
    if (end == std::string::npos) {
      // Records the failure without ending the test; the unterminated tail is dropped and the
      // lines found so far are returned.
      ADD_FAILURE() << "the bulletin does not end with CR LF";
      break;
    }
    std::string line = bytes.substr(begin, end - begin);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line end in " << line;
    lines.push_back(line);
    begin = end + 2;
  }
  return lines;
}

// Builds on the path the compiler was given for this source, so testdata must stay beside it, and
// a relative path resolves only from the matching working directory.
std::string GoldenPath(const std::string& name) {
  return (std::filesystem::path(__FILE__).parent_path() / "testdata" / name).string();
}

class BulletinTest : public testing::ContextTest {
 protected:
  // Maintenance mode selects the subtitle with a date; the award test switches the mode itself.
  // The folder has to exist beforehand, since a bulletin name in a missing folder ends in a path
  // error.
  BulletinTest() {
    state_.config = ConfigRecord::Defaults();
    state_.config.bulletin_name.Set("MISC\\QUORAXS.ANS");
    state_.run_mode = RunMode::kMaintenance;
    mkdir(dir_.File("MISC").c_str(), 0755);
  }

  Context ctx() { return MakeContext(); }
  // Builds in memory without the writer. The default date is fixed, so expected texts don't depend
  // on the day the tests run.
  std::vector<std::string> Build(int count, bool restarted = false, Date today = {2026, 12, 22}) {
    return Lines(BuildAnsiBulletin(ctx(), list_, count, restarted, today));
  }

  // Entries are numbered from 1, matching the ranks printed; one that a test doesn't assign keeps
  // its initial values and is still written if the count reaches it.
  TopList list_;
};

// PC colours hold blue in bit 0 and red in bit 2, while ANSI has them the other way round, so 1
// becomes 34 and 4 becomes 31. Bit 3 selects bold: 26 is 16 + 10, the 16 is dropped, and 10 gives
// "1;32".
TEST(ColorToSgrTest, MapsPcColoursToAnsiParameters) {
  const std::vector<std::pair<int, std::string>> cases = {{0, "0;30"},
                                                          {1, "0;34"},
                                                          {2, "0;32"},
                                                          {3, "0;36"},
                                                          {4, "0;31"},
                                                          {5, "0;35"},
                                                          {6, "0;33"},
                                                          {7, "0;37"},
                                                          {8, "1;30"},
                                                          {9, "1;34"},
                                                          {10, "1;32"},
                                                          {11, "1;36"},
                                                          {12, "1;31"},
                                                          {13, "1;35"},
                                                          {14, "1;33"},
                                                          {15, "1;37"},
                                                          // Above 15 only the low four bits count.
                                                          {16, "0;30"},
                                                          {26, "1;32"},
                                                          {255, "1;37"}};
  for (const auto& [color, sgr] : cases) {
    EXPECT_EQ(ColorToSgr(static_cast<uint8_t>(color)), sgr) << "colour " << color;
  }
}

// Five different colours are used so that two swapped fields can't go unnoticed.
TEST(BuildBulletinColorsTest, TakesEachStringFromItsOwnColour) {
  ConfigRecord config;
  config.rank_color = 1;
  config.border_color = 2;
  config.user_color = 3;
  config.rank_name_color = 4;
  config.points_color = 5;
  BulletinColors colors = BuildBulletinColors(config);
  EXPECT_EQ(colors.rank_sgr, "0;34");
  EXPECT_EQ(colors.border_sgr, "0;32");
  EXPECT_EQ(colors.user_sgr, "0;36");
  EXPECT_EQ(colors.rank_name_sgr, "0;31");
  EXPECT_EQ(colors.points_sgr, "0;35");
}

// A plain bulletin with colours on both sides of 8, a 36-character name, a 25-character rank,
// negative points, control bytes in user data and an entry no user filled, byte for byte.
TEST_F(BulletinTest, WritesThePlainBulletinByteForByte) {
  state_.config.rank_color = 6;
  state_.config.border_color = 1;
  state_.config.user_color = 13;
  state_.config.rank_name_color = 11;
  state_.config.points_color = 4;
  list_[1] = {"NEON PHANTOM", 1234, "Power User"};
  list_[2] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 70, "Grand Master of the Board"};
  list_[3] = {"EVIL\x1b[2J CAF\x82", -12, "Rank\x07"};
  // Entry 4 keeps its initial values; entries after the count are not written.
  list_[5] = {"NOT LISTED", 1, "Hidden"};

  Context context = ctx();
  WriteAnsiBulletin(context, list_, 4, false, clock_.Today());

  // The plain subtitle carries the date, so this comparison also depends on the fixture's clock
  // giving the date stored in the golden file.
  EXPECT_EQ(ReadBytes(dir_.File("MISC/QUORAXS.ANS")), ReadBytes(GoldenPath("plain_bulletin.ans")));
  EXPECT_EQ(console_.screen().TextAt(25, 17, 22), "Creating ANSI Bulletin");
  EXPECT_EQ(console_.screen().At(25, 17).color, 12);
  EXPECT_EQ(console_.screen().CursorRow(), 18);
  EXPECT_EQ(console_.screen().CursorColumn(), 1);
  EXPECT_EQ(ListDir(dir_.File("MISC")), std::vector<std::string>{"QUORAXS.ANS"});
}

TEST_F(BulletinTest, WritesFourLinesPerEntryWithinTheFifteenOfTheList) {
  // The size is 7 + 4 * count after the count is limited to 0 through 15: 15 gives 67, 16 and 1000
  // give the same 67, and -1 gives the 7 of an empty list.
  const std::vector<std::pair<int, size_t>> cases = {{0, 7},   {1, 11},    {15, 67},
                                                     {16, 67}, {1000, 67}, {-1, 7}};
  for (const auto& [count, line_count] : cases) {
    std::vector<std::string> lines = Build(count);
    ASSERT_EQ(lines.size(), line_count) << "count " << count;
    // The bottom frame closes the file whatever the count.
    EXPECT_EQ(lines.back(), "\xC8" + std::string(5, '\xCD') + "\xCA" + std::string(35, '\xCD') +
                                "\xCA" + std::string(26, '\xCD') + "\xCA" + std::string(6, '\xCD') +
                                "\xBC");
  }
  // The last entry of a full list sits on screen row 22, the bottom frame below it.
  std::vector<std::string> lines = Build(15);
  // Index 62 is 6 + 4 * 14, the first line of entry 15. Entry 1 sits on screen row 8, which puts
  // this one on row 22.
  EXPECT_EQ(lines[62].substr(0, 16),
            "\xBA\x1b[1;33m"
            "15.\x1b[22;");
}

TEST_F(BulletinTest, BrightColoursSetBoldAndDarkOnesClearIt) {
  state_.config.border_color = 10;
  state_.config.rank_color = 2;
  std::vector<std::string> lines = Build(0);
  EXPECT_EQ(lines[2].substr(0, 8), "\x1b[1;32m\xC9");
  EXPECT_EQ(lines[2].size(), 7 + 77u);  // the frame is 77 characters wide
  // The leading 0 resets the bold that the bright border switched on; without it the dark rank
  // colour would show bright.
  EXPECT_EQ(lines[3].substr(0, 13), "\xBA\x1b[0;32mRank ");
}

// Before 2000 the year less 1900; from 2000 on its last two digits, so that 2001 is not "101".
TEST_F(BulletinTest, PlainSubtitleShowsTheDateWithATwoDigitYear) {
  // Month and day are printed without padding, but the year keeps its leading zero, as in 3/5/01.
  const std::vector<std::pair<Date, std::string>> cases = {
      {{1997, 3, 5}, "3/5/97"},   {{1999, 12, 31}, "12/31/99"}, {{2000, 1, 1}, "1/1/00"},
      {{2001, 3, 5}, "3/5/01"},   {{2026, 12, 25}, "12/25/26"}, {{2099, 7, 4}, "7/4/99"},
      {{2100, 2, 28}, "2/28/00"}, {{1985, 10, 9}, "10/9/85"}};
  for (const auto& [date, text] : cases) {
    EXPECT_EQ(Build(0, false, date)[1],
              "\x1b[3;1H\x1b[21C\x1b[34mUserbase Rankings as of " + text + "\x1b[4;1H");
  }
}

TEST_F(BulletinTest, AwardVariantShowsTheContestDaysAndItsOwnHeads) {
  struct Case {
    int contest_days;
    int days_left;
    bool restarted;
    std::string days;
  };
  // A running contest shows the days gone by, 7 - 4 = 3. With no contest, 0 - 127 must not show
  // through as a negative number. After a restart the length plus one is shown; 126 gives 127, the
  // largest value an int8_t holds.
  const std::vector<Case> cases = {
      {7, 4, false, "3"},      {7, 0, false, "7"},
      {7, 8, true, "8"},     // the contest of 7 days ended and restarted in this run
      {0, 127, false, "0"},  // no contest set up
      {126, 127, true, "127"},
  };
  state_.run_mode = RunMode::kAward;
  for (const Case& c : cases) {
    state_.award.contest_days = static_cast<int8_t>(c.contest_days);
    state_.award.days_left = static_cast<int8_t>(c.days_left);
    std::vector<std::string> lines = Build(0, c.restarted);
    // Stops the test here on a wrong size, because the checks below index into the lines.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "\x1b[3;1H\x1b[21C\x1b[34mUserbase Rankings for the past " + c.days +
                            " days\x1b[4;1H");
    EXPECT_EQ(lines[4],
              "\x1b[u\x1b[8C\x1b[1;36mCurrent Rank\x1b[6C\x1b[1;32m\xBA\x1b[1;37mPoints\x1b[1;32m"
              "\xBA");
  }
}

TEST_F(BulletinTest, UserTextsAreCutToTheirFieldsAndCarryNoControlBytes) {
  // Covers each byte below 0x20, including the null, which std::string holds like any other
  // character. With 0x7F that makes 33 bytes to be replaced by '?', while 0x80 and 0xFF pass
  // through.
  std::string name;
  for (int b = 0; b < 0x20; ++b) name += static_cast<char>(b);
  name += "\x7F\x80\xFF";  // 35 bytes: the two last are code page 437 characters
  list_[1] = {name, -32768, "\x1b[5mBLINK\x9B"};
  list_[2] = {std::string(40, 'N'), 1, std::string(30, 'R')};
  std::vector<std::string> lines = Build(2);

  // An entry spans four file lines but one screen row: a line ends by saving the cursor (ESC [s)
  // and a later one restores it (ESC [u), which undoes the move made by CR LF.
  EXPECT_EQ(lines[6], "\xBA\x1b[1;33m1.\x1b[8;7H\x1b[1;32m\xBA\x1b[1;35m" + std::string(33, '?') +
                          "\x80\xFF\x1b[s");
  EXPECT_EQ(lines[8], "\x1b[u\x1b[1;32m\xBA\x1b[1;36m?[5mBLINK\x9B\x1b[8;70H\x1b[1;32m\xBA\x1b[s");
  // The lowest 16-bit value takes six characters and just fills the points column, 71 to 76,
  // before the bar at column 77.
  EXPECT_EQ(lines[9], "\x1b[u\x1b[1;37m-32768\x1b[8;77H\x1b[1;32m\xBA ");
  EXPECT_NE(lines[10].find(std::string(36, 'N') + "\x1b[s"), std::string::npos);
  // Together with the check above this pins the cut at exactly 36 characters of the 40 given.
  EXPECT_EQ(lines[10].find(std::string(37, 'N')), std::string::npos);
  EXPECT_NE(lines[12].find(std::string(25, 'R') + "\x1b[9;70H"), std::string::npos);
  // Every escape byte of the file starts one of the bulletin's own sequences.
  for (const std::string& line : lines) {
    // An escape at the very end of a line is caught too: reading one past the last character of a
    // std::string yields a null, which isn't '['.
    for (size_t at = line.find(kEsc); at != std::string::npos; at = line.find(kEsc, at + 1)) {
      EXPECT_EQ(line[at + 1], '[') << line;
    }
  }
}

TEST_F(BulletinTest, ReplacesAnOldBulletinWhole) {
  // The old content has no CR LF, so any of it left after the new text would make Lines report a
  // failure. Ten entries give 7 + 40 = 47 lines.
  WriteBytes(dir_.File("MISC/QUORAXS.ANS"), std::string(5000, 'x'));
  Context context = ctx();
  WriteAnsiBulletin(context, list_, 10, false, clock_.Today());
  EXPECT_EQ(Lines(ReadBytes(dir_.File("MISC/QUORAXS.ANS"))).size(), 47u);
  EXPECT_EQ(ListDir(dir_.File("MISC")), std::vector<std::string>{"QUORAXS.ANS"});
}

TEST_F(BulletinTest, FailuresStopWithARunErrorAndLeaveTheOldBulletin) {
  state_.config.bulletin_name.Set("NOFOLDER\\QUORAXS.ANS");
  Context context = ctx();
  ExpectRunError(kErrorPathNotFound,
                 [&] { WriteAnsiBulletin(context, list_, 10, false, clock_.Today()); });

  // A full disk while the new bulletin is written.
  WriteBytes(dir_.File("MISC/QUORAXS.ANS"), "old bulletin");
  state_.config.bulletin_name.Set("MISC\\QUORAXS.ANS");
  // Both the file layer and the publisher are rebuilt on the failing file system, so the writer
  // can't reach the disk through the fixture's working ones.
  FaultyFileSystem faulty(fs_);
  Files faulty_files(faulty, env_);
  BoardPublisher faulty_publisher(faulty_files, console_);
  Context faulty_ctx{state_, console_, faulty_files, clock_, CreditsEdition(), faulty_publisher};
  faulty.FailOperation(2, ENOSPC);
  ExpectRunError(kErrorDiskWrite,
                 [&] { WriteAnsiBulletin(faulty_ctx, list_, 10, false, clock_.Today()); });
  // A failed write must leave the earlier bulletin whole and no partial file beside it.
  EXPECT_EQ(ReadBytes(dir_.File("MISC/QUORAXS.ANS")), "old bulletin");
  EXPECT_EQ(ListDir(dir_.File("MISC")), std::vector<std::string>{"QUORAXS.ANS"});
}

}  // namespace
}  // namespace quorax
