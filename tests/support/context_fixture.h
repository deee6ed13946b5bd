// A test fixture with a fresh temporary folder as the current folder and everything a Context
// needs: state, scripted console, files on the real file system, a fixed date.
#ifndef QUORAX_TESTS_SUPPORT_CONTEXT_FIXTURE_H_
#define QUORAX_TESTS_SUPPORT_CONTEXT_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>

#include "data/edition.h"
#include "data/state.h"
#include "platform/environment.h"
#include "platform/files/file_system.h"
#include "platform/files/files.h"
#include "platform/terminal/console.h"
#include "support/test_support.h"

namespace quorax::testing {

class ContextTest : public ::testing::Test {
 protected:
  ContextTest() : chdir_(dir_.path()), files_(fs_, env_), clock_(Date{2026, 12, 22}) {}

  Context MakeContext(const Edition& edition = CreditsEdition()) {
    return Context{state_, console_, files_, clock_, edition};
  }

  TempDir dir_;
  ScopedChdir chdir_;
  RealFileSystem fs_;
  MapEnvironment env_;
  Files files_;
  FixedClock clock_;
  ScriptedConsole console_;
  State state_;
};

// A ContextTest whose screen has the setup editor's window (columns 1 to 80, rows 10 to 25), read
// by window-relative places as the editors write them.
class SetupWindowTest : public ContextTest {
 protected:
  static constexpr int kWindowTop = 10;

  SetupWindowTest() { console_.screen().SetWindow(1, kWindowTop, 80, 25); }

  std::string Text(int x, int y, size_t n) {
    return console_.screen().TextAt(x, y + kWindowTop - 1, static_cast<int>(n));
  }
  // Window row y without its trailing blanks.
  std::string Row(int y) {
    std::string row = console_.screen().RowText(y + kWindowTop - 1);
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }
  // `text` at window column x, row y, every character of it in `color`.
  void ExpectText(int x, int y, int color, const std::string& text) {
    EXPECT_EQ(Text(x, y, text.size()), text) << "window row " << y;
    for (size_t i = 0; i < text.size(); ++i) {
      int column = x + static_cast<int>(i);
      ASSERT_EQ(console_.screen().At(column, y + kWindowTop - 1).color, color)
          << "window row " << y << " column " << column;
    }
  }
  void ExpectCursorAt(int x, int y) {
    EXPECT_EQ(console_.screen().CursorColumn(), x);
    EXPECT_EQ(console_.screen().CursorRow(), y + kWindowTop - 1);
  }
};

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SUPPORT_CONTEXT_FIXTURE_H_
