/*
 * Checks that the configuration, award and rank files are written and read back byte for byte, in
 * the current folder, which the fixture makes a temporary one. Expected contents come from the
 * functions that turn a record into its file bytes, so the tests compare whole files rather than
 * single fields.
 */
#include "data/settings_files.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/environment.h"
#include "platform/files/file_system.h"
#include "platform/files/files.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using ::quorax::testing::ListDir;
using ::quorax::testing::ReadBytes;
using ::quorax::testing::ScopedChdir;
using ::quorax::testing::TempDir;
using ::quorax::testing::WriteBytes;

class SettingsFilesTest : public ::testing::Test {
 protected:
  TempDir dir_;
  // Declared after dir_ because it needs the path, and so undone first: the folder is left before
  // it is removed.
  ScopedChdir chdir_{dir_.path()};
  RealFileSystem fs_;
  MapEnvironment env_;
  Files files_{fs_, env_};
};

TEST_F(SettingsFilesTest, RecordsRoundTripThroughTheirFiles) {
  ConfigRecord config = ConfigRecord::Defaults();
  // Changed from the defaults, so that a read that merely returned default settings would not
  // pass.
  config.top_user_count = 25;
  config.bulletin_name.Set("MISC\\TOP.ANS");
  SaveConfigFile(files_, config);
  AwardRecord award = AwardRecord::Defaults();
  award.first_prize = 500;
  SaveAwardFile(files_, award);

  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.CFG")), ConfigFileBytes(config));
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.AWD")), AwardFileBytes(award));
  EXPECT_TRUE(ConfigFileExists(files_));
  EXPECT_TRUE(AwardFileExists(files_));
  EXPECT_EQ(ConfigFileBytes(ReadConfigFile(files_)), ConfigFileBytes(config));
  EXPECT_EQ(AwardFileBytes(ReadAwardFile(files_)), AwardFileBytes(award));
}

TEST_F(SettingsFilesTest, TheConfigurationIsFoundInEitherCase) {
  // A board copied from DOS may hold the file in capitals or not; it is looked for as QUORAX.CFG
  // and opened as quorax.cfg.
  ConfigRecord config = ConfigRecord::Defaults();
  config.rank_count = 7;
  for (const std::string name : {"QUORAX.CFG", "quorax.cfg", "Quorax.Cfg"}) {
    // Each spelling gets a folder of its own, since a file left from the round before would be
    // found as well. files_ follows the change because the names are relative.
    TempDir dir;
    ScopedChdir in(dir.path());
    WriteBytes(dir.File(name), ConfigFileBytes(config));
    ASSERT_TRUE(ConfigFileExists(files_)) << name;
    EXPECT_EQ(ReadConfigFile(files_).rank_count, 7) << name;
    // Saving must go to the file that was found; a second one in capitals would show in the
    // listing.
    SaveConfigFile(files_, config);
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{name}) << "one file, as it was spelt";
  }
}

TEST_F(SettingsFilesTest, TheRankFileHoldsTheRanksInUseInTableOrder) {
  RankTable table;
  for (int k = 1; k <= 3; ++k) {
    table[k].name.Set("R" + std::to_string(k));
    table[k].points_needed = static_cast<int16_t>(10 * k);
  }
  // Three ranks are filled in but only two are in use, so R3 must not reach the file.
  SaveRankFile(files_, "RANKS.RNK", table, 2);
  // Ranks count from 1 and slot 0 is not written, hence the two slots from 1 on.
  EXPECT_EQ(ReadBytes(dir_.File("RANKS.RNK")), RankFileBytes(std::span(table.slots).subspan(1, 2)));
  EXPECT_EQ(ReadBytes(dir_.File("RANKS.RNK")).size(), 2 * RankRecord::kSize);
  // The second record starts with its name: the length byte 2, then "R2".
  EXPECT_EQ(ReadBytes(dir_.File("RANKS.RNK")).substr(RankRecord::kSize, 3), "\x02R2");
}

TEST_F(SettingsFilesTest, APendingAwardFileReplacesTheOldOneOnlyAtItsCommit) {
  SaveAwardFile(files_, AwardRecord::Defaults());
  AwardRecord award = AwardRecord::Defaults();
  award.days_left = 3;
  std::unique_ptr<PendingFile> pending = StartAwardFile(files_, award);
  // Finish completes the new file but leaves the old one under its name; Commit is what swaps
  // them.
  pending->Finish();
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.AWD")), AwardFileBytes(AwardRecord::Defaults()));
  pending->Commit();
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.AWD")), AwardFileBytes(award));
}

}  // namespace
}  // namespace quorax
