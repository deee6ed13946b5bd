// A sysop's session through the rank level and award editors of the built programs, headless
// and on a real terminal, checked by the files it leaves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::Hex;
using testing::ListDir;
using testing::PaneCapture;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::ScreenRow;
using testing::TempDir;
using testing::TmuxSession;
using testing::WriteBytes;

// QUORAX.CFG as a new folder gets it, with `rank_count` at offset 135.
std::string Config(char rank_count) { return testing::DefaultConfigBytes(rank_count); }

// The default rank "Basic Access" renamed Guest keeps the rest of its old name after the new one
// in the name field: 10 points, SL 20, DSL 30, flags A D, status L 2.
std::string GuestRank() {
  return "\x05"
         "Guest Access" +
         std::string(24, '\0') + Hex("0A 00 14 1E 12 00 00 00 01 00 20");
}
// A rank added in an empty slot: 500 points, SL and DSL 100, no flags.
std::string EliteRank() {
  return "\x05"
         "Elite" +
         std::string(31, '\0') + Hex("F4 01 64 64 00 00 00 00 00 00 00");
}

const char kRankList[] =
    "Rank Name: Elite    Points Required: 500\r\n"
    "     SL/DSL: 100/100\r\n"
    "Access Flags:  \r\n"
    "Status Flags:  \r\n"
    " \r\n"
    "Rank Name: Guest    Points Required: 10\r\n"
    "     SL/DSL: 20/30\r\n"
    "Access Flags:  AD\r\n"
    "Status Flags:  L2\r\n"
    " \r\n";

// Per post 2, per point 3, a 7-day contest reset now (8 days left) without restart, prizes
// 100, 50 and 25.
const char kAwards[] = "02 03 08 07 64 00 32 00 19 00 00";

// The keys of the session, from the main menu back to it: the default rank becomes Guest, Elite
// is added above it, the list is dumped, and the contest is set up.
const char kRankKeys[] =
    "B"            // rank levels menu
    "A"            // the list
    "1\r"          // edit rank 1
    "A20\r30\r"    // SL and DSL
    "BAD\r"        // access flags
    "CL2\r"        // status flags
    "DGuest\r"     // name
    "E10\r"        // points needed
    "X"            // back to the list
    "X\r"          // back to the menu
    "B"            // add a rank
    "DElite\r"     // name
    "E500\r"       // points needed
    "A100\r100\r"  // SL and DSL
    "X"            // back to the menu
    "C"            // RANKLIST.TXT
    "X";           // save
const char kAwardKeys[] =
    "C"               // award editor
    "A2\r3\r"         // per post and per point
    "B7\rYN"          // a 7-day contest, reset now, no restart
    "C100\r50\r25\r"  // prizes
    "X";              // save

// A row of the rank list: the number at column 1, the name at 13, the points at 50.
std::string ListRow(int number, const std::string& name, int points) {
  std::string row = std::to_string(number);
  row.resize(12, ' ');
  row += name;
  row.resize(49, ' ');
  return row + std::to_string(points);
}

TEST(SetupRanksAwardsE2eTest, ASessionFromAnEmptyFolderSavesRanksListAndContest) {
  TempDir dir;
  std::string keys = std::string(kRankKeys) + kAwardKeys + "X";
  auto result = RunBuiltProgram("quorax", {}, dir.path(), keys);
  EXPECT_NE(result.out.find("B. Modify Rank Levels"), std::string::npos) << result.out;
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(ReadBytes(dir.File("QUORAX.CFG")), Config('\x02'));
  EXPECT_EQ(ReadBytes(dir.File("QUORAX.RNK")), EliteRank() + GuestRank());
  EXPECT_EQ(ReadBytes(dir.File("RANKLIST.TXT")), kRankList);
  EXPECT_EQ(ReadBytes(dir.File("QUORAX.AWD")), Hex(kAwards));
  EXPECT_EQ(ListDir(dir.path()),
            (std::vector<std::string>{"QUORAX.AWD", "QUORAX.CFG", "QUORAX.RNK", "RANKLIST.TXT"}));

  // A second start reads what was saved: the list shows the two ranks in order.
  result = RunBuiltProgram("quorax", {}, dir.path(), "BA");
  EXPECT_EQ(ScreenRow(result.out, 12), ListRow(1, "Elite", 500));
  EXPECT_EQ(ScreenRow(result.out, 13), ListRow(2, "Guest", 10));
}

TEST(SetupRanksAwardsE2eTest, FilePointsEditionTakesItsEntriesFiveColumnsFurtherLeft) {
  TempDir dir;
  auto result = RunBuiltProgram("quorax-fp", {}, dir.path(), "CA5\r6\rC1\r2\r3\rXX");
  EXPECT_NE(result.out.find("B. Modify Rank Levels"), std::string::npos) << result.out;
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(ReadBytes(dir.File("QUORAX.AWD")), Hex("05 06 7F 00 01 00 02 00 03 00 01"));

  // Input ending inside an entry leaves the screen of that moment: the digit at column 51.
  result = RunBuiltProgram("quorax-fp", {}, dir.path(), "CA7");
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.out.find("\n" + std::string(17, ' ') + "A. File Points Awarded Per Post: 7\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(ReadBytes(dir.File("QUORAX.AWD")), Hex("05 06 7F 00 01 00 02 00 03 00 01"));
}

// A number that does not fit its field, or a typo, is asked for again: the session goes on and
// saves what was typed at last; input that ends meanwhile saves nothing.
TEST(SetupRanksAwardsE2eTest, AMistakenNumberIsAskedForAgainAndNothingWraps) {
  TempDir dir;
  ASSERT_EQ(RunBuiltProgram("quorax", {}, dir.path(), "X").status, 0);
  std::string ranks = ReadBytes(dir.File("QUORAX.RNK"));
  for (const char* keys : {"BA1\rE7abc\r", "BA1\rE40000\r", "CB7\rYNA1\rx\r", "CC40000\r"}) {
    SCOPED_TRACE(keys);
    auto result = RunBuiltProgram("quorax", {}, dir.path(), keys);
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_EQ(result.err.find("Runtime error"), std::string::npos) << result.err;
    EXPECT_EQ(ReadBytes(dir.File("QUORAX.RNK")), ranks);
    EXPECT_EQ(ReadBytes(dir.File("QUORAX.CFG")), Config('\x01'));
    EXPECT_EQ(ReadBytes(dir.File("QUORAX.AWD")), Hex("00 00 7F 00 00 00 00 00 00 00 01"));
  }
  auto result = RunBuiltProgram("quorax", {}, dir.path(),
                                "CA300\r2\rx\r3\rB200\r7\rYNC40000\r100\r-32769\r50\r25\rX"
                                "BA1\rE40000\r7abc\r9\rA256\r20\r30\rXX\rXX");
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(ReadBytes(dir.File("QUORAX.AWD")), Hex("02 03 08 07 64 00 32 00 19 00 00"));
  EXPECT_EQ(ReadBytes(dir.File("QUORAX.RNK")).substr(37, 4), Hex("09 00 14 1E"));
}

// SGR foreground codes of the PC colours.
constexpr int kDarkGrey = 90;
constexpr int kLightGreen = 92;
constexpr int kLightRed = 91;
constexpr int kYellow = 93;
constexpr int kLightMagenta = 95;
constexpr int kLightCyan = 96;

class SetupRanksAwardsTmuxTest : public ::testing::Test {
 protected:
  void Start(const std::string& program_name) {
    ASSERT_TRUE(testing::TmuxInstalled());
    std::string program = testing::BuiltProgram(program_name);
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program << " is not built";
    std::string script = work_.File("run.sh");
    WriteBytes(script, testing::ProgramScript(folder_.path(), program, work_.File("status.txt")));
    session_ = std::make_unique<TmuxSession>(work_.path(), "sh '" + script + "'");
    ASSERT_TRUE(session_->started()) << "tmux did not start a session";
    ASSERT_EQ(session_->PaneSize(), "80x25");
  }

  // Waits until `text` shows at screen `row`, `column`; fails the test when it does not.
  PaneCapture WaitForText(int row, int column, const std::string& text) {
    PaneCapture pane = session_->WaitFor(
        [&](const PaneCapture& p) {
          return p.Text(row, column, static_cast<int>(text.size())) == text;
        },
        testing::kScreenWait);
    EXPECT_EQ(pane.Text(row, column, static_cast<int>(text.size())), text) << "row " << row;
    return pane;
  }
  void Send(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) session_->SendKeys(key);
  }
  static void ExpectColoured(const PaneCapture& pane, int row, int column, const std::string& text,
                             int fg) {
    EXPECT_EQ(pane.Text(row, column, static_cast<int>(text.size())), text) << "row " << row;
    for (int x = column; x < column + static_cast<int>(text.size()); ++x) {
      if (pane.At(row, x).glyph == " ") continue;
      EXPECT_EQ(pane.At(row, x).fg, fg) << "row " << row << " column " << x;
    }
  }

  TempDir folder_;
  TempDir work_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(SetupRanksAwardsTmuxTest, RankListEditScreenAndAwardEditorInColour) {
  ASSERT_NO_FATAL_FAILURE(Start("quorax"));
  PaneCapture pane = WaitForText(10, 5, "A. Modify Software Configuration");
  ASSERT_EQ(pane.Text(12, 5, 21), "B. Modify Rank Levels");

  Send({"b"});
  pane = WaitForText(11, 5, "A. List/Edit/Delete Current Ranks");
  ExpectColoured(pane, 11, 5, "A. List/Edit/Delete Current Ranks", kLightRed);
  ExpectColoured(pane, 18, 25, "Your Choice:", kLightCyan);

  Send({"a"});
  pane = WaitForText(10, 1, "Number:     Rank Name:");
  ExpectColoured(pane, 10, 1,
                 "Number:     Rank Name:                          Points For Rank:", kYellow);
  ExpectColoured(pane, 12, 1, ListRow(1, "Basic Access", 1), kYellow);
  ExpectColoured(pane, 23, 20, "What Rank Number Do You Want to Edit ?", kLightGreen);

  Send({"1", "Enter"});
  pane = WaitForText(11, 5, "A. Users with this rank have SL: 50");
  ExpectColoured(pane, 11, 5, "A. Users with this rank have SL: 50", kLightGreen);
  ExpectColoured(pane, 14, 34, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", kDarkGrey);
  ExpectColoured(pane, 15, 41, "LCVUA*PEKM/1234", kDarkGrey);
  ExpectColoured(pane, 17, 5, "D. Name of Rank: Basic Access", kLightGreen);
  ExpectColoured(pane, 22, 25, "Your Choice:", kLightMagenta);

  Send({"b", "ad", "Enter"});
  pane = session_->WaitFor(
      [](const PaneCapture& p) {
        return p.At(14, 34).fg == kLightRed && p.At(14, 37).fg == kLightRed;
      },
      testing::kScreenWait);
  ExpectColoured(pane, 14, 34, "A", kLightRed);
  ExpectColoured(pane, 14, 35, "BC", kDarkGrey);
  ExpectColoured(pane, 14, 37, "D", kLightRed);

  Send({"e", "-", "5", "Enter"});
  WaitForText(19, 5, "E. Points Needed for Rank: -5");
  Send({"d", "Guest", "Enter", "e", "10", "Enter"});
  WaitForText(17, 5, "D. Name of Rank: Guest ");
  Send({"x"});
  pane = WaitForText(12, 1, "1           Guest");
  ExpectColoured(pane, 12, 50, "10", kYellow);
  Send({"x", "Enter"});
  WaitForText(11, 5, "A. List/Edit/Delete Current Ranks");
  Send({"x"});
  pane = WaitForText(10, 5, "A. Modify Software Configuration");

  Send({"c"});
  pane = WaitForText(11, 18, "A. Renegade Credits Awarded Per Post: 0");
  ExpectColoured(pane, 11, 18, "A. Renegade Credits Awarded Per Post: 0", kLightGreen);
  ExpectColoured(pane, 24, 24, "Enter your Choice (A-C,X):", kLightCyan);
  Send({"b", "7", "Enter"});
  pane = WaitForText(15, 25, "Reset Contest Now (Y/N)?");
  ExpectColoured(pane, 15, 25, "Reset Contest Now (Y/N)?", kLightMagenta);
  EXPECT_EQ(pane.Text(15, 1, 24), std::string(24, ' '));
  Send({"y"});
  WaitForText(15, 25, "Automatically Restart Contest When Done (Y/N)?");
  Send({"y"});
  // The typed 7 shows before the answer is taken; the redrawn screen brings row 15 back.
  pane = WaitForText(15, 18, "Set to 0 to Disable Award Mode");
  ExpectColoured(pane, 14, 18, "B. Days to Run Contest: 7", kLightGreen);
  ExpectColoured(pane, 15, 18, "Set to 0 to Disable Award Mode", kLightGreen);
  // 40000 does not fit the prize's 16 signed bits: asked for again, the -1 typed next is taken.
  Send({"c", "300", "Enter", "40000", "Enter", "-", "1", "Enter", "7", "Enter"});
  WaitForText(18, 18, "   Renegade Credits for First Place: 300");
  WaitForText(19, 18, "   Renegade Credits for Second Place: -1");
  pane = WaitForText(20, 18, "   Renegade Credits for Third Place: 7");
  Send({"x"});
  WaitForText(10, 5, "A. Modify Software Configuration");
  Send({"x"});
  EXPECT_EQ(testing::WaitForFileText(work_.File("status.txt"), testing::kScreenWait), "0\n");

  EXPECT_EQ(ReadBytes(folder_.File("QUORAX.AWD")), Hex("00 00 08 07 2C 01 FF FF 07 00 01"));
  EXPECT_EQ(ReadBytes(folder_.File("QUORAX.CFG")), Config('\x01'));
  EXPECT_EQ(ReadBytes(folder_.File("QUORAX.RNK")),
            "\x05"
            "Guest Access" +
                std::string(24, '\0') + Hex("0A 00 32 32 12 00 00 00 00 00 00"));
}

}  // namespace
}  // namespace quorax
