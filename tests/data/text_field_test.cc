/*
 * Checks text kept as a length byte followed by characters, first through the free functions that
 * work on raw bytes, then through FixedText, which holds the length byte and characters together.
 * Both cut text to the capacity and leave the bytes behind a shorter text as they were, so a field
 * can be decoded, changed and encoded without disturbing its leftovers.
 */
#include "data/text_field.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace quorax {
namespace {

TEST(TextFieldTest, ReadTakesTheLengthByteCutToTheCapacity) {
  struct Case {
    uint8_t length;
    std::string expected;
  };
  const Case cases[] = {{0, ""}, {3, "ABC"}, {5, "ABCDE"}, {6, "ABCDE"}, {255, "ABCDE"}};
  for (const Case& c : cases) {
    // Holds one character more than the capacity of 5: lengths 6 and 255 would bring in the F if
    // they were not cut.
    std::array<uint8_t, 7> field = {c.length, 'A', 'B', 'C', 'D', 'E', 'F'};
    EXPECT_EQ(ReadTextField(field.data(), 5), c.expected) << "length byte " << int{c.length};
  }
}

TEST(TextFieldTest, StoreWritesOnlyTheLengthAndTheCharactersKept) {
  std::array<uint8_t, 7> field;
  // The filler makes stray writes visible: the last byte lies past the capacity and has to stay
  // 0xEE.
  field.fill(0xEE);
  StoreTextField(field.data(), 5, "ABCDEFGH");
  EXPECT_EQ(field, (std::array<uint8_t, 7>{5, 'A', 'B', 'C', 'D', 'E', 0xEE}));

  StoreTextField(field.data(), 5, "xy");
  EXPECT_EQ(field, (std::array<uint8_t, 7>{2, 'x', 'y', 'C', 'D', 'E', 0xEE}));
  EXPECT_EQ(ReadTextField(field.data(), 5), "xy");

  StoreTextField(field.data(), 5, "");
  EXPECT_EQ(field[0], 0);
  // Storing empty text changes the length byte alone, so the x of the former "xy" remains.
  EXPECT_EQ(field[1], 'x');
}

TEST(TextFieldTest, CodePage437BytesPassThrough) {
  std::array<uint8_t, 4> field{};
  StoreTextField(field.data(), 3, "\xC9\xCD\xBB");
  EXPECT_EQ(field, (std::array<uint8_t, 4>{3, 0xC9, 0xCD, 0xBB}));
  EXPECT_EQ(ReadTextField(field.data(), 3), "\xC9\xCD\xBB");
}

TEST(FixedTextTest, KeepsLeftoversThroughDecodeSetAndEncode) {
  const std::array<uint8_t, 6> stored = {2, 'O', 'K', 'l', 'd', 0x7F};
  FixedText<5> text;
  text.DecodeFrom(stored.data());
  EXPECT_EQ(text.str(), "OK");

  std::array<uint8_t, 6> out{};
  text.EncodeTo(out.data());
  EXPECT_EQ(out, stored);

  // The N replaces the O and the length drops to 1; K and the three leftover bytes come from the
  // decoded field.
  text.Set("N");
  text.EncodeTo(out.data());
  EXPECT_EQ(out, (std::array<uint8_t, 6>{1, 'N', 'K', 'l', 'd', 0x7F}));
}

TEST(FixedTextTest, ConstructedTextIsCutAndZeroPadded) {
  FixedText<4> text("QUORAX");
  EXPECT_EQ(text.str(), "QUOR");
  EXPECT_EQ(text.bytes(), (std::array<uint8_t, 5>{4, 'Q', 'U', 'O', 'R'}));
  // Constructed text has no earlier bytes to keep, so the unused places are zero.
  EXPECT_EQ(FixedText<4>("AB").bytes(), (std::array<uint8_t, 5>{2, 'A', 'B', 0, 0}));
}

}  // namespace
}  // namespace quorax

namespace quorax {
namespace {

TEST(FixedTextTest, HoldsComparesTheTextAsReadExactly) {
  struct Case {
    uint8_t length;  // the length byte as stored
    const char* text;
    bool holds;
  };
  const Case cases[] = {
      {3, "ABC", true},   {3, "ABCD", false}, {3, "abc", false},
      {5, "ABCDE", true}, {9, "ABCDE", true},  // a length byte past the capacity reads as it
      {0, "", true},      {0, "A", false},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 6> bytes = {c.length, 'A', 'B', 'C', 'D', 'E'};
    FixedText<5> text;
    text.DecodeFrom(bytes.data());
    EXPECT_EQ(text.Holds(c.text), c.holds) << int{c.length} << " " << c.text;
    // Ties Holds to str(), so an oversized length such as 9 is cut to 5 by both.
    EXPECT_EQ(text.Holds(c.text), text.str() == c.text);
  }
}

}  // namespace
}  // namespace quorax
