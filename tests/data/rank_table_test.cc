/*
 * Tests the 48-byte rank record and the sort that orders a rank table from most to fewest points.
 * Record tests compare encoded bytes and decoded fields. Sort tests fill slots from 1 upwards,
 * pass the count by reference and check the order, the new count and the slots outside it. A rank
 * needing zero points ends the counted part of the table.
 */
#include "data/rank_table.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace quorax {
namespace {

using ::quorax::testing::Hex;

// Fields other than name and points keep the values of a default-constructed record.
RankRecord Rank(const std::string& name, int16_t points) {
  RankRecord rank;
  rank.name.Set(name);
  rank.points_needed = points;
  return rank;
}

std::string Bytes(const RankRecord& rank) {
  std::array<uint8_t, RankRecord::kSize> bytes = rank.Encode();
  return std::string(bytes.begin(), bytes.end());
}

TEST(RankRecordTest, DefaultRankImage) {
  // A length byte, 12 characters and 24 zeros make the 37-byte name field. Then come 1 point as a
  // word, two levels of 50 (0x32), and seven empty flag bytes.
  const std::string expected =
      Hex("0C") + "Basic Access" + std::string(24, '\0') + Hex("01 00 32 32 00 00 00 00 00 00 00");
  ASSERT_EQ(expected.size(), RankRecord::kSize);
  EXPECT_EQ(Bytes(RankRecord::Default()), expected);
}

TEST(RankRecordTest, FieldsDecodeFromTheirOffsetsAndRoundTrip) {
  // "Elite" with leftovers of a longer name behind it.
  std::string image =
      Hex("05") + "EliteXYZ" + std::string(28, '\x7E') + Hex("FD FF 64 65 02 00 00 04 01 02 80");
  ASSERT_EQ(image.size(), RankRecord::kSize);
  std::array<uint8_t, RankRecord::kSize> raw;
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(image[i]);

  // FD FF is -3 as a signed word. 02 00 00 04 sets bits 1 and 26, which are A and Z, and 01 02 80
  // sets L, M and 4.
  RankRecord rank = RankRecord::Decode(raw);
  EXPECT_EQ(rank.name.str(), "Elite");
  EXPECT_EQ(rank.points_needed, -3);
  EXPECT_EQ(rank.sl, 100);
  EXPECT_EQ(rank.dsl, 101);
  EXPECT_EQ(AccessLetters(rank.access_flags), "AZ");
  EXPECT_EQ(StatusLetters(rank.status_flags), "LM4");
  EXPECT_EQ(rank.Encode(), raw);
}

struct SortCase {
  const char* label;
  std::vector<RankRecord> slots;  // slots 1, 2, ...
  int rank_count;
  std::vector<std::string> expected_names;  // slots 1, 2, ... afterwards
  int expected_count;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SortCase& c, std::ostream* os) { *os << c.label; }

class SortRanksCaseTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortRanksCaseTest, OrdersHighestFirstAndCutsAtZero) {
  const SortCase& c = GetParam();
  RankTable table;
  // Slots count from 1, so vector index 0 goes to slot 1.
  for (size_t i = 0; i < c.slots.size(); ++i) table[static_cast<int>(i + 1)] = c.slots[i];
  uint8_t rank_count = static_cast<uint8_t>(c.rank_count);

  SortRanks(table, rank_count);

  EXPECT_EQ(rank_count, c.expected_count);
  std::vector<std::string> names;
  for (size_t i = 1; i <= c.slots.size(); ++i)
    names.push_back(table[static_cast<int>(i)].name.str());
  EXPECT_EQ(names, c.expected_names);
  // Slot 0 is outside the ranking and must stay empty whatever the sort does.
  EXPECT_EQ(table[0], RankRecord{});
}

// The sort is stable and signed, and the count then stops before the first zero. With 5, -3 and 0
// the order becomes 5, 0, -3 and the count 1, so the negative rank falls out too; without a zero
// it stays counted. Records cut off this way remain in their slots.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortRanksCaseTest,
    ::testing::Values(
        SortCase{"ZeroIsCutOff",
                 {Rank("10", 10), Rank("50A", 50), Rank("50B", 50), Rank("0", 0), Rank("30", 30)},
                 5,
                 {"50A", "50B", "30", "10", "0"},
                 4},
        SortCase{"AllZero", {Rank("a", 0), Rank("b", 0), Rank("c", 0)}, 3, {"a", "b", "c"}, 0},
        SortCase{"NegativeStaysWithoutZero", {Rank("5", 5), Rank("-3", -3)}, 2, {"5", "-3"}, 2},
        SortCase{"NegativeBehindAddedZero",
                 {Rank("5", 5), Rank("-3", -3), Rank("0", 0)},
                 3,
                 {"5", "0", "-3"},
                 1},
        SortCase{"SignedCompare", {Rank("-1", -1), Rank("1", 1)}, 2, {"1", "-1"}, 2},
        SortCase{"EqualsKeepTheirOrder",
                 {Rank("7a", 7), Rank("9a", 9), Rank("7b", 7), Rank("9b", 9), Rank("7c", 7)},
                 5,
                 {"9a", "9b", "7a", "7b", "7c"},
                 5},
        SortCase{"SlotsAfterTheCountStayPut",
                 {Rank("1", 1), Rank("2", 2), Rank("99", 99)},
                 2,
                 {"2", "1", "99"},
                 2},
        SortCase{"EmptyTable", {Rank("5", 5)}, 0, {"5"}, 0},
        SortCase{"OneZeroRank", {Rank("0", 0)}, 1, {"0"}, 0}),
    [](const ::testing::TestParamInfo<SortCase>& param_info) {
      // Labels become parts of test names, so they must be unique and free of spaces and
      // punctuation.
      return std::string(param_info.param.label);
    });

TEST(SortRanksTest, SwapsWholeRecords) {
  RankTable table;
  // The two ranks differ in levels and flags as well as name and points, so a swap that forgot a
  // field would fail the comparison.
  RankRecord low = Rank("Low", 1);
  low.sl = 10;
  low.access_flags.Add('A');
  RankRecord high = Rank("High", 2);
  high.dsl = 20;
  ToggleStatusFlags(high.status_flags, "4");
  table[1] = low;
  table[2] = high;
  uint8_t rank_count = 2;
  SortRanks(table, rank_count);
  EXPECT_EQ(table[1], high);
  EXPECT_EQ(table[2], low);
}

}  // namespace
}  // namespace quorax
