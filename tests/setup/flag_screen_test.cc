/*
 * Checks the flag rows and the flag entry directly on a screen model, with no editor around them.
 * The Show functions draw each flag in a fixed column whether it is set or not and tell the two
 * apart by colour, 12 for set and 8 for unset, so the tests compare colours cell by cell.
 * ReadFlagText only returns the typed text; toggling it into a set is a separate call.
 */
#include "setup/flag_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/console.h"
#include "platform/terminal/screen.h"

namespace quorax {
namespace {

// The setup editor's window: window row 1 is screen row 10.
constexpr int kWindowTop = 10;
// Window row 6, for example, is screen row 10 + 6 - 1 = 15.
int ScreenRow(int window_row) { return kWindowTop + window_row - 1; }

class FlagScreenTest : public ::testing::Test {
 protected:
  FlagScreenTest() { screen().SetWindow(1, kWindowTop, 80, 25); }

  Screen& screen() { return console_.screen(); }
  // The colours of `length` cells of window row `row` from column `x`, as digits 0-F.
  std::string ColorsAt(int x, int row, int length) {
    std::string colors;
    for (int i = 0; i < length; ++i) {
      // Colour 12 becomes C and 8 stays 8; the colour must lie in 0 to 15 to index the digits.
      colors.push_back("0123456789ABCDEF"[screen().At(x + i, ScreenRow(row)).color]);
    }
    return colors;
  }

  ScriptedConsole console_;
};

TEST_F(FlagScreenTest, StatusFlagsOnRowSix) {
  struct Case {
    const char* set;
    const char* colors;  // columns 41 to 55
  };
  const Case cases[] = {
      {"", "888888888888888"},
      {"M4", "888888888C8888C"},
      {"L*1", "C8888C88888C888"},
  };
  for (const Case& c : cases) {
    StatusFlagSet set;
    // The set starts empty, so toggling turns the named flags on. M is the tenth character from
    // column 41, so its C belongs to column 50.
    ToggleStatusFlags(set, c.set);
    screen().ClearWindow();
    ShowStatusFlags(screen(), set);
    EXPECT_EQ(screen().TextAt(40, ScreenRow(6), 17), " LCVUA*PEKM/1234 ") << c.set;
    EXPECT_EQ(ColorsAt(41, 6, 15), c.colors) << c.set;
    // No line end: the cursor stays after the last digit.
    EXPECT_EQ(screen().CursorColumn(), 56);
    EXPECT_EQ(screen().CursorRow(), ScreenRow(6));
  }
}

TEST_F(FlagScreenTest, AccessFlagsOnRowFive) {
  AccessFlagSet set;
  ToggleAccessFlags(set, "AZ");
  ShowAccessFlags(screen(), set);
  EXPECT_EQ(screen().TextAt(33, ScreenRow(5), 28), " ABCDEFGHIJKLMNOPQRSTUVWXYZ ");
  EXPECT_EQ(ColorsAt(34, 5, 26), "C888888888888888888888888C");
  EXPECT_EQ(screen().CursorColumn(), 60);
  EXPECT_EQ(screen().CursorRow(), ScreenRow(5));

  // A was on and goes off, M comes on and Z is left alone.
  ToggleAccessFlags(set, "AM");
  ShowAccessFlags(screen(), set);
  EXPECT_EQ(ColorsAt(34, 5, 26), "888888888888C888888888888C");
}

TEST_F(FlagScreenTest, ReadFlagTextPromptsReadsAndReports) {
  console_.AddKeys("b2?\r");
  screen().SetColor(11);
  // The text comes back as typed: small letters and the question mark are kept.
  EXPECT_EQ(ReadFlagText(console_, 11, 12), "b2?");
  EXPECT_EQ(screen().TextAt(25, ScreenRow(11), 21), "Enter Flags to change");
  EXPECT_EQ(screen().TextAt(49, ScreenRow(11), 3), "b2?");
  EXPECT_EQ(screen().TextAt(30, ScreenRow(12), 19), "Recalculating Flags");
  EXPECT_EQ(ColorsAt(25, 11, 21), std::string(21, 'B'));
  EXPECT_EQ(ColorsAt(30, 12, 19), std::string(19, 'B'));
  // The message ends its line.
  EXPECT_EQ(screen().CursorColumn(), 1);
  EXPECT_EQ(screen().CursorRow(), ScreenRow(13));
}

TEST_F(FlagScreenTest, ReadFlagTextKeepsSixteenCharacters) {
  console_.AddKeys("ABCDEFGHIJKLMNOPQRSTUV\r");
  EXPECT_EQ(ReadFlagText(console_, 14, 14), "ABCDEFGHIJKLMNOP");
  // On one row the message is written over the prompt.
  EXPECT_EQ(screen().TextAt(25, ScreenRow(14), 24), "EnterRecalculating Flags");
  // The six letters after the sixteenth were read and dropped.
  EXPECT_EQ(console_.RemainingKeys(), "");
}

TEST_F(FlagScreenTest, ReadFlagTextEmptyLineGivesEmptyText) {
  console_.AddKeys("\r");
  EXPECT_EQ(ReadFlagText(console_, 11, 12), "");
}

}  // namespace
}  // namespace quorax
