#include "lists/list_template.h"

#include <gtest/gtest.h>

#include <string>

#include "lists/ansi_color_state.h"
#include "lists/list_settings.h"

namespace quorax {
namespace {

ShownList TwoPlaces() {
  ShownList list;
  list.title = "The Best Posters";
  list.date = "1/2/27";
  list.users = 12345678;  // more digits than @USERS@ has columns
  list.days = 3;
  list.places = {{1, true, "VELVET WIZARD", 3780, "Grand Master"}, {2, false, "Nobody Yet", 0, ""}};
  return list;
}

TEST(ListTemplateTest, FieldsTakeTheColumnsOfTheirOwnText) {
  const ListTemplate art =
      ParseListTemplate("T.TPL",
                        "@TITLE@ @DATE@ @USERS@ @DAYS@ x@@y\r\n"
                        "@PLACE01@|@NAME01@|@RANK01_____@|@COUNT01@\r\n"
                        "@PLACE02@|@NAME02_______@|@RANK02@|@COUNT02@\x1a@junk");
  ASSERT_EQ(art.fields.size(), 12u);
  EXPECT_EQ(art.highest_place, 2);
  EXPECT_EQ(art.tail, "\x1a@junk");
  EXPECT_EQ(FillPlainTemplate(art, TwoPlaces()).bytes,
            "The Bes 1/2/27 *******      3 x@y\r\n"
            "        1|VELVET W|Grand Master |     3780\r\n"
            "        2|Nobody Yet     |        |         \r\n");
  const ListFile ansi = FillAnsiTemplate(art, TwoPlaces());
  ASSERT_EQ(ansi.date_spans.size(), 1u);
  EXPECT_EQ(ansi.bytes.substr(ansi.date_spans[0].first, ansi.date_spans[0].second), "1/2/27");
}

// Art drawn with cursor positions, as an ANSI editor saves it, keeps its shape in the plain form.
TEST(ListTemplateTest, ThePlainFormCarriesOutTheArtsCursorMoves) {
  // A run of 85 characters wraps at the 80th column, as on the screen.
  const ListTemplate art =
      ParseListTemplate("T.TPL",
                        "\x1b[2J\x1b[3;5H\x1b[1;33m@NAME01@\x1b[1;1H\xDC\xDC\x1b[2B\x1b[2D*\x1b[s"
                        "\x1b[1;70H@DATE____@\x1b[u+\x1b[4;1H" +
                            std::string(85, '=') + "end");
  const ListFile plain = FillPlainTemplate(art, TwoPlaces());
  EXPECT_EQ(plain.bytes, "\xDC\xDC" + std::string(67, ' ') + "1/2/27    \r\n\r\n*+  VELVET W\r\n" +
                             std::string(80, '=') + "\r\n=====end\r\n");
  ASSERT_EQ(plain.date_spans.size(), 1u);
  EXPECT_EQ(plain.bytes.substr(plain.date_spans[0].first, 6), "1/2/27");
}

// A caller's name makes no Renegade code with the art in the plain form, whether it meets the art
// in the template's bytes or only on the screen, where a CR or a cursor move sets art beside it.
TEST(ListTemplateTest, ANameMakesNoCodeWithTheArtItMeetsOnTheScreen) {
  struct Case {
    std::string art;
    std::string name;
    std::string plain;
  };
  const Case cases[] = {
      // the art's "|" right before the field: the name moves a column on
      {"|@NAME01@", "12", "| 12     \r\n"},
      // a CR, then the art's "|" over the name's first column
      {"@NAME01@\r|", "123", "| 3     \r\n"},
      // a move back puts the art's "%" in the name
      {"@NAME01@\x1b[8D%", "xSN", "% N     \r\n"},
      // the name's "^" at the field's end, then art drawn after it by a cursor move
      {"@NAME01@\x1b[1;9H1", "abcdefg^", "abcdefg 1\r\n"},
  };
  for (const Case& c : cases) {
    ShownList list = TwoPlaces();
    list.places[0].name = c.name;
    const ListTemplate art = ParseListTemplate("T.TPL", c.art);
    EXPECT_EQ(FillPlainTemplate(art, list).bytes, c.plain) << c.art;
  }
}

TEST(ListTemplateTest, AnAtThatBeginsNoFieldIsRefusedWithItsLineAndColumn) {
  struct Case {
    std::string art;
    std::string message;
  };
  const Case cases[] = {
      {"ok\r\nsysop@board\r\n", "T.TPL:2:6: an @ that begins no field"},
      {"\x1b[1;33m@NAME1@", "T.TPL:1:8: unknown field \"@NAME1@\""},
      {"@NAME00@", "T.TPL:1:1: unknown field \"@NAME00@\""},
      {"@name01@", "T.TPL:1:1: unknown field \"@name01@\""},
      {"@TITLE01@", "T.TPL:1:1: unknown field \"@TITLE01@\""},
      {"@NAME01\r\n@", "T.TPL:1:1: an @ that begins no field"},
  };
  for (const Case& c : cases) {
    try {
      ParseListTemplate("T.TPL", c.art);
      ADD_FAILURE() << "taken: " << c.art;
    } catch (const ListSettingsError& error) {
      EXPECT_TRUE(std::string(error.what()).starts_with(c.message)) << error.what();
    }
  }
}

TEST(ListTemplateTest, TheColourInForceFollowsSgrAndRenegadesColourCodes) {
  AnsiColorState state;
  EXPECT_EQ(state.Sgr(), "\x1b[0;37;40m");
  state.Follow("\x1b[1;33;44mtext");
  EXPECT_EQ(state.Sgr(), "\x1b[0;1;33;44m");
  state.Follow("|04red on blue");
  EXPECT_EQ(state.Sgr(), "\x1b[0;31;44m");
  state.Follow("\x1b[0m\x1b[5m");
  EXPECT_EQ(state.Sgr(), "\x1b[0;5;37;40m");
  // A parameter far longer than any SGR's counts for nothing.
  state.Follow("\x1b[99999999999999999999m");
  EXPECT_EQ(state.Sgr(), "\x1b[0;5;37;40m");
}

}  // namespace
}  // namespace quorax
