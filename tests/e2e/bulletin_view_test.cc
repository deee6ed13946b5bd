// The bulletin as a sysop looks at it: the README's command (iconv from code page 437 to UTF-8)
// typed in an 80 x 25 terminal draws the sample board's title, frame, heads and entries in
// their places and colours, since the terminal itself carries out the ANSI sequences.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/endian.h"
#include "data/user_record.h"
#include "e2e/tmux_session.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::BuiltProgram;
using testing::PaneCapture;
using testing::PathExists;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::SubtitleDate;
using testing::TempDir;
using testing::TmuxSession;

// The command the README gives, run in the folder of the bulletin.
const char kViewCommand[] = "iconv -f CP437 -t UTF-8 QUORAXS.ANS";

// A colour as an ANSI terminal shows it: the SGR foreground and the bold that brightens it.
struct Look {
  int fg;
  bool bold;
};
// The title's own colour, the subtitle's (bold is still on from the title), and the five colours
// of the sample board's settings, which are those of a new QUORAX.CFG: border 10, rank 14,
// user 13, rank name 11, points 15.
constexpr Look kTitle{31, true};
constexpr Look kSubtitle{34, true};
constexpr Look kBorder{32, true};
constexpr Look kRankNumber{33, true};
constexpr Look kUserName{35, true};
constexpr Look kRankName{36, true};
constexpr Look kPoints{37, true};

// The sample board lists the default 10 users.
constexpr int kEntries = 10;
constexpr int kFirstEntryRow = 8;
constexpr int kBottomRow = kFirstEntryRow + kEntries;
// The columns of the frame's vertical lines.
constexpr int kBars[] = {1, 7, 43, 70, 77};

// A frame line: `left`, 5, 35, 26 and 6 double lines parted by `tee`, then `right`.
std::string FrameLine(const std::string& left, const std::string& tee, const std::string& right) {
  auto lines = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "═";
    return text;
  };
  return left + lines(5) + tee + lines(35) + tee + lines(26) + tee + lines(6) + right;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class BulletinViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::TmuxInstalled());
    ASSERT_TRUE(
        testing::ToolWorks({"iconv", "-f", "CP437", "-t", "UTF-8", "/dev/null"}, "libc-bin"));
    ASSERT_EQ(access(BuiltProgram("quorax").c_str(), X_OK), 0) << "quorax is not built";
    ASSERT_EQ(RunBuiltProgram("qxsample", {board_.path()}, work_.path()).status, 0);
  }

  // Ranks the sample board with `mode` ("/M" or "/A") and shows its bulletin in tmux; returns the
  // pane once the bottom frame is drawn.
  PaneCapture RankAndView(const std::string& mode) {
    before_run_ = std::time(nullptr);
    testing::ProgramResult run = RunBuiltProgram("quorax", {mode}, board_.path());
    after_run_ = std::time(nullptr);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(PathExists(board_.File("MISC/QUORAXS.ANS"))) << "no bulletin";

    std::string script = work_.File("view.sh");
    testing::WriteBytes(script, "cd '" + board_.File("MISC") + "' || exit 1\n" + kViewCommand +
                                    "\nexec sleep 30\n");
    session_ = std::make_unique<TmuxSession>(work_.path(), "sh '" + script + "'");
    EXPECT_TRUE(session_->started()) << "tmux did not start a session";
    EXPECT_EQ(session_->PaneSize(), "80x25");
    return session_->WaitFor(
        [](const PaneCapture& pane) { return pane.Text(kBottomRow, 1, 1) == "╚"; },
        testing::kScreenWait);
  }

  // `text` at `row`, `column`, every character of it but blanks in `look` (the first cell that is
  // not is reported).
  static void ExpectShown(const PaneCapture& pane, int row, int column, const std::string& text,
                          Look look) {
    int length = 0;
    for (unsigned char c : text) length += (c & 0xC0) != 0x80;  // UTF-8 characters
    EXPECT_EQ(pane.Text(row, column, length), text) << "row " << row << " column " << column;
    for (int x = column; x < column + length; ++x) {
      const PaneCapture::Cell& cell = pane.At(row, x);
      if (cell.glyph == " " || (cell.fg == look.fg && cell.bold == look.bold)) continue;
      ADD_FAILURE() << "row " << row << " column " << x << " shows colour " << cell.fg
                    << (cell.bold ? " bold" : "") << ", not " << look.fg
                    << (look.bold ? " bold" : "");
      break;
    }
  }

  static void ExpectBars(const PaneCapture& pane, int row) {
    for (int column : kBars) ExpectShown(pane, row, column, "║", kBorder);
  }

  static void ExpectBlankRow(const PaneCapture& pane, int row) {
    EXPECT_EQ(pane.Text(row, 1, 80), std::string(80, ' ')) << "row " << row;
  }

  // Title, subtitle, frame and heads, the same for both variants but for the subtitle and the
  // rank name's head.
  static void ExpectTable(const PaneCapture& pane, const std::string& subtitle,
                          const std::string& rank_head, int rank_head_column) {
    ExpectBlankRow(pane, 1);
    EXPECT_EQ(pane.Text(2, 1, 20), std::string(20, ' '));
    ExpectShown(pane, 2, 21, "QUORAX Version 2.2 User Ranking Utility", kTitle);
    EXPECT_EQ(pane.Text(3, 1, 21), std::string(21, ' '));
    ExpectShown(pane, 3, 22, subtitle, kSubtitle);
    ExpectBlankRow(pane, 4);

    ExpectShown(pane, 5, 1, FrameLine("╔", "╦", "╗"), kBorder);
    ExpectBars(pane, 6);
    ExpectShown(pane, 6, 2, "Rank ", kRankNumber);
    ExpectShown(pane, 6, 8, std::string(10, ' ') + "User Name" + std::string(16, ' '), kUserName);
    ExpectShown(pane, 6, 44, std::string(rank_head_column - 44, ' '), kRankName);
    ExpectShown(pane, 6, rank_head_column, rank_head, kRankName);
    ExpectShown(pane, 6, 71, "Points", kPoints);
    ExpectShown(pane, 7, 1, FrameLine("╠", "╬", "╣"), kBorder);

    for (int row = kFirstEntryRow; row < kBottomRow; ++row) {
      ExpectBars(pane, row);
      std::string number = std::to_string(row - kFirstEntryRow + 1) + ".";
      ExpectShown(pane, row, 2, number + std::string(5 - number.size(), ' '), kRankNumber);
    }
    ExpectShown(pane, kBottomRow, 1, FrameLine("╚", "╩", "╝"), kBorder);
    for (int row = kBottomRow + 1; row <= 25; ++row) ExpectBlankRow(pane, row);
  }

  // The user records of the board's user file, by name.
  std::map<std::string, UserRecord> UsersByName() {
    std::string bytes = ReadBytes(board_.File("DATA/USERS.DAT"));
    std::map<std::string, UserRecord> users;
    for (size_t at = UserRecord::kSize; at + UserRecord::kSize <= bytes.size();
         at += UserRecord::kSize) {
      UserRecord user(ByteData(bytes) + at);
      users.emplace(user.UserName(), user);
    }
    return users;
  }

  TempDir board_;  // the sample board
  TempDir work_;   // the script and tmux's settings
  std::unique_ptr<TmuxSession> session_;
  std::time_t before_run_ = 0;
  std::time_t after_run_ = 0;
};

TEST_F(BulletinViewTest, UserMaintenanceBulletinShowsTheTopUsersOfTheUserFile) {
  PaneCapture pane = RankAndView("/M");
  ASSERT_FALSE(HasFailure());

  std::string subtitle = "Userbase Rankings as of " + SubtitleDate(after_run_);
  if (pane.Text(3, 22, static_cast<int>(subtitle.size())) != subtitle) {
    subtitle = "Userbase Rankings as of " + SubtitleDate(before_run_);  // the run crossed midnight
  }
  ExpectTable(pane, subtitle, "Rank Name", 55);

  // Every entry is a ranked user of the new USERS.DAT with the rank name that the run wrote in
  // sysop string 3 and the points it wrote in the file points, highest first.
  std::map<std::string, UserRecord> users = UsersByName();
  int previous_points = 1 << 16;
  for (int row = kFirstEntryRow; row < kBottomRow; ++row) {
    std::string name = Trimmed(pane.Text(row, 8, 35));
    std::string rank = Trimmed(pane.Text(row, 44, 26));
    std::string points = Trimmed(pane.Text(row, 71, 6));
    ExpectShown(pane, row, 8, name, kUserName);
    ExpectShown(pane, row, 44, rank, kRankName);
    ExpectShown(pane, row, 71, points, kPoints);

    auto user = users.find(name);
    ASSERT_NE(user, users.end()) << "row " << row << ": no user \"" << name << "\"";
    EXPECT_EQ(rank, user->second.SysopString(3)) << "row " << row;
    ASSERT_FALSE(points.empty()) << "row " << row;
    EXPECT_EQ(std::stoi(points), user->second.FilePoints()) << "row " << row;
    EXPECT_GT(std::stoi(points), 0) << "row " << row;
    EXPECT_LE(std::stoi(points), previous_points) << "row " << row;
    previous_points = std::stoi(points);
  }
}

TEST_F(BulletinViewTest, FirstContestDayBulletinShowsTheAwardHeadsAndUnfilledPlaces) {
  // The sample contest was just reset: its first award run takes everyone's starting points, so
  // nobody has gained any and every place keeps its initial entry.
  PaneCapture pane = RankAndView("/A");
  ASSERT_FALSE(HasFailure());

  ExpectTable(pane, "Userbase Rankings for the past 0 days", "Current Rank", 52);
  for (int row = kFirstEntryRow; row < kBottomRow; ++row) {
    ExpectShown(pane, row, 8, "No User Ranked" + std::string(21, ' '), kUserName);
    ExpectShown(pane, row, 44, "No Rank" + std::string(19, ' '), kRankName);
    ExpectShown(pane, row, 71, "0     ", kPoints);
  }
}

}  // namespace
}  // namespace quorax
