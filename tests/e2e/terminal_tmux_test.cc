// The programs on a real terminal: tmux at 80 x 25 shows what a sysop would see, with colours,
// and the terminal has to be sane again once the program is gone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using std::chrono::milliseconds;
using testing::BuiltProgram;
using testing::PaneCapture;
using testing::ReadBytes;
using testing::TempDir;
using testing::TmuxSession;

const char kTitle[] = "QUORAX Version 2.2 User Ranking Utility for Renegade";

// The SGR foreground codes of the PC colours the start-up screen uses.
constexpr int kLightBlue = 94;
constexpr int kLightCyan = 96;
constexpr int kLightRed = 91;
constexpr int kYellow = 93;
constexpr int kLightMagenta = 95;

// Runs quorax with `args` in the pane; when it has ended, the pane's shell writes its exit status
// to status.txt and the terminal modes to stty.txt. An interrupt stops only the program.
class TmuxTerminalTest : public ::testing::Test {
 protected:
  void Start(const std::string& args) {
    ASSERT_TRUE(testing::TmuxInstalled());
    std::string program = BuiltProgram("quorax");
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << "quorax is not built at " << program;
    std::string script = work_.File("run.sh");
    testing::WriteBytes(script,
                        "trap 'true' INT\n"
                        "cd '" +
                            folder_.path() +
                            "' || exit 1\n"
                            "'" +
                            program + "' " + args +
                            "\n"
                            "echo $? > '" +
                            work_.File("status.txt") +
                            "'\n"
                            "stty -a > '" +
                            work_.File("stty.txt") +
                            "'\n"
                            "exec sleep 30\n");
    session_ = std::make_unique<TmuxSession>(work_.path(), "sh '" + script + "'");
    ASSERT_TRUE(session_->started()) << "tmux did not start a session";
    ASSERT_EQ(session_->PaneSize(), "80x25");
  }

  // Waits until `text` shows at `row`, `column`; returns the pane as last seen.
  PaneCapture WaitForText(int row, int column, const std::string& text) {
    return session_->WaitFor(
        [&](const PaneCapture& pane) {
          return pane.Text(row, column, static_cast<int>(text.size())) == text;
        },
        testing::kScreenWait);
  }

  // The terminal modes after the program, as words of `stty -a` ("icanon", "-ixon", ...).
  std::set<std::string> ModesAfterwards() {
    const std::string stty = testing::WaitForFileText(work_.File("stty.txt"), testing::kScreenWait);
    EXPECT_FALSE(stty.empty()) << "the program did not end";
    std::set<std::string> words;
    std::istringstream in(stty);
    std::string word;
    while (in >> word) {
      if (word.back() == ';') word.pop_back();
      words.insert(word);
    }
    return words;
  }

  void ExpectSane(const std::set<std::string>& modes) {
    for (const char* mode : {"icanon", "echo", "isig", "icrnl", "ixon", "opost"}) {
      EXPECT_EQ(modes.count(mode), 1u) << mode << " not set again";
    }
  }

  // `text` at `row`, `column` with every character in the foreground `fg` on black.
  static void ExpectColoured(const PaneCapture& pane, int row, int column, const std::string& text,
                             int fg) {
    EXPECT_EQ(pane.Text(row, column, static_cast<int>(text.size())), text) << "row " << row;
    for (int x = column; x < column + static_cast<int>(text.size()); ++x) {
      if (pane.At(row, x).glyph == " ") continue;
      EXPECT_EQ(pane.At(row, x).fg, fg) << "row " << row << " column " << x;
      EXPECT_EQ(pane.At(row, x).bg, 40) << "row " << row << " column " << x;
    }
  }

  TempDir folder_;  // the program's folder, empty at the start
  TempDir work_;    // the script and what the shell writes
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(TmuxTerminalTest, SetupModeStartUpScreenInColourAndTheTerminalSaneAfterwards) {
  ASSERT_NO_FATAL_FAILURE(Start(""));
  PaneCapture pane = WaitForText(8, 22, "Creating Rankings Configuration File");
  ExpectColoured(pane, 1, 1, std::string(14, ' ') + kTitle, kLightBlue);
  EXPECT_EQ(pane.Text(3, 1, 14), std::string(14, ' '));
  EXPECT_NE(pane.At(3, 15).glyph, " ") << "no credit line";
  for (int x = 15; x <= 80; ++x) {
    if (pane.At(3, x).glyph != " ") {
      EXPECT_EQ(pane.At(3, x).fg, kLightCyan) << "column " << x;
    }
  }
  ExpectColoured(pane, 5, 22, "Setup and Editing Mode Selected.", kLightRed);
  ExpectColoured(pane, 6, 23, "Creating new Awards Configuration File", kYellow);
  ExpectColoured(pane, 8, 22, "Creating Rankings Configuration File", kLightMagenta);

  // While the setup editor waits for keys, Ctrl-C stops it, and that too gives the terminal back.
  WaitForText(17, 5, "Enter Choice:");
  session_->SendKeys("C-c");
  ExpectSane(ModesAfterwards());
  // The normal screen, not the alternate one: what the program showed stays visible.
  pane = PaneCapture(session_->Capture());
  EXPECT_EQ(pane.Text(1, 15, sizeof kTitle - 1), kTitle);
}

TEST_F(TmuxTerminalTest, InvalidParameterIsShownAndTheProgramEndsCleanly) {
  ASSERT_NO_FATAL_FAILURE(Start("/X"));
  PaneCapture pane = WaitForText(5, 22, "Invalid Command Line Parameter Specified");
  ExpectColoured(pane, 5, 22, "Invalid Command Line Parameter Specified", kLightRed);
  ExpectSane(ModesAfterwards());
  EXPECT_EQ(ReadBytes(work_.File("status.txt")), "64\n");
  pane = PaneCapture(session_->Capture());
  ExpectColoured(pane, 1, 15, kTitle, kLightBlue);
  ExpectColoured(pane, 5, 22, "Invalid Command Line Parameter Specified", kLightRed);
  EXPECT_EQ(testing::ListDir(folder_.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace quorax
