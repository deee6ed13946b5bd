#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace quorax {
namespace {

TEST(Cp437Test, BytesShowAsThePcGlyphs) {
  struct Case {
    uint8_t byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x0D, U'\u266A'}, {0x1B, U'\u2190'},
      {0x1F, U'\u25BC'}, {'A', U'A'},       {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x9E, U'\u20A7'},
      {0xB0, U'\u2591'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'},
      {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.glyph) << "byte " << int(c.byte);
  }
}

TEST(Cp437Test, EveryPrintableByteComesBackFromItsGlyph) {
  // Starts at 0x20 because glyphs of control bytes do not convert back. The counter is an int, as
  // a uint8_t would wrap after 0xFF and loop forever.
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(byte))), byte) << byte;
  }
}

TEST(Cp437Test, CharactersWithoutAByteBecomeQuestionMarks) {
  // The glyphs of the control bytes too: typing a smiley never produces a control key.
  for (char32_t code_point : {U'\u20AC', U'\u4E2D', U'\U0001F600', U'\u263A', U'\u266A', U'\u2190',
                              U'\u00B6', U'\r', U'\u007F'}) {
    // U+2190 is the glyph of 0x1B, so mapping it back would turn a typed arrow into Esc.
    EXPECT_EQ(UnicodeToCp437(code_point), '?') << std::hex << uint32_t(code_point);
  }
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 0xE1);  // beta, as the PC font draws the sharp s
}

TEST(Cp437Test, TextTurnsIntoUtf8) {
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB Ok \x01\x82"), "\u2554\u2550\u2557 Ok \u263A\u00E9");
  std::string out;
  // One character for each UTF-8 length, from one byte to four.
  for (char32_t code_point : {U'A', U'\u00E9', U'\u2554', U'\U0001F600'}) {
    AppendUtf8(out, code_point);
  }
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x95\x94\xF0\x9F\x98\x80");
}

// Valid UTF-8 is converted, with a question mark for a character the code page lacks. Bytes that
// form no valid sequence pass through: C3 before a space, the overlong C0 80 and E2 95 cut off by
// the end.
TEST(Cp437Test, HostNamesTurnIntoCodePage437KeepingBytesOfNoCharacter) {
  EXPECT_EQ(HostNameToCp437("/home/j\u00F6rg/\u2554\u4E2D/"), "/home/j\x94rg/\xC9?/");
  // A raw code page 437 name (0x82, 0x94) and broken or overlong sequences stay as they are.
  EXPECT_EQ(HostNameToCp437("TOP\x82\x94\xC3 \xC0\x80\xE2\x95"),
            "TOP\x82\x94\xC3 \xC0\x80\xE2\x95");
}

TEST(Cp437Test, SevenBitStandInsKeepLettersAndBoxPieces) {
  std::string text;
  for (char c : std::string("Jos\x82 M\x81ller \x80\xA4 \xC9\xCD\xBB\xBA\xB3\xC4 \xE1\xF8\xFF!")) {
    text += Cp437ToAscii(static_cast<uint8_t>(c));
  }
  EXPECT_EQ(text, "Jose Muller Cn +-+||- s? !");
  for (int byte = 0; byte <= 0xFF; ++byte) {
    // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
    // pass the comparison.
    EXPECT_LT(static_cast<unsigned char>(Cp437ToAscii(static_cast<uint8_t>(byte))), 0x80) << byte;
  }
}

TEST(Cp437Test, CapitalsChangeTheLettersAToZOnly) {
  // 0x82 e-acute and 0x81 u-umlaut keep their case, as in Renegade's own upper case.
  EXPECT_EQ(InCapitals("Jos\x82 m\x81ller {az}`@[AZ]"), "JOS\x82 M\x81LLER {AZ}`@[AZ]");
  EXPECT_TRUE(SameInCapitals("Co Sysop", "CO SYSOP"));
  EXPECT_TRUE(SameInCapitals(".asc", ".ASC"));
  EXPECT_FALSE(SameInCapitals("Jos\x82", "JOS\x90"));  // 0x90 is E-acute
  EXPECT_FALSE(SameInCapitals("BOB", "BOBBY"));
}

TEST(Cp437Test, LogTextIsUtf8WithoutControlBytes) {
  using std::string_literals::operator""s;
  // The s suffix keeps the zero byte inside the string; a plain literal would end there. With Esc
  // replaced, the colour sequence is left as harmless text.
  EXPECT_EQ(Cp437ToLogText("J\x94rg \xC9\xCD\x1b[31m\x07\x7F\x00 x"s),
            "J\u00F6rg \u2554\u2550?[31m??? x");
}

}  // namespace
}  // namespace quorax
