/*
 * Runs the ranking in-process on small boards and checks the files, the top list, the settings and
 * the screen it leaves. A test puts its settings into state_ and writes the user and tracking
 * files before the run, since the run reads both and changes both; a second run in the same test
 * starts from what the first one left unless they are written again. Forwarding file systems stand
 * between the run and the disk, to save into USERS.DAT in the middle of a run or to count how the
 * tracking backup is read.
 */
#include "ranking/ranking_pass.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/forwarding_file_system.h"
#include "ranking/ranking_board_fixture.h"
#include "support/expect_run_error.h"

namespace quorax {
namespace {

using testing::FieldsOf;
using testing::MakeRank;
using testing::MakeTrack;
using testing::MakeUser;
using testing::ReadBytes;
using testing::TrackFields;

class RankingPassTest : public testing::RankingBoardTest {
 protected:
  std::string ScreenText(int x, int y, int n) { return console_.screen().TextAt(x, y, n); }
  // The list counts from 1. Slots past list_length are included, so that their filler names can be
  // checked as well.
  std::vector<std::string> ListNames(const RankingOutcome& outcome) {
    std::vector<std::string> names;
    for (int j = 1; j <= kTopListSize; ++j) names.push_back(outcome.list[j].user_name);
    return names;
  }
};

TEST_F(RankingPassTest, UserFileOfRecordZeroOnlyGivesAnEmptyTrackingFileAndAnEmptyList) {
  WriteUsers({});
  RankingOutcome outcome = Run(RunMode::kMaintenance);
  EXPECT_EQ(ReadBytes(dir_.File("USERS.DAT")), Record0());
  EXPECT_EQ(ReadBytes(dir_.File("USERS.RNK")), Record0());
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.USR")), "");
  // There was no QUORAX.USR to back up.
  EXPECT_FALSE(testing::PathExists(dir_.File("QUORAX.BK")));
  EXPECT_EQ(ScreenText(15, 11, 20), "Processing User:    ");
  EXPECT_EQ(console_.screen().At(15, 11).color, 11);
  EXPECT_EQ(outcome.list_length, 10);
  // Goes over all slots, not just the ten in use: the unused ones hold the same filler.
  for (int j = 1; j <= kTopListSize; ++j) {
    EXPECT_EQ(outcome.list[j].user_name, "No User Ranked");
    EXPECT_EQ(outcome.list[j].points, 0);
    EXPECT_EQ(outcome.list[j].rank_text, "No Rank");
  }
}

// One point a post makes the posts the points. Ranks go from the highest threshold down, and a
// user gets the first one reached: 70 is Gold, 60 Silver, 50 Bronze, while 0 misses even Bronze.
// The sysop's 900 posts would head the list if SL 255 did not exclude him.
TEST_F(RankingPassTest, RanksListsAndRewritesEveryUser) {
  SetRanks({MakeRank("Gold", 65, 90), MakeRank("Silver", 55, 60), MakeRank("Bronze", 1, 30)});
  state_.config.top_user_count = 3;
  UserRecord sysop = MakeUser("The Sysop", 900);
  sysop.SetSl(255);
  WriteUsers({MakeUser("Ann", 50), MakeUser("Bob", 70), sysop, MakeUser("Cid", 60),
              MakeUser("Dee", 70), MakeUser("Eve", 0)});
  std::vector<UserRecord> before = Users();

  RankingOutcome outcome = Run(RunMode::kMaintenance);

  ASSERT_EQ(outcome.list_length, 3);
  // Bob and Dee both have 70 points; the one with the earlier record comes first.
  EXPECT_EQ(ListNames(outcome)[0], "Bob");
  EXPECT_EQ(ListNames(outcome)[1], "Dee");
  EXPECT_EQ(ListNames(outcome)[2], "Cid");
  EXPECT_EQ(outcome.list[1].points, 70);
  EXPECT_EQ(outcome.list[3].points, 60);
  EXPECT_EQ(outcome.list[1].rank_text, "Gold");
  EXPECT_EQ(outcome.list[3].rank_text, "Silver");
  EXPECT_EQ(outcome.list[4].user_name, "No User Ranked");

  std::vector<UserRecord> users = Users();
  ASSERT_EQ(users.size(), 6u);
  EXPECT_EQ(users[2].bytes(), before[2].bytes()) << "the excluded record is written as read";
  // By position in the user file. The third entry just holds the excluded user's place and is
  // skipped below; nullptr means no rank, where SL stays at the 10 that MakeUser gave.
  const struct {
    const char* rank;
    uint8_t sl;
  } expected[] = {{"Bronze", 30}, {"Gold", 90}, {"", 255},
                  {"Silver", 60}, {"Gold", 90}, {nullptr, 10}};
  for (size_t k = 0; k < users.size(); ++k) {
    if (k == 2) continue;
    EXPECT_EQ(users[k].Sl(), expected[k].sl) << k;
    EXPECT_EQ(users[k].FilePoints(), users[k].Posts()) << k;  // the period points of a /M run
    if (expected[k].rank != nullptr) {
      EXPECT_EQ(users[k].SysopString(3), expected[k].rank) << k;
    } else {
      // No rank: the rank fields keep their bytes.
      EXPECT_EQ(users[k].SysopString(3), before[k].SysopString(3)) << k;
    }
  }
  // Every byte outside the fields the run owns came through.
  for (size_t k = 0; k < users.size(); ++k) {
    for (size_t i = 0; i < UserRecord::kSize; ++i) {
      // The offsets the run may write, as half-open ranges. A field newly written by the run has
      // to be added here, or the loop stops at its first changed byte.
      bool owned = (i >= 280 && i < 316) || (i >= 370 && i < 373) || (i >= 375 && i < 379) ||
                   i == 421 || i == 422 || i == 451 || i == 452;
      if (!owned) {
        ASSERT_EQ(users[k].bytes()[i], before[k].bytes()[i]) << "user " << k << " offset " << i;
      }
    }
  }

  std::vector<TrackRecord> tracks = Tracks();
  ASSERT_EQ(tracks.size(), 6u);
  EXPECT_EQ(FieldsOf(tracks[1]), (TrackFields{"Bob", 70, 70, 70}));
  EXPECT_EQ(FieldsOf(tracks[5]), (TrackFields{"Eve", 0, 0, 0}));
  // The excluded user's position carries the buffer of the user before it.
  EXPECT_EQ(tracks[2], tracks[1]);
  // The last user ranked is still shown.
  EXPECT_EQ(ScreenText(15, 11, 20), "Processing User: Eve");
}

TEST_F(RankingPassTest, ExcludedUserGetsTheBackupRecordOfItsPositionAndIsNotShown) {
  UserRecord sysop = MakeUser("The Sysop", 900);
  // DSL alone is enough to exclude: SL is still 10 here.
  sysop.SetDsl(255);
  WriteUsers({MakeUser("Ann", 5), sysop});
  // Neither name matches the user at its position, so Ann counts as new, while the excluded sysop
  // takes over "Someone" unchanged.
  WriteTracks("QUORAX.USR", {MakeTrack("Old Ann", 1, 2, 3), MakeTrack("Someone", 4, 5, 6)});
  std::string old_tracks = ReadBytes(dir_.File("QUORAX.USR"));
  Run(RunMode::kMaintenance);
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.BK")), old_tracks);
  std::vector<TrackRecord> tracks = Tracks();
  ASSERT_EQ(tracks.size(), 2u);
  // The name is stored over the old one: its leftovers stay in the bytes after it.
  EXPECT_EQ(FieldsOf(tracks[0]), (TrackFields{"Ann", 5, 5, 5}));
  EXPECT_EQ(tracks[1], MakeTrack("Someone", 4, 5, 6));
  // Ann was processed first, yet her name is gone too: the name's place is blanked for the
  // excluded user, and nothing is written there.
  EXPECT_EQ(ScreenText(15, 11, 30), "Processing User:" + std::string(14, ' '));
}

// Credits are paid for posts since the last run and for the growth of the period points, which
// count from the start points. Ann has 20 - 10 = 10 new posts and 20 - 5 = 15 period points, up
// from 0, so 10 + 2 x 15 = 40.
TEST_F(RankingPassTest, UsersPastTheEndOfTheTrackingFileStartBeingTrackedWithNothingGained) {
  state_.award.contest_days = 7;
  state_.award.days_left = 3;
  state_.award.credits_per_post = 1;
  state_.award.credits_per_point = 2;
  WriteUsers({MakeUser("Ann", 20), MakeUser("Bob", 30), MakeUser("Cid", 40)});
  WriteTracks("QUORAX.USR", {MakeTrack("Ann", 10, 5, 0)});
  RankingOutcome outcome = Run(RunMode::kAward);
  std::vector<UserRecord> users = Users();
  EXPECT_EQ(users[0].Credits(), 10 + 2 * 15);  // ten new posts, fifteen points since the start
  // Bob and Cid signed up since the last run: their contest period starts now, and nothing they
  // earned before is paid or listed.
  EXPECT_EQ(users[1].Credits(), 0);
  EXPECT_EQ(users[2].Credits(), 0);
  EXPECT_EQ(users[1].FilePoints(), 0);
  std::vector<TrackRecord> tracks = Tracks();
  ASSERT_EQ(tracks.size(), 3u);
  // The start points stay at 5 through the contest; posts and period points move on to this run's
  // values, from which the next run counts.
  EXPECT_EQ(FieldsOf(tracks[0]), (TrackFields{"Ann", 20, 5, 15}));
  EXPECT_EQ(FieldsOf(tracks[1]), (TrackFields{"Bob", 30, 30, 0}));
  EXPECT_EQ(FieldsOf(tracks[2]), (TrackFields{"Cid", 40, 40, 0}));
  EXPECT_EQ(ListNames(outcome)[0], "Ann");
  // An award run lists the period points, not the total of 20.
  EXPECT_EQ(outcome.list[1].points, 15);
}

TEST_F(RankingPassTest, TrackingFileLongerThanTheUserFileIsCutToTheUsers) {
  WriteUsers({MakeUser("Ann", 20), MakeUser("Bob", 30)});
  WriteTracks("QUORAX.USR", {MakeTrack("Ann", 1, 0, 0), MakeTrack("Bob", 2, 0, 0),
                             MakeTrack("Gone", 3, 0, 0), MakeTrack("Gone too", 4, 0, 0)});
  std::string old_tracks = ReadBytes(dir_.File("QUORAX.USR"));
  Run(RunMode::kMaintenance);
  // The backup keeps all four records, including the two that the new file drops.
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.BK")), old_tracks);
  std::vector<TrackRecord> tracks = Tracks();
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(FieldsOf(tracks[1]), (TrackFields{"Bob", 30, 30, 30}));
}

TEST_F(RankingPassTest, WithoutTrackingFilesTheBufferStartsAllZero) {
  state_.award.contest_days = 7;
  state_.award.days_left = 3;
  UserRecord sysop = MakeUser("The Sysop", 900);
  // SL 250 excludes as 255 does. The sysop comes first, so his tracking record shows the buffer
  // before any user has filled it.
  sysop.SetSl(250);
  WriteUsers({sysop, MakeUser("Ann", 40)});
  Run(RunMode::kAward);
  std::vector<TrackRecord> tracks = Tracks();
  ASSERT_EQ(tracks.size(), 2u);
  auto zero = tracks[0].Encode();
  EXPECT_EQ(std::string(zero.begin(), zero.end()), std::string(TrackRecord::kSize, '\0'));
  EXPECT_EQ(FieldsOf(tracks[1]),
            (TrackFields{"Ann", 40, 0, 40}));  // start points 0: all points count
  EXPECT_FALSE(testing::PathExists(dir_.File("QUORAX.BK")));
}

TEST_F(RankingPassTest, EditionsStoreThePeriodPointsAndThePointsTextInTheirOwnFields) {
  // The threshold lies below the negative total, so that Ann still gets a rank and its name is
  // written.
  SetRanks({MakeRank("Member", -100, 20)});
  // Puts the rank name into string 1, which leaves string 3 to the points text alone.
  state_.config.sysop_string_number = 1;
  UserRecord user = MakeUser("Ann", 0);
  user.SetCredits(1234);
  user.SetFilePoints(77);
  state_.config.points_per_post = *Real48::FromDouble(-1);  // 12 posts: -12 + 0.5 gives -11
  user.SetPosts(12);
  WriteUsers({user});
  Run(RunMode::kMaintenance, CreditsEdition());
  UserRecord credits = Users()[0];
  EXPECT_EQ(credits.FilePoints(), -11);
  EXPECT_EQ(credits.Credits(), 1234);
  EXPECT_EQ(credits.SysopString(1), "Member");
  EXPECT_EQ(credits.SysopString(3), "-11");

  // The first run changed the record; writing it anew gives the second edition the same start.
  WriteUsers({user});
  Run(RunMode::kMaintenance, FilePointsEdition());
  UserRecord file_points = Users()[0];
  EXPECT_EQ(file_points.FilePoints(), 77);
  EXPECT_EQ(file_points.Credits(), -11);
  EXPECT_EQ(file_points.SysopString(1), "Member");
  // This edition stores no points text, so string 3 keeps its old bytes.
  EXPECT_EQ(file_points.SysopString(3), user.SysopString(3));
}

TEST_F(RankingPassTest, StateFlagBitOneCountsTheUserWithZeroPointsButKeepsTheAwards) {
  SetRanks({MakeRank("Member", 1, 20)});
  state_.award.credits_per_post = 2;
  UserRecord user = MakeUser("Ann", 80);
  // Bits 0, 1 and 2 together: bit 1 is the one that zeroes the points, and all three must come
  // through the run unchanged.
  user.SetStateFlags(0x0007);
  user.SetFilePoints(55);
  WriteUsers({user, MakeUser("Bob", 3)});
  WriteTracks("QUORAX.USR", {MakeTrack("Ann", 70, 0, 0)});
  RankingOutcome outcome = Run(RunMode::kMaintenance);
  UserRecord ann = Users()[0];
  EXPECT_EQ(ann.FilePoints(), 0);
  // 80 - 70 posts, paid in a maintenance run as well.
  EXPECT_EQ(ann.Credits(), 20);  // ten posts at two credits
  EXPECT_EQ(ann.Sl(), 10);       // no rank
  EXPECT_EQ(ann.SysopString(3), user.SysopString(3));
  EXPECT_EQ(ann.StateFlags(), 0x0007);
  // The last period points are those the award was paid on, so the next run does not pay for
  // the same 80 points again.
  EXPECT_EQ(FieldsOf(Tracks()[0]), (TrackFields{"Ann", 80, 80, 80}));
  // With zero points Ann is not listed, though her 80 posts far exceed Bob's 3.
  EXPECT_EQ(ListNames(outcome)[0], "Bob");
  EXPECT_EQ(ListNames(outcome)[1], "No User Ranked");
}

TEST_F(RankingPassTest, ListLengthComesFromTheConfiguredCountWithinFifteen) {
  std::vector<UserRecord> users;
  // One user more than the list holds: User 1, with the fewest points, is the one left out.
  for (int k = 1; k <= 16; ++k) users.push_back(MakeUser("User " + std::to_string(k), k));
  WriteUsers(users);
  state_.config.top_user_count = 40;
  RankingOutcome many = Run(RunMode::kMaintenance);
  EXPECT_EQ(many.list_length, 15);
  EXPECT_EQ(many.list[1].user_name, "User 16");
  EXPECT_EQ(many.list[15].user_name, "User 2");

  // Zero and a negative count both mean an empty list, whose slots equal those of a fresh
  // RankingOutcome.
  for (int16_t count : {0, -3}) {
    state_.config.top_user_count = count;
    RankingOutcome none = Run(RunMode::kMaintenance);
    EXPECT_EQ(none.list_length, 0);
    EXPECT_EQ(ListNames(none), ListNames(RankingOutcome()));
  }
}

TEST_F(RankingPassTest, SysopStringNumberNamingNoFieldWritesNoNameAndListsTheRankName) {
  SetRanks({MakeRank("A rank name longer than twenty-five", 5, 40)});
  // With no field to hold the rank name, the list takes it from the rank itself, cut to 25
  // characters. Bob's 3 points miss the threshold of 5, so his text is empty and not the "No Rank"
  // of an unused slot.
  state_.config.sysop_string_number = 7;
  UserRecord ranked = MakeUser("Ann", 10);
  UserRecord unranked = MakeUser("Bob", 3);
  WriteUsers({ranked, unranked});
  RankingOutcome outcome = Run(RunMode::kMaintenance);
  std::vector<UserRecord> users = Users();
  EXPECT_EQ(users[0].SysopString(3), "10");  // the points text of the credits edition
  EXPECT_EQ(users[0].Sl(), 40);
  // Together with the next loop this leaves offsets 280 to 315 as the part below 370 that may
  // change; the points text goes there.
  for (size_t i = 0; i < 280; ++i) ASSERT_EQ(users[0].bytes()[i], ranked.bytes()[i]) << i;
  for (size_t i = 316; i < 370; ++i) ASSERT_EQ(users[0].bytes()[i], ranked.bytes()[i]) << i;
  EXPECT_EQ(outcome.list[1].rank_text, "A rank name longer than t");
  EXPECT_EQ(outcome.list[2].rank_text, "");
}

// The run fails while it copies the user file, so the older USERS.RNK must still be whole, no
// temporary file may remain, and the screen still shows the step that failed.
TEST_F(RankingPassTest, AMissingUserFileStopsWithTheBackupMessagesOnTheScreen) {
  testing::WriteBytes(dir_.File("USERS.RNK"), "an older copy");
  testing::ExpectRunError(
      kErrorFileNotFound, [&] { Run(RunMode::kMaintenance); }, "USERS.DAT");
  EXPECT_EQ(testing::ListDir(dir_.path()), std::vector<std::string>{"USERS.RNK"});
  EXPECT_EQ(ReadBytes(dir_.File("USERS.RNK")), "an older copy");
  EXPECT_EQ(ScreenText(1, 18, 24), "Performing DOS operation");
  EXPECT_EQ(ScreenText(1, 19, 33), "Backing up USERS.DAT to USERS.RNK");
  // Column 33 is the last character of the message.
  EXPECT_EQ(console_.screen().At(33, 19).color, 15);
}

}  // namespace
}  // namespace quorax

namespace quorax {
namespace {

// Saves a caller's record into USERS.DAT (record 2's calls count, in place) each time the run has
// put its copy USERS.RNK in place, for the first `writes` copies: the board writes right after the
// run copied the file.
class BoardWritingFileSystem : public ForwardingFileSystem {
 public:
  BoardWritingFileSystem(FileSystem& inner, int writes)
      : ForwardingFileSystem(inner), writes_left_(writes) {}
  int Rename(const std::string& from, const std::string& to) override {
    int result = ForwardingFileSystem::Rename(from, to);
    // The save comes after a successful rename, so the copy holds the old bytes while USERS.DAT
    // already has the new ones. Done before the rename, it could not show which file was read
    // later.
    if (result == 0 && to.ends_with("USERS.RNK") && writes_left_ > 0) {
      --writes_left_;
      SaveCallerRecord("USERS.DAT");
    }
    return result;
  }
  // Writes with plain stdio, past the wrapped file system, as another program would. "r+b"
  // overwrites the existing file without truncating or replacing it.
  static void SaveCallerRecord(const std::string& path) {
    std::string bytes = ReadBytes(path);
    // Record 0 comes before the users, so record 2 is the second user, Bob. The low byte of his
    // calls goes up by one.
    bytes[2 * UserRecord::kSize + kR1567Users.calls] += 1;
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

 private:
  int writes_left_;
};

class LiveRunTest : public testing::RankingBoardTest {
 protected:
  // The last day of a contest that ends without a restart: the countdown sets the mode to
  // RunMode::kMaintenance.
  void WriteBoard() {
    WriteLastContestDayBoard();
    // Has to follow WriteLastContestDayBoard, which resets the award record to its defaults; the
    // award file is then written again to agree with the state.
    state_.award.SetAutoRestart(false);
    WriteAwardFile();
    loaded_ = state_;
  }
  RankingOutcome RankOn(FileSystem& fs) {
    Files files(fs, env_);
    // Set for each run, because the countdown on the last day changes the mode.
    state_.run_mode = RunMode::kAward;
    Context ctx{state_, console_, files, clock_, CreditsEdition()};
    return RankWhileUnchanged(ctx);
  }
  // Temporary files left in the board's folder; an abandoned attempt must leave none.
  std::vector<std::string> TempFiles() {
    std::vector<std::string> names;
    for (const std::string& name : testing::ListDir(dir_.path())) {
      if (name.ends_with(".qxtmp")) names.push_back(name);
    }
    return names;
  }

  State loaded_;
};

TEST_F(LiveRunTest, ARunStartsOverFromAFreshCopyAndTheSettingsAsLoaded) {
  // What a run makes of the board as the caller's save leaves it.
  WriteBoard();
  // The reference run: the caller's save is already in the file, so nothing changes during the
  // run, and its results are what the disturbed run below must reach.
  BoardWritingFileSystem::SaveCallerRecord("USERS.DAT");
  const std::string saved = ReadBytes(dir_.File("USERS.DAT"));
  RankingOutcome expected = RankOn(fs_);
  std::map<std::string, std::string> ranked = DataFiles();
  State after = state_;
  ASSERT_EQ(after.run_mode, RunMode::kMaintenance);
  // The day is counted down once, from 0 to -1; counting an abandoned attempt as well would give
  // -2.
  ASSERT_EQ(after.award.days_left, -1);

  // The same board, saved into while the run works.
  WriteBoard();
  state_ = loaded_;
  console_ = ScriptedConsole();
  // One save spoils the first attempt; the second works on a file that stays as it is.
  BoardWritingFileSystem board(fs_, 1);
  RankingOutcome outcome = RankOn(board);
  EXPECT_EQ(DataFiles(), ranked);  // the prizes of the last day paid once, the day counted once
  // The copy was taken again after the save, so it has Bob's extra call.
  EXPECT_EQ(ReadBytes(dir_.File("USERS.RNK")), saved);
  EXPECT_EQ(outcome.list[1].user_name, expected.list[1].user_name);
  EXPECT_EQ(state_.run_mode, after.run_mode);
  EXPECT_EQ(state_.award, after.award);
  EXPECT_EQ(console_.screen().TextAt(1, 13, 77),
            "USERS.DAT changed meanwhile; starting over from a fresh copy (attempt 2 of 3)");
  EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

TEST_F(LiveRunTest, AUserFileChangedDuringEveryAttemptIsLeftAsTheBoardWroteIt) {
  WriteBoard();
  std::map<std::string, std::string> before = DataFiles();
  // A save for each attempt, so none finds the file unchanged and the run gives up with an
  // exception.
  BoardWritingFileSystem board(fs_, kRankingAttempts);
  EXPECT_THROW(RankOn(board), UserFileKeptChanging);
  std::map<std::string, std::string> expected = before;
  // Just the board's own saves show, one call for each attempt; no ranks, points or prizes reach
  // the file.
  expected["USERS.DAT"][2 * UserRecord::kSize + kR1567Users.calls] += kRankingAttempts;
  EXPECT_EQ(DataFiles(), expected);
  // The countdown of the abandoned attempts is taken back in the settings too, both the mode and
  // the award record.
  EXPECT_EQ(state_.run_mode, RunMode::kAward);
  EXPECT_EQ(state_.award, loaded_.award);
  EXPECT_FALSE(testing::PathExists(dir_.File("QUORAX.JNL")));
  EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

// Counts the opens of QUORAX.BK and the records read at a place of it.
class TrackReadsFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int Open(const std::string& path, Access access, std::unique_ptr<ReadableFile>* file) override {
    int result = ForwardingFileSystem::Open(path, access, file);
    // Wraps the file only after a successful open. The probe of whether the backup exists is
    // counted here as well, which the test subtracts.
    if (result == 0 && path.ends_with("QUORAX.BK")) {
      ++opens;
      *file = std::make_unique<Counted>(std::move(*file), &positioned_reads);
    }
    return result;
  }

  int opens = 0;
  int positioned_reads = 0;

 private:
  class Counted : public ForwardingReadableFile {
   public:
    Counted(std::unique_ptr<ReadableFile> inner, int* reads)
        : ForwardingReadableFile(std::move(inner)), reads_(reads) {}
    // Reads in sequence are not counted, so the number is that of records fetched out of order
    // through the index.
    int64_t ReadAt(void* buffer, size_t size, int64_t offset, int* error) override {
      ++*reads_;
      return ForwardingReadableFile::ReadAt(buffer, size, offset, error);
    }

   private:
    // Points at the counter of the file system that opened the file, which therefore has to
    // outlive it.
    int* reads_;
  };
};

class TrackByNameTest : public testing::RankingBoardTest {
 protected:
  TrackByNameTest() {
    state_.award.contest_days = 7;
    // Days remain, so the runs of these tests pay for posts and points without the prizes of a
    // last day.
    state_.award.days_left = 3;
    state_.award.credits_per_post = 1;
    state_.award.credits_per_point = 2;
  }
  // Hides the fixture's RunOn: this one lets a runtime error through as an exception instead of
  // returning its number.
  RankingOutcome RunOn(FileSystem& fs) {
    Files files(fs, env_);
    state_.run_mode = RunMode::kAward;
    Context ctx{state_, console_, files, clock_, CreditsEdition()};
    return RebuildUserFiles(ctx);
  }
};

TEST_F(TrackByNameTest, UsersWhoseRecordsMovedAreFollowedByName) {
  // The user file was packed: Bob was deleted and everyone after him moved up; "Dee" appears twice
  // in the old tracking file, and the first one counts.
  WriteUsers({MakeUser("Ann", 20), MakeUser("Cid", 40), MakeUser("Dee", 50)});
  WriteTracks("QUORAX.USR",
              {MakeTrack("Ann", 10, 5, 15), MakeTrack("Bob", 30, 7, 0), MakeTrack("Cid", 35, 9, 30),
               MakeTrack("Dee", 44, 11, 39), MakeTrack("Dee", 1, 1, 1)});
  Run(RunMode::kAward);
  std::vector<UserRecord> users = Users();
  std::vector<TrackRecord> tracks = Tracks();
  ASSERT_EQ(tracks.size(), 3u);
  EXPECT_EQ(FieldsOf(tracks[0]), (TrackFields{"Ann", 20, 5, 15}));
  // Cid's start points of 9 came along from the old third place: 40 - 9 = 31.
  EXPECT_EQ(FieldsOf(tracks[1]), (TrackFields{"Cid", 40, 9, 31}));
  EXPECT_EQ(FieldsOf(tracks[2]), (TrackFields{"Dee", 50, 11, 39}));
  // Paid as if their records had stayed: posts and period points since the last run.
  EXPECT_EQ(users[0].Credits(), 10 + 2 * 0);
  EXPECT_EQ(users[1].Credits(), 5 + 2 * 1);
  // 50 - 44 posts, and period points still at 39. The second "Dee" record would have given 49 + 2
  // x 48 = 145 credits.
  EXPECT_EQ(users[2].Credits(), 6 + 2 * 0);
}

TEST_F(TrackByNameTest, TheIndexIsBuiltOnlyWhenANameDiffersAndReadsOneRecordPerLookUp) {
  struct Case {
    const char* what;
    std::vector<TrackRecord> tracks;
    int opens;  // besides the look-up of whether it exists
    int positioned_reads;
  };
  // The first open is the pass reading in step with the users; a name that differs adds one for
  // the index. Moving Bob puts both his and Cid's records out of place, hence two reads. A new
  // name is missing from the index, so no record is fetched for it.
  const Case cases[] = {
      {"every record follows its user",
       {MakeTrack("Ann", 1, 0, 0), MakeTrack("Bob", 1, 0, 0), MakeTrack("Cid", 1, 0, 0)},
       1,
       0},
      {"Bob's record moved to the end",
       {MakeTrack("Ann", 1, 0, 0), MakeTrack("Cid", 1, 0, 0), MakeTrack("Bob", 1, 0, 0)},
       2,
       2},
      {"Cid is new", {MakeTrack("Ann", 1, 0, 0), MakeTrack("Bob", 1, 0, 0)}, 2, 0},
  };
  for (const Case& c : cases) {
    // Both files are written again for each case, since the run before replaced them.
    WriteUsers({MakeUser("Ann", 20), MakeUser("Bob", 30), MakeUser("Cid", 40)});
    WriteTracks("QUORAX.USR", c.tracks);
    TrackReadsFileSystem fs(fs_);
    RunOn(fs);
    EXPECT_EQ(fs.opens - 1, c.opens) << c.what;
    EXPECT_EQ(fs.positioned_reads, c.positioned_reads) << c.what;
  }
}

TEST_F(TrackByNameTest, ExcludedUsersAndBoardsWithoutTrackingRecordsLookNothingUp) {
  UserRecord sysop = MakeUser("Sysop", 900);
  sysop.SetSl(255);
  // An excluded user keeps the record of its position, whatever name it holds.
  WriteUsers({sysop, MakeUser("Ann", 20)});
  WriteTracks("QUORAX.USR", {MakeTrack("Ann", 10, 5, 15), MakeTrack("Sysop", 800, 1, 1)});
  Run(RunMode::kAward);
  std::vector<TrackRecord> tracks = Tracks();
  EXPECT_EQ(FieldsOf(tracks[0]), (TrackFields{"Ann", 10, 5, 15}));
  // Ann is found at the next place; her record is written for her position.
  EXPECT_EQ(FieldsOf(tracks[1]), (TrackFields{"Ann", 20, 5, 15}));
  // 20 - 10 new posts; the period points are 15 as before and add nothing.
  EXPECT_EQ(Users()[1].Credits(), 10);

  // Empty tracking files: the buffer starts all zero and names nobody, as without any.
  WriteUsers({MakeUser("Ann", 20)});
  WriteTracks("QUORAX.USR", {});
  Run(RunMode::kAward);
  EXPECT_EQ(FieldsOf(Tracks()[0]), (TrackFields{"Ann", 20, 0, 20}));
  // The period counts from 0, which gives 20 points, but a buffer that names nobody pays nothing.
  EXPECT_EQ(Users()[0].Credits(), 0);
}

TEST_F(TrackByNameTest, APartialLastTrackingRecordIsNotFoundAndStopsThePassWhenItIsReached) {
  WriteUsers({MakeUser("Bob", 30), MakeUser("Ann", 20)});
  // Ann's record is cut short: it is not in the index, and Bob is new.
  std::string tracks;
  for (const TrackRecord& track : {MakeTrack("Cid", 1, 2, 3), MakeTrack("Ann", 10, 5, 15)}) {
    auto bytes = track.Encode();
    tracks += CharView(bytes.data(), bytes.size());
  }
  // Takes five bytes off Ann's record; Cid's before it stays whole.
  tracks.resize(tracks.size() - 5);
  testing::WriteBytes(dir_.File("QUORAX.BK"), tracks);
  // With no QUORAX.USR to back up, the run works from the QUORAX.BK written here. Removing a file
  // that does not exist is no error.
  std::filesystem::remove(dir_.File("QUORAX.USR"));
  // Bob at the first place reads Cid's whole record and passes as new; Ann at the second reaches
  // the cut one, and the pass stops.
  testing::ExpectRunError(
      kErrorDiskRead, [&] { Run(RunMode::kAward); }, "QUORAX.BK");
  // The new tracking file was under way when the pass stopped and must not have been put in place.
  EXPECT_FALSE(testing::PathExists(dir_.File("QUORAX.USR")));
}

}  // namespace
}  // namespace quorax
