/*
 * Draws run messages on an in-memory screen and reads back their text, colour and cursor position.
 * The release line gets a fresh screen for each release, while the backup messages are shown and
 * then cleared on one scripted console, so the clearing starts from what the showing left.
 */
#include "ranking/run_messages.h"

#include <gtest/gtest.h>

#include <string>

#include "data/board_layout.h"
#include "platform/terminal/console.h"
#include "platform/terminal/screen.h"

namespace quorax {
namespace {

TEST(RunMessagesTest, BoardsOfLaterReleasesAreNamedOnRowNine) {
  struct Case {
    Release release;
    std::string row9;  // from column 22; empty: the row stays blank
  };
  const Case cases[] = {
      {Release::kR1567, ""},
      {Release::kR562, "Files of Renegade 1.18a to 1.35 (562-byte user records)"},
      {Release::kY2k, "Files of Renegade Y2K alpha (512-byte user records)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row9);
    Screen screen;
    ShowBoardRelease(screen, BoardLayoutOf(c.release));
    if (c.row9.empty()) {
      EXPECT_EQ(screen.RowText(9), std::string(80, ' '));
      continue;
    }
    // One column more than the text is read, so a longer line fails: the 55 characters for
    // 562-byte records must be followed by a blank.
    EXPECT_EQ(screen.TextAt(22, 9, static_cast<int>(c.row9.size()) + 1), c.row9 + " ");
    EXPECT_EQ(screen.At(22, 9).color, 11);
    EXPECT_EQ(screen.CursorRow(), 10);
  }
}

TEST(RunMessagesTest, TheBackupMessagesAreShownInWhiteAndClearedWithTheRowsBelow) {
  ScriptedConsole console;
  Screen& screen = console.screen();
  ShowBackupMessages(console);
  EXPECT_EQ(screen.TextAt(1, 18, 25), "Performing DOS operation ");
  EXPECT_EQ(screen.TextAt(1, 19, 34), "Backing up USERS.DAT to USERS.RNK ");
  EXPECT_EQ(screen.At(1, 18).color, 15);
  EXPECT_EQ(screen.At(33, 19).color, 15);

  // Row 20 lies below both messages, so text left there shows whether the clearing goes past row
  // 19.
  screen.GotoXY(1, 20);
  screen.Write("left from before");
  ClearBackupMessages(screen);
  for (int y = 18; y <= 21; ++y) EXPECT_EQ(screen.RowText(y), std::string(80, ' ')) << y;
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 21);
}

}  // namespace
}  // namespace quorax
