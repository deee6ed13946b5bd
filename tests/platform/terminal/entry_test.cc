#include "platform/terminal/entry.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/run_error.h"

namespace quorax {
namespace {

TEST(EntryTest, ParseIntegerTakesSignedDecimalOrHexWithinThirtyTwoBits) {
  struct Case {
    const char* word;
    std::optional<int32_t> value;
  };
  const Case cases[] = {
      {"0", 0},
      {"-1", -1},
      {"+7", 7},
      {"$FF", 255},
      {"$ff", 255},
      {"$FFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$123456789", std::nullopt},
      {"12a", std::nullopt},
      {"1.5", std::nullopt},
      {"$", std::nullopt},
      {"-", std::nullopt},
      {"-$5", std::nullopt},
      {"$G", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.word), c.value) << c.word;
}

TEST(EntryTest, ParseRealTakesSignDigitsFractionAndExponent) {
  struct Case {
    const char* word;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"2.5", 2.5},          {"-2", -2.0},           {"+0.25", 0.25},       {"1e3", 1000.0},
      {"1.5E-2", 0.015},     {"750.50", 750.5},      {".5", std::nullopt},  {"5.", std::nullopt},
      {"1e", std::nullopt},  {"1e+", std::nullopt},  {"abc", std::nullopt}, {"1e999", std::nullopt},
      {"1,5", std::nullopt}, {"2.5x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseReal(c.word), c.value) << c.word;
}

TEST(EntryTest, NumberEntryPassesOverEmptyLinesAndDropsTheRestOfTheLine) {
  ScriptedConsole console("\r   \r200 150\rnext");
  Screen& screen = console.screen();
  screen.SetWindow(1, 10, 80, 25);
  screen.GotoXY(37, 2);
  screen.SetColor(14);
  EXPECT_EQ(ReadIntegerInRange(console, INT32_MIN, INT32_MAX), 200);
  // The first empty line moved the entry to column 1 of row 3; the blank line to row 4.
  // Window row r is screen row r + 9.
  EXPECT_EQ(screen.TextAt(1, 12, 3), "   ");
  EXPECT_EQ(screen.TextAt(1, 13, 7), "200 150");
  EXPECT_EQ(screen.At(1, 13).color, 14);
  EXPECT_EQ(screen.WhereX(), 1);
  EXPECT_EQ(screen.WhereY(), 5);
  EXPECT_EQ(console.RemainingKeys(), "next");
}

TEST(EntryTest, RealEntryReadsTheFirstWord) {
  ScriptedConsole console("  2.5 more words\r");
  EXPECT_DOUBLE_EQ(ReadReal(console), 2.5);
}

// A refused word is asked for again where the cursor stands after it, with no message; the
// refused words stay on the screen, one per row, until the editor draws its screen again.
TEST(EntryTest, AWordThatIsNoNumberOrOutOfRangeIsAskedForAgain) {
  struct Case {
    const char* keys;
    int32_t lo;
    int32_t hi;
    int32_t value;
    int lines_before;  // lines typed before the one taken, each ending its row
  };
  const Case cases[] = {
      {"300\r-1\r255\r", 0, 255, 255, 2},
      {"7x\rabc 5\r$\r1.5\r5\r", 0, 255, 5, 4},
      {"40000\r-32769\r$FFFF\r-32768\r", -32768, 32767, -32768, 3},
      {"99999999999999999999\r127\r126\r", 0, 126, 126, 2},
      {"\r16\r\r15\r", 0, 15, 15, 3},
  };
  for (const Case& c : cases) {
    ScriptedConsole console(c.keys);
    Screen& screen = console.screen();
    screen.GotoXY(50, 1);
    EXPECT_EQ(ReadIntegerInRange(console, c.lo, c.hi), c.value) << c.keys;
    EXPECT_EQ(console.RemainingKeys(), "") << c.keys;
    EXPECT_EQ(screen.WhereX(), 1) << c.keys;
    EXPECT_EQ(screen.WhereY(), c.lines_before + 2) << c.keys;
  }
  // The refused word and the retry as the screen keeps them.
  ScriptedConsole console("300 posts\r12\r");
  Screen& screen = console.screen();
  screen.GotoXY(56, 2);
  EXPECT_EQ(ReadIntegerInRange(console, 0, 255), 12);
  EXPECT_EQ(screen.TextAt(56, 2, 9), "300 posts");
  EXPECT_EQ(screen.TextAt(1, 3, 3), "12 ");
}

TEST(EntryTest, RealEntryAsksAgainForAWordThatIsNoNumberOrThatItsFieldRefuses) {
  ScriptedConsole console(".5\r" + std::string(300, '9') + "\r1e39\r-7.25\r");
  auto fits = [](double value) { return value > -1e38 && value < 1e38; };
  EXPECT_DOUBLE_EQ(ReadReal(console, fits), -7.25);
  EXPECT_EQ(console.RemainingKeys(), "");
  // A typed line is at most 255 characters: the nines ran on over rows 2 to 5, the rest was not
  // taken.
  EXPECT_EQ(console.screen().TextAt(1, 3, 80), std::string(80, '9'));
  EXPECT_EQ(console.screen().TextAt(1, 5, 16), std::string(15, '9') + " ");
}

// Keys past the field's length are not taken: what the screen shows is what the field gets.
TEST(EntryTest, TextEntryEditsWithBackspaceAndEscAndTakesNoMoreThanItsLength) {
  struct Case {
    const char* keys;
    size_t length;
    const char* text;
    const char* shown;  // the row as left on the screen
  };
  const Case cases[] = {
      {"abcdef\r", 3, "abc", "abc   "},
      {"abcd\bxy\r", 3, "abx", "abx "},
      {"abcd\x1bxyzw\r", 3, "xyz", "xyz "},
      {"ab\bc\r", 13, "ac", "ac  "},
      {"abc\x1bxy\r", 13, "xy", "xy  "},
      {"\b\bz\r", 13, "z", "z"},
      {"\r", 13, "", ""},
  };
  for (const Case& c : cases) {
    ScriptedConsole console(c.keys);
    Screen& screen = console.screen();
    screen.GotoXY(50, 1);
    EXPECT_EQ(ReadText(console, c.length), c.text) << c.keys;
    EXPECT_EQ(screen.TextAt(50, 1, static_cast<int>(std::string(c.shown).size())), c.shown);
    EXPECT_EQ(screen.WhereY(), 2);
  }
}

TEST(EntryTest, BackspaceFollowsAnEchoThatWrappedToTheNextRow) {
  ScriptedConsole console("abcd\b\b\r");
  Screen& screen = console.screen();
  screen.GotoXY(79, 1);
  EXPECT_EQ(ReadLine(console), "ab");
  EXPECT_EQ(screen.TextAt(79, 1, 2), "ab");
  EXPECT_EQ(screen.TextAt(1, 2, 2), "  ");
}

TEST(EntryTest, ChoiceKeyIgnoresUnlistedKeysAndFoldsLowerCase) {
  ScriptedConsole console("1\r\x1bqb");
  Screen& screen = console.screen();
  EXPECT_EQ(ReadChoiceKey(console, 20, 8, "ABCX"), 'B');
  EXPECT_EQ(screen.WhereX(), 20);
  EXPECT_EQ(screen.WhereY(), 8);
  EXPECT_EQ(screen.TextAt(20, 8, 1), " ");  // no echo
}

TEST(EntryTest, EndOfInputWhileWaitingIsReportedNotLooped) {
  ScriptedConsole console("12");
  EXPECT_THROW(ReadIntegerInRange(console, 0, 255), InputEnded);
  ScriptedConsole refused("300\r");
  EXPECT_THROW(ReadIntegerInRange(refused, 0, 255), InputEnded);
  ScriptedConsole choice("zzz");
  EXPECT_THROW(ReadChoiceKey(choice, 1, 1, "AX"), InputEnded);
}

}  // namespace
}  // namespace quorax
