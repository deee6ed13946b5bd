/*
 * Checks that text holding Renegade's codes is shown with each code broken up behind its first
 * character: by an escape sequence in ANSI text, by a blank in a plain cell of fixed width.
 * TextEnd decides whether an unfinished code at the very end is broken up too. The last test
 * covers the helpers that measure a code at a position and spot one split between two pieces of
 * text.
 */
#include "lists/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quorax {
namespace {

constexpr char kSgr[] = "\x1b[1;35m";

TEST(ShownTextTest, AnEscapeSequenceFollowsEachCharacterThatBeginsACode) {
  struct Case {
    std::string text;
    TextEnd end;
    std::string shown;
  };
  // In "||12%%cl" only the second bar is followed by two digits, so the first one gets no
  // sequence. The percent signs work the same way, and small letters count as a code.
  const Case cases[] = {
      {"PLAIN NAME", TextEnd::kClosed, "PLAIN NAME"},
      {"A|B ^X %1 |1A", TextEnd::kClosed, "A|B ^X %1 |1A"},  // no code: left as stored
      {"BOB|12MAR%SLEY", TextEnd::kClosed, "BOB|" + std::string(kSgr) + "12MAR%" + kSgr + "SLEY"},
      {"CAROL^4KING", TextEnd::kClosed, "CAROL^" + std::string(kSgr) + "4KING"},
      {"||12%%cl", TextEnd::kClosed, "||" + std::string(kSgr) + "12%%" + kSgr + "cl"},
      {"A\x1b[2J", TextEnd::kClosed, "A?[2J"},
      {"END|1", TextEnd::kClosed, "END|1"},
      {"END|1", TextEnd::kOpen, "END|" + std::string(kSgr) + "1"},
      {"END%", TextEnd::kOpen, "END%" + std::string(kSgr)},
      {"END^", TextEnd::kOpen, "END^" + std::string(kSgr)},
      {"END%1", TextEnd::kOpen, "END%1"},
  };
  for (const Case& c : cases) EXPECT_EQ(AnsiShownText(c.text, kSgr, c.end), c.shown) << c.text;
}

TEST(ShownTextTest, APlainCellTakesABlankAfterEachCharacterThatBeginsACode) {
  struct Case {
    std::string text;
    size_t width;
    TextEnd end;
    std::string shown;
  };
  // The added blank counts towards the width: "CAROL^4KING" has 11 characters, so in 11 columns
  // its G is lost. With an open end the cell may not finish in a code's beginning, so "ABC|12" in
  // 4 columns gives "ABC " and not "ABC|".
  const Case cases[] = {
      {"BOB|12MAR%SLEY", 20, TextEnd::kClosed, "BOB| 12MAR% SLEY    "},
      {"CAROL^4KING", 11, TextEnd::kClosed, "CAROL^ 4KIN"},
      {"ABC|12", 4, TextEnd::kClosed, "ABC|"},
      {"ABC|12", 4, TextEnd::kOpen, "ABC "},
      {"AB|1", 4, TextEnd::kOpen, "AB  "},
      {"AB%|", 4, TextEnd::kOpen, "AB  "},
      {"AB%x", 3, TextEnd::kOpen, "AB "},
      {"A|B", 3, TextEnd::kOpen, "A|B"},
      {"", 2, TextEnd::kOpen, "  "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlainShownCell(c.text, c.width, c.end), c.shown) << c.text << " in " << c.width;
  }
}

TEST(ShownTextTest, CodesAndTheirBeginnings) {
  EXPECT_EQ(RenegadeCodeLength("|12", 0), 3u);
  EXPECT_EQ(RenegadeCodeLength("^4", 0), 2u);
  EXPECT_EQ(RenegadeCodeLength("%PA", 0), 3u);
  EXPECT_EQ(RenegadeCodeLength("%P1", 0), 0u);
  EXPECT_EQ(RenegadeCodeLength("|1", 0), 0u);
  for (const char* text : {"A|", "A|1", "^", "%", "%S"}) EXPECT_TRUE(EndsInCodeBeginning(text));
  for (const char* text : {"", "A", "|12", "%SL", "^4", "%1", "|A"}) {
    EXPECT_FALSE(EndsInCodeBeginning(text)) << text;
  }
  EXPECT_TRUE(CompletesCode("art|", "12/31/26"));
  EXPECT_TRUE(CompletesCode("art|1", "2"));
  EXPECT_TRUE(CompletesCode("%", "SL"));
  EXPECT_FALSE(CompletesCode("art|", "BOB"));
  // The first piece already holds its whole code, so nothing is left to complete.
  EXPECT_FALSE(CompletesCode("|12", "34"));
  EXPECT_FALSE(CompletesCode("", "|12"));
}

}  // namespace
}  // namespace quorax
