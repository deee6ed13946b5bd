/*
 * Covers the two flag sets, four bytes of access flags and three of status flags, through adding,
 * toggling, set algebra and conversion to letters. The small builders at the top make sets from
 * letters or raw bytes, and the tests compare results as bytes or as letters. A theme throughout
 * is that some bits have no letter: letter operations must leave them alone, while decoding,
 * encoding and set algebra must carry them along.
 */
#include "data/flag_sets.h"

#include <gtest/gtest.h>

#include <string>

#include "data/endian.h"

namespace quorax {
namespace {

AccessFlagSet Access(std::string_view letters) {
  AccessFlagSet set;
  for (char c : letters) set.Add(c);
  return set;
}

// Builds by toggling from an empty set, so a letter given twice would cancel itself out.
StatusFlagSet Status(std::string_view letters) {
  StatusFlagSet set;
  ToggleStatusFlags(set, letters);
  return set;
}

StatusFlagSet StatusBytes(uint8_t b0, uint8_t b1, uint8_t b2) {
  StatusFlagSet set;
  set.bytes = {b0, b1, b2};
  return set;
}

// Bits 10 to 19, which carry no letter.
const StatusFlagSet kUnlettered = StatusBytes(0x00, 0xFC, 0x0F);
// Bits 0 to 9 and 20 to 23, fourteen flags in total; together with kUnlettered this fills the
// three bytes without overlap.
const StatusFlagSet kAllLettered = StatusBytes(0xFF, 0x03, 0xF0);

TEST(FlagSetsTest, AccessLetterIsBitCodeMinus64) {
  for (char c = 'A'; c <= 'Z'; ++c) {
    AccessFlagSet set = Access(std::string(1, c));
    // The code of A is 65, so A is bit 1 and bit 0 stays free; Z is bit 26, which is 0x04 in the
    // fourth byte.
    EXPECT_EQ(LoadU32(set.bytes.data()), uint32_t{1} << (c - 64)) << c;
    EXPECT_TRUE(set.Has(c));
    set.Remove(c);
    EXPECT_TRUE(set.IsEmpty()) << c;
  }
  EXPECT_EQ(Access("A").bytes, (std::array<uint8_t, 4>{0x02, 0x00, 0x00, 0x00}));
  EXPECT_EQ(Access("Z").bytes, (std::array<uint8_t, 4>{0x00, 0x00, 0x00, 0x04}));
}

TEST(FlagSetsTest, StatusLettersSitAtTheirBits) {
  struct Case {
    const char* letters;
    std::array<uint8_t, 3> bytes;
  };
  // L is bit 0, M bit 9 and 4 bit 23, hence 01 02 80. CVUAP sets bits 1, 2, 3, 4 and 6, which add
  // up to 0x5E.
  const Case cases[] = {
      {"LM4", {0x01, 0x02, 0x80}}, {"E", {0x80, 0x00, 0x00}}, {"K", {0x00, 0x01, 0x00}},
      {"*", {0x20, 0x00, 0x00}},   {"1", {0x00, 0x00, 0x10}}, {"CVUAP", {0x5E, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    StatusFlagSet set = Status(c.letters);
    EXPECT_EQ(set.bytes, c.bytes) << c.letters;
    for (char letter : std::string_view(c.letters)) EXPECT_TRUE(set.Has(letter)) << letter;
  }
}

TEST(FlagSetsTest, BytesRoundTripThroughDecodeAndEncode) {
  const uint8_t raw[4] = {0xFF, 0x12, 0x34, 0xF8};  // unlettered places set too
  uint8_t out[4] = {};
  AccessFlagSet::FromBytes(raw).EncodeTo(out);
  EXPECT_EQ(std::string(out, out + 4), std::string(raw, raw + 4));
  StatusFlagSet::FromBytes(raw).EncodeTo(out);
  // The status set writes three bytes, so the fourth still comes from the access set and is left
  // out of the comparison.
  EXPECT_EQ(std::string(out, out + 3), std::string(raw, raw + 3));
}

TEST(FlagSetsTest, NonLettersAreNeverInASet) {
  AccessFlagSet all_access;
  all_access.bytes = {0xFF, 0xFF, 0xFF, 0xFF};
  // With each bit set, a false answer must come from the character itself. By the code-minus-64
  // rule @ would land on bit 0 and [ on bit 27. Has does not fold case, unlike the toggle
  // functions.
  for (char c : std::string_view("@[a1")) EXPECT_FALSE(all_access.Has(c)) << c;
  StatusFlagSet all_status = StatusBytes(0xFF, 0xFF, 0xFF);
  for (char c : std::string_view("l5BX")) EXPECT_FALSE(all_status.Has(c)) << c;
}

TEST(FlagSetsTest, ToggleStatusFlags) {
  struct Case {
    std::string start;
    std::string text;
    std::string expected;
  };
  // Characters are applied one after another. In the last case c and v switch off C and V, and 2
  // switches on 2, so LCVU becomes LU2.
  const Case cases[] = {
      {"LM", "", "LM"},        // empty text
      {"", "ll", ""},          // twice flips back
      {"L", "ll", "L"},        //
      {"", "l", "L"},          // lower case folds
      {"L", "L", ""},          // removes
      {"", "a", "A"},          // status A, bit 4
      {"C", "50x-", "C"},      // names no flag
      {"", "k*m4", "*KM4"},    // letters and digits
      {"LCVU", "cv2", "LU2"},  //
  };
  for (const Case& c : cases) {
    StatusFlagSet set = Status(c.start);
    ToggleStatusFlags(set, c.text);
    EXPECT_EQ(StatusLetters(set), c.expected) << '"' << c.start << "\" + \"" << c.text << '"';
  }
  StatusFlagSet a;
  ToggleStatusFlags(a, "a");
  EXPECT_EQ(a.bytes, (std::array<uint8_t, 3>{0x10, 0x00, 0x00}));
}

TEST(FlagSetsTest, ToggleStatusFlagsLeavesUnletteredBitsAlone) {
  StatusFlagSet set = kUnlettered;
  ToggleStatusFlags(set, "LCVUA*PEKM1234");
  EXPECT_EQ(set, Union(kUnlettered, kAllLettered));
  // The same letters a second time undo the first pass, which shows that no other bit moved.
  ToggleStatusFlags(set, "LCVUA*PEKM1234");
  EXPECT_EQ(set, kUnlettered);
}

TEST(FlagSetsTest, ToggleAccessFlags) {
  struct Case {
    std::string start;
    std::string text;
    std::string expected;
  };
  // In the last case A is added, n is folded and added as N, and m removes the M that was there,
  // leaving AN.
  const Case cases[] = {
      {"AQ", "", "AQ"},    // empty text
      {"", "zz", ""},      // twice flips back
      {"Z", "zz", "Z"},    //
      {"", "b2?", "B"},    // adds B, nothing else
      {"BC", "b2?", "C"},  // removes B, nothing else
      {"", "@[`{", ""},    // neighbours of the letter ranges
      {"M", "Anm", "AN"},  //
  };
  for (const Case& c : cases) {
    AccessFlagSet set = Access(c.start);
    ToggleAccessFlags(set, c.text);
    EXPECT_EQ(AccessLetters(set), c.expected) << '"' << c.start << "\" + \"" << c.text << '"';
  }
  AccessFlagSet set;
  ToggleAccessFlags(set, "@[");
  EXPECT_TRUE(set.IsEmpty());  // bit 0 and bit 27 stay clear
}

TEST(FlagSetsTest, AddMissingStatusFlags) {
  struct Case {
    StatusFlagSet start;
    StatusFlagSet rank;
    StatusFlagSet expected;
  };
  // The function adds the lettered flags that the rank lacks. In the fourth case the rank lacks
  // just M, so M joins the unlettered bits already in the set.
  const Case cases[] = {
      {StatusFlagSet{}, kAllLettered, StatusFlagSet{}},  // rank has all fourteen
      {StatusFlagSet{}, StatusFlagSet{}, kAllLettered},  // rank has none
      {StatusFlagSet{}, kUnlettered, kAllLettered},      // bits 10-19 play no part
      {kUnlettered, Status("LCVUA*PEK1234"), Union(kUnlettered, Status("M"))},
      {Status("L"), Status("L"), kAllLettered},  // nothing is removed
  };
  for (const Case& c : cases) {
    StatusFlagSet set = c.start;
    AddMissingStatusFlags(set, c.rank);
    EXPECT_EQ(set, c.expected) << "rank " << StatusLetters(c.rank);
  }
}

// The ranking pass gives a user exactly the rank's lettered flags and keeps Renegade's own bits.
TEST(FlagSetsTest, RankFlagsReplaceTheLetteredFlagsOnly) {
  StatusFlagSet user = Union(Status("LCE3"), StatusBytes(0x00, 0x04, 0x08));
  StatusFlagSet rank = Status("CK4");
  StatusFlagSet missing;
  AddMissingStatusFlags(missing, rank);
  // The union holds L, C, E, K, 3 and 4 plus the unlettered bits. Subtracting the letters missing
  // from the rank leaves C, K and 4, and the unlettered bits survive because they are never in the
  // missing set.
  StatusFlagSet result = Difference(Union(user, rank), missing);
  EXPECT_EQ(result, Union(rank, StatusBytes(0x00, 0x04, 0x08)));
}

TEST(FlagSetsTest, SetAlgebraCarriesUnletteredPlaces) {
  AccessFlagSet a;
  a.bytes = {0x01 | 0x02, 0x00, 0x00, 0xF8};  // '@' place, A, and the five places after Z
  AccessFlagSet b = Access("AB");
  // 0x03 joined with A and B (0x06) gives 0x07; taking A and B away again leaves 0x01. B was not
  // in the first set, so removing it has no effect.
  EXPECT_EQ(Union(a, b).bytes, (std::array<uint8_t, 4>{0x07, 0x00, 0x00, 0xF8}));
  EXPECT_EQ(Difference(a, b).bytes, (std::array<uint8_t, 4>{0x01, 0x00, 0x00, 0xF8}));
  EXPECT_EQ(Difference(Access("ABZ"), Access("BY")), Access("AZ"));

  StatusFlagSet s = Union(Status("L4"), kUnlettered);
  EXPECT_EQ(Difference(s, Status("4K")), Union(Status("L"), kUnlettered));
  EXPECT_EQ(Union(Status("L"), Status("M")), Status("LM"));
}

TEST(FlagSetsTest, ContainsAllAndIsEmpty) {
  // An empty requirement is met by any set, even an empty one.
  EXPECT_TRUE(ContainsAll(AccessFlagSet{}, AccessFlagSet{}));
  EXPECT_TRUE(ContainsAll(Access("AB"), AccessFlagSet{}));
  EXPECT_TRUE(ContainsAll(Access("ABZ"), Access("AZ")));
  EXPECT_FALSE(ContainsAll(Access("A"), Access("AZ")));
  EXPECT_FALSE(ContainsAll(AccessFlagSet{}, Access("Z")));

  EXPECT_TRUE(ContainsAll(Status("LM"), StatusFlagSet{}));
  EXPECT_TRUE(ContainsAll(Status("LM4"), Status("4M")));
  EXPECT_FALSE(ContainsAll(Status("LM"), Status("L4")));

  EXPECT_TRUE(AccessFlagSet{}.IsEmpty());
  EXPECT_FALSE(Access("Z").IsEmpty());
  EXPECT_TRUE(StatusFlagSet{}.IsEmpty());
  EXPECT_FALSE(StatusBytes(0, 0x04, 0).IsEmpty());  // an unlettered bit still counts
}

TEST(FlagSetsTest, LettersInTableOrder) {
  // Output follows the fixed table order, not the order in which letters were added.
  EXPECT_EQ(AccessLetters(Access("ZMA")), "AMZ");
  EXPECT_EQ(AccessLetters(AccessFlagSet{}), "");
  EXPECT_EQ(StatusLetters(Status("4*L")), "L*4");
  EXPECT_EQ(StatusLetters(kAllLettered), "LCVUA*PEKM1234");
  EXPECT_EQ(StatusLetters(kUnlettered), "");
}

}  // namespace
}  // namespace quorax
