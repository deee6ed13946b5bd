/*
 * Tests LoadRankTable by putting a rank file in the fixture's folder, running the load and
 * checking what it leaves behind. The file contents come from encoded RankRecords, so the expected
 * table entries and the bytes on disk are built by the same helpers. Results show up in three
 * places: the count in the config record passed in, the slots of the state's rank table, and the
 * screen. Where a test must prove that a slot was not written, it marks the table before the load.
 */
#include "setup/rank_table_load.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "data/config_record.h"
#include "data/edition.h"
#include "data/rank_table.h"
#include "data/state.h"
#include "platform/environment.h"
#include "platform/files/file_system.h"
#include "platform/files/files.h"
#include "platform/run_error.h"
#include "platform/terminal/console.h"
#include "ranking/publishers.h"
#include "support/context_fixture.h"
#include "support/expect_run_error.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using ::quorax::testing::ExpectRunError;
using ::quorax::testing::ListDir;
using ::quorax::testing::ReadBytes;
using ::quorax::testing::WriteBytes;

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

// A rank file of `count` ranks named R1, R2, ... needing 1, 2, ... points.
std::string RankFile(int count) {
  std::string file;
  for (int k = 1; k <= count; ++k) {
    file += Bytes(Rank("R" + std::to_string(k), static_cast<int16_t>(k)));
  }
  return file;
}

class LoadRankTableTest : public testing::ContextTest {
 protected:
  LoadRankTableTest() { config_.rank_file_name.Set("QUORAX.RNK"); }

  // The table before the load: every slot marked, so that untouched slots show.
  void MarkAllSlots() {
    // Slots are numbered from 1 to kMaxRanks inclusive. The ranks in these tests need positive
    // points, so -1 can't be mistaken for a loaded one.
    for (int k = 1; k <= kMaxRanks; ++k) state_.rank_table[k] = Rank("old", -1);
  }

  Context ctx_ = MakeContext();
  // The record the caller passes: a working copy, not the state's.
  ConfigRecord config_;
};

TEST_F(LoadRankTableTest, MissingFileIsCreatedWithTheDefaultRank) {
  LoadRankTable(ctx_, config_);

  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.RNK")), Bytes(RankRecord::Default()));
  EXPECT_EQ(config_.rank_count, 1);
  // The new count goes only into the record passed in; the state's own config keeps its 0.
  EXPECT_EQ(state_.config.rank_count, 0);
  EXPECT_EQ(state_.rank_table[1], RankRecord::Default());
  const Screen& screen = console_.screen();
  EXPECT_EQ(screen.TextAt(22, 8, 36), "Creating Rankings Configuration File");
  EXPECT_EQ(screen.At(22, 8).color, 13);
  // The 36 characters start at column 22, so the last one is at 22 + 36 - 1 = 57; checking both
  // ends covers the message's colour.
  EXPECT_EQ(screen.At(57, 8).color, 13);
  EXPECT_EQ(screen.CursorRow(), 9);
  EXPECT_EQ(screen.color(), 13);
}

TEST_F(LoadRankTableTest, ExistingFileIsReadInFileOrder) {
  // Unsorted on purpose, found without regard to case, under the name the config gives.
  config_.rank_file_name.Set("LADDER.RNK");
  // Points of 5, 90, 40 are in neither rising nor falling order, so a sort either way would fail
  // the checks.
  const std::string file = Bytes(Rank("Low", 5)) + Bytes(Rank("High", 90)) + Bytes(Rank("Mid", 40));
  WriteBytes(dir_.File("ladder.rnk"), file);
  MarkAllSlots();

  LoadRankTable(ctx_, config_);

  EXPECT_EQ(config_.rank_count, 3);
  EXPECT_EQ(state_.rank_table[1], Rank("Low", 5));
  EXPECT_EQ(state_.rank_table[2], Rank("High", 90));
  EXPECT_EQ(state_.rank_table[3], Rank("Mid", 40));
  EXPECT_EQ(state_.rank_table[4], Rank("old", -1));  // slots after the count keep what they hold
  EXPECT_EQ(ReadBytes(dir_.File("ladder.rnk")), file);
  // The only entry is still the lower-case name, so no second file was created under the config's
  // spelling.
  EXPECT_EQ(ListDir(dir_.path()), std::vector<std::string>{"ladder.rnk"});
  EXPECT_EQ(console_.screen().TextAt(22, 8, 35), "Reading Rankings Configuration File");
  EXPECT_EQ(console_.screen().At(22, 8).color, 13);
}

TEST_F(LoadRankTableTest, EmptyFileGivesNoRanks) {
  WriteBytes(dir_.File("QUORAX.RNK"), "");
  // A stale count that the load must overwrite with 0.
  config_.rank_count = 7;
  LoadRankTable(ctx_, config_);
  EXPECT_EQ(config_.rank_count, 0);
  EXPECT_EQ(console_.screen().TextAt(22, 8, 35), "Reading Rankings Configuration File");
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.RNK")), "");
}

TEST_F(LoadRankTableTest, PartialLastRecordStopsAfterTheWholeOnes) {
  WriteBytes(dir_.File("QUORAX.RNK"), RankFile(1) + "\x01\x02");
  MarkAllSlots();
  ExpectRunError(kErrorDiskRead, [&] { LoadRankTable(ctx_, config_); });
  // Whole records are stored before the error is raised, and the stop doesn't undo them.
  EXPECT_EQ(state_.rank_table[1], Rank("R1", 1));
  EXPECT_EQ(state_.rank_table[2], Rank("old", -1));
}

TEST_F(LoadRankTableTest, HundredRanksFillTheTable) {
  WriteBytes(dir_.File("QUORAX.RNK"), RankFile(kMaxRanks));
  LoadRankTable(ctx_, config_);
  EXPECT_EQ(config_.rank_count, kMaxRanks);
  EXPECT_EQ(state_.rank_table[kMaxRanks], Rank("R100", 100));
}

TEST_F(LoadRankTableTest, MoreThanHundredRanksStopBeforeReadingAny) {
  for (int count : {101, 150}) {
    // The extra byte would be a partial record, yet the range error wins and the reported count is
    // of whole records: 101 records and one byte give 101.
    WriteBytes(dir_.File("QUORAX.RNK"), RankFile(count) + "\x01");
    MarkAllSlots();
    config_.rank_count = 9;
    SCOPED_TRACE(std::to_string(count) + " ranks");
    ExpectRunError(
        kErrorRangeCheck, [&] { LoadRankTable(ctx_, config_); },
        "QUORAX.RNK holds " + std::to_string(count) + " ranks");
    EXPECT_EQ(state_.rank_table[1], Rank("old", -1));
    EXPECT_EQ(config_.rank_count, 9);
  }
}

}  // namespace
}  // namespace quorax
