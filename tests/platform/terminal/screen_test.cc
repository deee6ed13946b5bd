/*
 * Checks Screen, a grid of 80 x 25 bytes with colours and a cursor, by writing to it and reading
 * cells back. GotoXY, WhereX and WhereY count from the window's corner, At and TextAt from the
 * screen's: with a window from row 10 on, window row 1 is read at row 10.
 */
#include "platform/terminal/screen.h"

#include <gtest/gtest.h>

namespace quorax {
namespace {

TEST(ScreenTest, WritesAtTheCursorInTheCurrentColour) {
  Screen screen;
  screen.GotoXY(15, 3);
  screen.SetColor(11);
  screen.WriteLine("Hello");
  EXPECT_EQ(screen.TextAt(15, 3, 5), "Hello");
  EXPECT_EQ(screen.At(15, 3).color, 11);
  EXPECT_EQ(screen.At(20, 3).ch, ' ');
  EXPECT_EQ(screen.WhereX(), 1);
  EXPECT_EQ(screen.WhereY(), 4);
}

TEST(ScreenTest, WindowPositionsAreRelativeAndClearsStayInside) {
  Screen screen;
  screen.GotoXY(1, 1);
  screen.Write("banner");
  screen.SetWindow(1, 10, 80, 25);
  screen.SetColor(14);
  screen.ClearWindow();
  EXPECT_EQ(screen.TextAt(1, 1, 6), "banner");  // above the window: kept
  screen.GotoXY(5, 1);
  screen.Write("A. Modify");
  EXPECT_EQ(screen.TextAt(5, 10, 9), "A. Modify");
  EXPECT_EQ(screen.At(5, 10).color, 14);
  screen.GotoXY(3, 1);
  screen.ClearToEndOfLine();
  // Clearing from column 3 removes the whole text, which began at column 5.
  EXPECT_EQ(screen.TextAt(1, 10, 12), "            ");
  // A place outside the window is ignored.
  screen.GotoXY(2, 17);
  // The window has rows 10 to 25, so 16 of them, and row 17 is outside. The cursor stays at 3, 1,
  // where it was before the clear.
  EXPECT_EQ(screen.WhereY(), 1);
  EXPECT_EQ(screen.WhereX(), 3);
}

TEST(ScreenTest, LineEndAtTheLastRowScrollsOnlyTheWindow) {
  Screen screen;
  screen.GotoXY(1, 1);
  screen.Write("top");
  screen.SetWindow(1, 10, 80, 25);
  screen.GotoXY(1, 1);
  screen.Write("first");
  screen.GotoXY(1, 16);
  screen.Write("last");
  screen.LineEnd();
  EXPECT_EQ(screen.WhereY(), 16);
  // Window row 16 is screen row 25; the scroll moved its text up to 24 while the cursor stayed in
  // the last row.
  EXPECT_EQ(screen.TextAt(1, 24, 4), "last");
  EXPECT_EQ(screen.TextAt(1, 10, 5), "     ");  // "first" scrolled out of the window
  EXPECT_EQ(screen.TextAt(1, 1, 3), "top");
  EXPECT_EQ(screen.scroll_count(), 1u);
}

TEST(ScreenTest, WritingPastTheRightEdgeWrapsToTheNextRow) {
  Screen screen;
  screen.GotoXY(78, 2);
  screen.Write("abcde");
  EXPECT_EQ(screen.TextAt(78, 2, 3), "abc");
  EXPECT_EQ(screen.TextAt(1, 3, 2), "de");
  // "abc" fills columns 78 to 80 and "de" columns 1 and 2.
  EXPECT_EQ(screen.WhereX(), 3);
  // The bottom-right corner scrolls the screen once written, as on the original console.
  screen.GotoXY(80, 25);
  screen.Write("z");
  EXPECT_EQ(screen.At(80, 24).ch, 'z');
  EXPECT_EQ(screen.WhereY(), 25);
}

TEST(ScreenTest, ControlBytesAreCharactersNotCommands) {
  Screen screen;
  screen.GotoXY(1, 1);
  screen.Write(std::string("a\r\nb\x1b", 5));
  // Each byte fills a cell, CR, LF and Esc included; a new row takes LineEnd or WriteLine.
  EXPECT_EQ(screen.TextAt(1, 1, 5), std::string("a\r\nb\x1b", 5));
  EXPECT_EQ(screen.WhereX(), 6);
}

}  // namespace
}  // namespace quorax
