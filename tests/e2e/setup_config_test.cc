// A sysop's session of the software configuration, exclusions and output editors, driven through
// the built program: headless with piped keys, and on a real terminal in tmux.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using std::chrono::milliseconds;
using testing::BuiltProgram;
using testing::Hex;
using testing::ListDir;
using testing::PaneCapture;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::ScreenRow;
using testing::TempDir;
using testing::TmuxSession;
using testing::WriteBytes;

// QUORAX.CFG as a new folder gets it.
std::string DefaultConfig() {
  std::string cfg = "\x0aQUORAX.RNK" + std::string(3, '\0');
  cfg += "\x0c" + std::string("C:\\RENEGADE\\") + std::string(23, '\0');
  cfg += Hex("81 00 00 00 00 00 81 00 00 00 00 00 89 00 00 00 00 7A");
  cfg += std::string(18, '\0');
  cfg += Hex("FA FA 00 00 00 00 00 00 00 03 00 0A 00");
  cfg += "\x1c" + std::string("C:\\RENEGADE\\MISC\\QUORAXS.ANS") + std::string(7, '\0');
  cfg += Hex("01 0E 0A 0D 0B 0F");
  return cfg;
}

ino_t Inode(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_ino;
}

// Every editor of the session once, every text entry over a longer old value, and mistakes at
// number entries, each asked for again where the cursor stands.
const char kSession[] =
    "a"                               // main menu: software configuration
    "cabc\r2\r1.5\r250\r1e39\r0.5\r"  // the four point factors; a typo, a real too large
    "d1\r-2\r"                        // the two multipliers
    "aNEW.RNK\r"                      // a new rank file, created at once
    "bC:\\BBS\\\r"                    // the Renegade folder
    "e"                               // exclusions
    "a300\r200\rx\r150\r"             //   SL and DSL; 300 is no byte
    "bab\r"                           //   access flags A and B
    "c1*\r"                           //   status flags 1 and *
    "x"                               //
    "f"                               // output configuration
    "a5\r1\r"                         //   5 is refused, 1 taken
    "b40000\r20\r"                    //   40000 is asked for again; 20 kept at 15
    "cC:\\BBS\\TOP.ANS\r"             //   bulletin name
    "d1\r2\r3\r4\r5\r"                //   colours: border, rank, user, rank name, points
    "x"                               //
    "x"                               // save
    "x";                              // leave the program

// What the session leaves in QUORAX.CFG. A shorter text keeps the old bytes after it.
std::string SessionConfig() {
  std::string cfg = "\x07NEW.RNKRNK" + std::string(3, '\0');
  cfg += "\x07" + std::string("C:\\BBS\\GADE\\") + std::string(23, '\0');
  cfg += Hex("82 00 00 00 00 00  81 00 00 00 00 40  88 00 00 00 00 7A");
  cfg += Hex("80 00 00 00 00 00  81 00 00 00 00 00  82 00 00 00 00 80");
  cfg += Hex("C8 96  06 00 00 00  20 00 10  01 00  0F 00");
  cfg += "\x0e" + std::string("C:\\BBS\\TOP.ANSSC\\QUORAXS.ANS") + std::string(7, '\0');
  cfg += Hex("01  02 01 03 04 05");
  return cfg;
}

TEST(SetupConfigE2eTest, ASessionOfAllThreeEditorsSavesTheConfigurationByteForByte) {
  TempDir dir;
  auto result = RunBuiltProgram("quorax", {}, dir.path(), kSession);
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(ReadBytes(dir.File("QUORAX.CFG")), SessionConfig());
  EXPECT_EQ(ListDir(dir.path()),
            (std::vector<std::string>{"NEW.RNK", "QUORAX.AWD", "QUORAX.CFG", "QUORAX.RNK"}));
  EXPECT_EQ(ReadBytes(dir.File("NEW.RNK")), ReadBytes(dir.File("QUORAX.RNK")));
  // The last screen is the main menu in the setup window, below the start-up messages.
  EXPECT_EQ(ScreenRow(result.out, 5).substr(21), "Setup and Editing Mode Selected.");
  EXPECT_EQ(ScreenRow(result.out, 10), "    A. Modify Software Configuration");
  EXPECT_EQ(ScreenRow(result.out, 17), "    Enter Choice:");

  // A second start reads what was saved and shows it.
  result = RunBuiltProgram("quorax", {}, dir.path(), "axx");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ScreenRow(result.out, 8).substr(21), "Reading Rankings Configuration File");
  EXPECT_EQ(ReadBytes(dir.File("QUORAX.CFG")), SessionConfig());
}

TEST(SetupConfigE2eTest, OnlyAVisitWithACommandRewritesTheConfiguration) {
  TempDir dir;
  ASSERT_EQ(RunBuiltProgram("quorax", {}, dir.path(), "x").status, 0);
  ASSERT_EQ(ReadBytes(dir.File("QUORAX.CFG")), DefaultConfig());
  ino_t first = Inode(dir.File("QUORAX.CFG"));

  // In and out again at once: the file is not written.
  auto result = RunBuiltProgram("quorax", {}, dir.path(), "aXx");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Inode(dir.File("QUORAX.CFG")), first);

  // A visit to the exclusions counts as a change: the file is replaced, by the same bytes.
  result = RunBuiltProgram("quorax", {}, dir.path(), "AeXXX");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(Inode(dir.File("QUORAX.CFG")), first);
  EXPECT_EQ(ReadBytes(dir.File("QUORAX.CFG")), DefaultConfig());
  EXPECT_EQ(ListDir(dir.path()),
            (std::vector<std::string>{"QUORAX.AWD", "QUORAX.CFG", "QUORAX.RNK"}));
}

// A mistake at a number entry is asked for again; only the end of the input ends the session,
// with status 1 and nothing saved.
TEST(SetupConfigE2eTest, TheEndOfInputStopsWithoutSavingEvenAfterARefusedNumber) {
  for (const char* keys : {"ab\\X\rcabc\r", "ac1e39\r", "af", "aeA12", "aeA300\r", "afb40000\r"}) {
    TempDir dir;
    auto result = RunBuiltProgram("quorax", {}, dir.path(), keys);
    EXPECT_EQ(result.status, 1) << keys << "\n" << result.out << result.err;
    EXPECT_NE(result.err.find("Input ended while the program waited for a key"), std::string::npos)
        << keys << result.err;
    EXPECT_EQ(result.out.find("Runtime error"), std::string::npos) << result.out;
    EXPECT_EQ(ReadBytes(dir.File("QUORAX.CFG")), DefaultConfig()) << keys;
    EXPECT_EQ(ListDir(dir.path()),
              (std::vector<std::string>{"QUORAX.AWD", "QUORAX.CFG", "QUORAX.RNK"}));
  }
}

// SGR foreground codes of the PC colours on the terminal.
int Sgr(int pc_color) {
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (pc_color < 8 ? 30 : 90) + kAnsi[pc_color & 7];
}

// quorax without a parameter in a tmux pane of 80 x 25, in an empty folder.
class SetupConfigTmuxTest : public ::testing::Test {
 protected:
  void Start() {
    ASSERT_TRUE(testing::TmuxInstalled());
    std::string program = BuiltProgram("quorax");
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << "quorax is not built at " << program;
    std::string script = work_.File("run.sh");
    WriteBytes(script, testing::ProgramScript(folder_.path(), program, work_.File("status.txt")));
    session_ = std::make_unique<TmuxSession>(work_.path(), "sh '" + script + "'");
    ASSERT_TRUE(session_->started()) << "tmux did not start a session";
    ASSERT_EQ(session_->PaneSize(), "80x25");
  }

  // Waits until `text` shows at screen row `row`, column `column` in PC colour `color`.
  PaneCapture WaitFor(int row, int column, const std::string& text, int color) {
    return session_->WaitFor(
        [&](const PaneCapture& pane) {
          return pane.Text(row, column, static_cast<int>(Glyphs(text))) == text &&
                 pane.At(row, column).fg == Sgr(color);
        },
        testing::kScreenWait);
  }

  // `text` (UTF-8) at screen row `row`, column `column`, every glyph but blanks in `color`.
  static void ExpectColoured(const PaneCapture& pane, int row, int column, const std::string& text,
                             int color) {
    int length = static_cast<int>(Glyphs(text));
    EXPECT_EQ(pane.Text(row, column, length), text) << "row " << row;
    for (int x = column; x < column + length; ++x) {
      if (pane.At(row, x).glyph == " ") continue;
      EXPECT_EQ(pane.At(row, x).fg, Sgr(color)) << "row " << row << " column " << x;
    }
  }

  // The preview box and its heads on screen rows 17 to 19.
  static void ExpectPreview(const PaneCapture& pane, int border, int rank, int user, int rank_name,
                            int points) {
    std::string bar = "\u2550";
    auto repeat = [&](int n) {
      std::string s;
      for (int i = 0; i < n; ++i) s += bar;
      return s;
    };
    ExpectColoured(pane, 17, 1,
                   "\u2554" + repeat(5) + "\u2566" + repeat(35) + "\u2566" + repeat(26) + "\u2566" +
                       repeat(6) + "\u2557",
                   border);
    for (int x : {1, 7, 43, 70, 77}) ExpectColoured(pane, 18, x, "\u2551", border);
    ExpectColoured(pane, 19, 1,
                   "\u2560" + repeat(5) + "\u256c" + repeat(35) + "\u256c" + repeat(26) + "\u256c" +
                       repeat(6) + "\u2563",
                   border);
    ExpectColoured(pane, 18, 2, "Rank", rank);
    ExpectColoured(pane, 18, 8, "User", user);
    ExpectColoured(pane, 18, 44, "Rank Name", rank_name);
    ExpectColoured(pane, 18, 71, "Points", points);
    ExpectColoured(pane, 22, 17, "Hit X to Exit Back", points);
  }

  static size_t Glyphs(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
  }

  void Send(const std::string& keys) { session_->SendKeys(keys); }
  void Enter(const std::string& line) {
    if (!line.empty()) Send(line);
    Send("Enter");
  }

  TempDir folder_;
  TempDir work_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(SetupConfigTmuxTest, SoftwareAndOutputConfigurationOnARealTerminal) {
  ASSERT_NO_FATAL_FAILURE(Start());
  PaneCapture pane = WaitFor(10, 5, "A. Modify Software Configuration", 14);
  ExpectColoured(pane, 17, 5, "Enter Choice:", 14);

  Send("a");
  pane = WaitFor(24, 24, "Enter your Choice (A-F,X):", 12);
  ExpectColoured(pane, 10, 18, "A. Rank Configuration Filename: QUORAX.RNK", 10);
  ExpectColoured(pane, 15, 10, "KB Uploaded/Point:  500.00", 10);
  ExpectColoured(pane, 23, 24, "Hit X to Exit Back to Main", 10);

  Send("c");
  Enter("2");
  Enter("1.5");
  Enter("");  // an empty line moves the entry on, and it goes on there
  Enter("250");
  Enter("0.5");
  pane = WaitFor(14, 10, "Points/Post: 2.00", 10);
  ExpectColoured(pane, 14, 40, "Points/Upload: 1.50", 10);
  ExpectColoured(pane, 15, 10, "KB Uploaded/Point:  250.00", 10);
  ExpectColoured(pane, 15, 40, "Points/Call: 0.50", 10);

  Send("f");
  pane = WaitFor(23, 18, "Your Choice:", 9);
  ExpectColoured(pane, 10, 5, "A. Sysop Defined String Number to Use ('0' for City/State):3", 15);
  ExpectColoured(pane, 16, 5, "D. ANSI Bulletin Color Configuration:", 15);
  ExpectPreview(pane, 10, 14, 13, 11, 15);

  Send("d");
  pane = WaitFor(22, 5, "Border Color: 10", 10);
  ExpectColoured(pane, 22, 30, "User Color: 13", 13);
  ExpectColoured(pane, 22, 55, "Points Color: 15", 15);
  ExpectColoured(pane, 23, 5, "Rank Color: 14", 14);
  ExpectColoured(pane, 23, 30, "Rank Name Color: 11", 11);
  for (const char* color : {"1", "2", "3", "4", "5"}) Enter(color);
  pane = WaitFor(22, 17, "Hit X to Exit Back", 5);
  ExpectPreview(pane, 1, 2, 3, 4, 5);

  Send("x");
  WaitFor(24, 24, "Enter your Choice (A-F,X):", 12);
  Send("x");
  WaitFor(10, 5, "A. Modify Software Configuration", 14);
  Send("x");
  EXPECT_EQ(testing::WaitForFileText(work_.File("status.txt"), testing::kScreenWait), "0\n")
      << "the program did not end";

  std::string expected = DefaultConfig();
  expected.replace(50, 24,
                   Hex("82 00 00 00 00 00  81 00 00 00 00 40  88 00 00 00 00 7A"
                       "80 00 00 00 00 00"));
  expected.replace(136, 5, Hex("02 01 03 04 05"));
  EXPECT_EQ(ReadBytes(folder_.File("QUORAX.CFG")), expected);
}

// On a real terminal: a number that does not fit its field and a word that is no number are
// asked for again where the cursor stands, a text entry takes no more keys than its field holds,
// and keys typed while the "enlarge the window" notice hides the screen are not taken.
TEST_F(SetupConfigTmuxTest, EntriesNeitherWrapNorCutAndKeysWaitForTheScreen) {
  ASSERT_NO_FATAL_FAILURE(Start());
  WaitFor(10, 5, "A. Modify Software Configuration", 14);

  Send("c");
  WaitFor(24, 24, "Enter your Choice (A-C,X):", 11);
  Send("a");
  Enter("300");
  PaneCapture pane = WaitFor(11, 56, "300", 13);
  Enter("abc");
  pane = WaitFor(12, 1, "abc", 13);
  EXPECT_EQ(pane.Text(11, 18, 41), "A. Renegade Credits Awarded Per Post: 300");
  Enter("200");
  Enter("7");
  pane = WaitFor(11, 18, "A. Renegade Credits Awarded Per Post: 200 ", 10);
  ExpectColoured(pane, 12, 18, "   Renegade Credits Awarded Per QUORAX Point: 7 ", 10);
  EXPECT_EQ(pane.Text(13, 1, 3), "   ");  // the refused words went with the redraw
  Send("x");
  WaitFor(10, 5, "A. Modify Software Configuration", 14);

  Send("a");
  WaitFor(24, 24, "Enter your Choice (A-F,X):", 12);
  Send("f");
  WaitFor(23, 18, "Your Choice:", 9);
  Send("c");
  const std::string typed = "C:\\RENEGADE\\MISC\\BULLETINS\\TOPTEN\\QUORAX.ANS";  // 44
  Send(typed);
  pane = WaitFor(14, 36, typed.substr(0, 35), 12);
  EXPECT_EQ(pane.Text(14, 71, 7), "       ") << "keys past the field's 35 were taken";
  Enter("");
  pane = WaitFor(14, 5, "C. Name of Top Users Bulletin: " + typed.substr(0, 35), 15);

  session_->Resize(60, 20);
  pane = session_->WaitFor(
      [](const PaneCapture& p) { return p.Text(1, 1, 6) == "QUORAX" && p.Text(14, 5, 2) != "C."; },
      testing::kScreenWait);
  EXPECT_EQ(pane.Text(1, 1, 36), "QUORAX needs a terminal of at least ");
  // Typed blind, the key would leave the output configuration: it must be read, and dropped,
  // before the terminal is large again. Nothing on the screen shows that it was; the kernel's
  // count of the program's reads does (a host without it gets a pause instead).
  const long long read_before = session_->ProgramBytesRead();
  Send("x");
  const auto read_deadline = std::chrono::steady_clock::now() + testing::kScreenWait;
  if (read_before < 0) std::this_thread::sleep_for(milliseconds(400));
  while (read_before >= 0 && session_->ProgramBytesRead() <= read_before &&
         std::chrono::steady_clock::now() < read_deadline) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  session_->Resize(80, 25);
  pane = WaitFor(23, 18, "Your Choice:", 9);
  ExpectColoured(pane, 10, 5, "A. Sysop Defined String Number to Use ('0' for City/State):3", 15);

  Send("x");
  WaitFor(24, 24, "Enter your Choice (A-F,X):", 12);
  Send("x");
  WaitFor(10, 5, "A. Modify Software Configuration", 14);
  Send("x");
  EXPECT_EQ(testing::WaitForFileText(work_.File("status.txt"), testing::kScreenWait), "0\n")
      << "the program did not end";
  EXPECT_EQ(ReadBytes(folder_.File("QUORAX.AWD")), Hex("C8 07 7F 00 00 00 00 00 00 00 01"));
  std::string expected = DefaultConfig();
  expected.replace(99, 36, "\x23" + typed.substr(0, 35));
  EXPECT_EQ(ReadBytes(folder_.File("QUORAX.CFG")), expected);
}

}  // namespace
}  // namespace quorax
