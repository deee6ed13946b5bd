// Ranking runs of the built program on a board that keeps working meanwhile: callers' records
// saved while the run is inside its pass or its commit, runs killed there, a user file packed and
// a caller who signs up mid-contest, leftovers of killed runs, two working folders of one board,
// and the stop signals of a headless run. A run is held at a named step (QUORAX_TEST_PAUSE) while
// a child process writes USERS.DAT as the board would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/award_record.h"
#include "data/config_record.h"
#include "data/endian.h"
#include "data/user_record.h"
#include "support/board_records.h"
#include "support/sample_board.h"
#include "support/started_program.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ListDir;
using testing::MakeSampleBoard;
using testing::PatchConfig;
using testing::PathExists;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::ScreenRow;
using testing::StartedProgram;
using testing::TempDir;
using testing::WriteBytes;

constexpr int kExitTryAgain = 75;
constexpr size_t kTrackSize = 43;
constexpr char kPause[] = "QUORAX_TEST_PAUSE";
constexpr char kUsers[] = "DATA/USERS.DAT";
constexpr char kRetryNotice[] =
    "USERS.DAT changed meanwhile; starting over from a fresh copy (attempt 2 of 3)";
constexpr char kWithdrawn[] = "The interrupted run was withdrawn: USERS.DAT changed since.";
constexpr char kCompleted[] = "Completed the interrupted commit of the last run.";

// The calls count of user record `k` (offset 427 of the record).
int64_t CallsOffset(int k) { return static_cast<int64_t>(k) * UserRecord::kSize + 427; }

void MakeBoard(const TempDir& dir, int users) { ASSERT_TRUE(MakeSampleBoard(dir.path(), users)); }

void Rank(const TempDir& dir, const std::string& mode) {
  ProgramResult run = RunBuiltProgram("quorax", {mode}, dir.path());
  ASSERT_EQ(run.status, 0) << mode << "\n" << run.out << run.err;
}

// Writes `bytes` at `offset` of the file from another process, in place, as the board saves a
// caller's record (`offset` -1: appends them, as the board adds a caller who signs up).
void WriteAsTheBoard(const std::string& path, int64_t offset, const std::string& bytes) {
  pid_t child = fork();
  if (child == 0) {
    int fd = open(path.c_str(), O_WRONLY | (offset < 0 ? O_APPEND : 0));
    if (fd < 0) _exit(1);
    ssize_t n = offset < 0 ? write(fd, bytes.data(), bytes.size())
                           : pwrite(fd, bytes.data(), bytes.size(), offset);
    _exit(n == static_cast<ssize_t>(bytes.size()) && close(fd) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

std::string U16(uint16_t value) {
  uint8_t bytes[2];
  StoreU16(bytes, value);
  return std::string(CharView(bytes, 2));
}

uint16_t U16At(const std::string& bytes, int64_t offset) {
  return LoadU16(ByteData(bytes) + offset);
}

std::vector<UserRecord> Users(const std::string& path) {
  std::string bytes = ReadBytes(path);
  std::vector<UserRecord> users;
  for (size_t at = 0; at + UserRecord::kSize <= bytes.size(); at += UserRecord::kSize) {
    users.emplace_back(ByteData(bytes) + at);
  }
  return users;
}

void WriteUsers(const std::string& path, const std::vector<UserRecord>& users) {
  std::string bytes;
  for (const UserRecord& user : users) bytes += CharView(user.bytes().data(), UserRecord::kSize);
  WriteBytes(path, bytes);
}

struct Track {
  std::string name;
  int16_t last_posts;
  int16_t start_points;
  int16_t last_period_points;
};

std::vector<Track> Tracks(const std::string& path) {
  std::string bytes = ReadBytes(path);
  std::vector<Track> tracks;
  for (size_t at = 0; at + kTrackSize <= bytes.size(); at += kTrackSize) {
    const uint8_t* t = ByteData(bytes) + at;
    tracks.push_back({std::string(CharView(t + 1, std::min<size_t>(t[0], 36))), LoadI16(t + 37),
                      LoadI16(t + 39), LoadI16(t + 41)});
  }
  return tracks;
}

// The contest settings of a sample board: `days` days from the next award run, the awards per
// post and per point.
void SetContest(const TempDir& dir, int8_t days, uint8_t per_post, uint8_t per_point) {
  std::string bytes = ReadBytes(dir.File("QUORAX.AWD"));
  AwardRecord award = AwardRecord::Decode(RecordView<AwardRecord::kSize>(bytes));
  award.contest_days = days;
  award.days_left = static_cast<int8_t>(days + 1);
  award.credits_per_post = per_post;
  award.credits_per_point = per_point;
  auto encoded = award.Encode();
  WriteBytes(dir.File("QUORAX.AWD"), std::string(CharView(encoded.data(), encoded.size())));
}

bool IsExcluded(const UserRecord& user) { return user.Sl() >= 250 || user.Dsl() >= 250; }

using Images = std::map<std::string, std::string>;

// The three data files of a run.
Images DataFiles(const TempDir& dir) {
  Images images;
  for (const char* name : {kUsers, "QUORAX.USR", "QUORAX.AWD"}) {
    images[name] = ReadBytes(dir.File(name));
  }
  return images;
}

// The temporary files of pending writes in the working folder and the data folder.
std::vector<std::string> Temporaries(const TempDir& dir) {
  std::vector<std::string> names;
  for (const char* folder : {"", "DATA", "MISC"}) {
    for (const std::string& name : ListDir(dir.File(folder))) {
      if (name.ends_with(".qxtmp")) names.push_back(std::string(folder) + "/" + name);
    }
  }
  return names;
}

// Every file of the board with its bytes.
Images Everything(const TempDir& dir) {
  Images images;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (entry.is_regular_file()) images[entry.path().string()] = ReadBytes(entry.path().string());
  }
  return images;
}

// A board ranked once, so that every data file exists.
class LiveBoardTest : public ::testing::Test {
 protected:
  void MakeRankedBoard(const TempDir& dir, int users = 2000) {
    MakeBoard(dir, users);
    Rank(dir, "/A");
  }

  TempDir board_;
  TempDir output_;
};

TEST_F(LiveBoardTest, ACallerSavedDuringTheRunIsKeptAndTheRunStartsOverFromAFreshCopy) {
  // Inside the pass, and right before the commit: the intent file is written, USERS.DAT not yet
  // replaced.
  for (const char* step : {"pass", "commit"}) {
    TempDir board;
    MakeRankedBoard(board);
    std::string awards = ReadBytes(board.File("QUORAX.AWD"));
    StartedProgram run("quorax", {"/A"}, board.path(), output_, {{kPause, step}});
    ASSERT_TRUE(run.WaitUntilStopped()) << step << ": the run was never held\n" << run.Output();
    // A caller logs off: the board saves the calls count of record 5 in place.
    WriteAsTheBoard(board.File(kUsers), CallsOffset(5), U16(12345));
    run.Continue();
    // The second attempt comes to the same step; nothing is written meanwhile this time.
    ASSERT_TRUE(run.WaitUntilStopped()) << step << ": no second attempt\n" << run.Output();
    run.Continue();
    ASSERT_EQ(run.Wait(), 0) << step << "\n" << run.Output() << run.Errors();
    EXPECT_EQ(ScreenRow(run.Output(), 13), kRetryNotice) << step;
    EXPECT_EQ(U16At(ReadBytes(board.File(kUsers)), CallsOffset(5)), 12345) << step;
    EXPECT_EQ(U16At(ReadBytes(board.File("DATA/USERS.RNK")), CallsOffset(5)), 12345) << step;
    // One contest day, counted once.
    EXPECT_EQ(static_cast<int8_t>(ReadBytes(board.File("QUORAX.AWD"))[2]), awards[2] - 1) << step;
    EXPECT_EQ(Temporaries(board), std::vector<std::string>{}) << step;
    EXPECT_FALSE(PathExists(board.File("QUORAX.JNL"))) << step;
  }
}

TEST_F(LiveBoardTest, AUserFileThatKeepsChangingStopsTheRunWith75AndNothingWritten) {
  MakeRankedBoard(board_);
  std::filesystem::remove(board_.File("MISC/QUORAXS.ANS"));
  Images before = DataFiles(board_);
  StartedProgram run("quorax", {"/A"}, board_.path(), output_, {{kPause, "pass"}});
  // A caller logs off, another signs up, a third logs off: one during each attempt.
  std::string new_user =
      ReadBytes(board_.File(kUsers)).substr(UserRecord::kSize * 7, UserRecord::kSize);
  for (int attempt = 1; attempt <= 3; ++attempt) {
    ASSERT_TRUE(run.WaitUntilStopped()) << "attempt " << attempt << "\n" << run.Output();
    if (attempt == 2) {
      WriteAsTheBoard(board_.File(kUsers), -1, new_user);
    } else {
      WriteAsTheBoard(board_.File(kUsers), CallsOffset(5), U16(static_cast<uint16_t>(attempt)));
    }
    run.Continue();
  }
  std::string written = ReadBytes(board_.File(kUsers));
  EXPECT_EQ(run.Wait(), kExitTryAgain) << run.Output() << run.Errors();
  EXPECT_EQ(ScreenRow(run.Output(), 13),
            "USERS.DAT changed while QUORAX was ranking it (a caller's record was saved);");
  EXPECT_EQ(ScreenRow(run.Output(), 14), "nothing was written. Run QUORAX again.");
  EXPECT_NE(run.Errors().find("USERS.DAT changed while QUORAX was ranking it (a caller's record "
                              "was saved); nothing was written. Run QUORAX again."),
            std::string::npos)
      << run.Errors();
  // The board's writes stand, the contest day is not counted, and nothing of the run is left.
  EXPECT_EQ(ReadBytes(board_.File(kUsers)), written);
  EXPECT_EQ(U16At(written, CallsOffset(5)), 3);
  EXPECT_EQ(ReadBytes(board_.File("QUORAX.USR")), before["QUORAX.USR"]);
  EXPECT_EQ(ReadBytes(board_.File("QUORAX.AWD")), before["QUORAX.AWD"]);
  EXPECT_FALSE(PathExists(board_.File("MISC/QUORAXS.ANS")));
  EXPECT_FALSE(PathExists(board_.File("QUORAX.JNL")));
  EXPECT_EQ(Temporaries(board_), std::vector<std::string>{});
}

// Kills a run held at `step` and has the board save record 5's calls count afterwards.
void KillAtStepThenWrite(const TempDir& board, const TempDir& output, const char* step) {
  StartedProgram run("quorax", {"/A"}, board.path(), output, {{kPause, step}});
  ASSERT_TRUE(run.WaitUntilStopped()) << step << "\n" << run.Output();
  run.Signal(SIGKILL);
  ASSERT_EQ(run.Wait(), 128 + SIGKILL);
  ASSERT_TRUE(PathExists(board.File("QUORAX.JNL"))) << step;
  WriteAsTheBoard(board.File(kUsers), CallsOffset(5), U16(12345));
}

TEST_F(LiveBoardTest, ARunKilledBeforeItReplacedUsersDatIsWithdrawnWhenTheBoardWroteItSince) {
  MakeRankedBoard(board_);
  Images before = DataFiles(board_);
  KillAtStepThenWrite(board_, output_, "commit");
  std::string written = ReadBytes(board_.File(kUsers));

  ProgramResult start = RunBuiltProgram("quorax", {}, board_.path(), "x");
  ASSERT_EQ(start.status, 0) << start.out << start.err;
  EXPECT_EQ(ScreenRow(start.out, 7), kWithdrawn);
  EXPECT_EQ(ReadBytes(board_.File(kUsers)), written);
  EXPECT_EQ(ReadBytes(board_.File("QUORAX.USR")), before["QUORAX.USR"]);
  EXPECT_EQ(ReadBytes(board_.File("QUORAX.AWD")), before["QUORAX.AWD"]);
  EXPECT_FALSE(PathExists(board_.File("QUORAX.JNL")));
  EXPECT_EQ(Temporaries(board_), std::vector<std::string>{});
  // The next run ranks the board as the board left it.
  Rank(board_, "/A");
  EXPECT_EQ(U16At(ReadBytes(board_.File(kUsers)), CallsOffset(5)), 12345);
}

TEST_F(LiveBoardTest, ARunKilledAfterItReplacedUsersDatIsCompletedKeepingWhatTheBoardWroteSince) {
  // The same board ranked without a stop: what the killed run would have left.
  TempDir reference;
  MakeRankedBoard(reference);
  Rank(reference, "/A");
  Images after = DataFiles(reference);

  MakeRankedBoard(board_);
  KillAtStepThenWrite(board_, output_, "renamed");
  std::string written = ReadBytes(board_.File(kUsers));
  std::string expected = after[kUsers];
  expected.replace(static_cast<size_t>(CallsOffset(5)), 2, U16(12345));
  ASSERT_EQ(written, expected);

  ProgramResult start = RunBuiltProgram("quorax", {}, board_.path(), "x");
  ASSERT_EQ(start.status, 0) << start.out << start.err;
  EXPECT_EQ(ScreenRow(start.out, 7), kCompleted);
  EXPECT_EQ(ReadBytes(board_.File(kUsers)), written);
  EXPECT_EQ(ReadBytes(board_.File("QUORAX.USR")), after["QUORAX.USR"]);
  EXPECT_EQ(ReadBytes(board_.File("QUORAX.AWD")), after["QUORAX.AWD"]);
  EXPECT_FALSE(PathExists(board_.File("QUORAX.JNL")));
  EXPECT_EQ(Temporaries(board_), std::vector<std::string>{});
}

TEST_F(LiveBoardTest, TrackingFollowsUsersThroughAPackAndANewCallerMidContest) {
  MakeBoard(board_, 40);
  SetContest(board_, 7, 2, 1);
  Rank(board_, "/A");  // the first day: every user's start points
  Rank(board_, "/A");
  std::map<std::string, int16_t> start_points;
  std::set<std::string> names;
  std::vector<UserRecord> users = Users(board_.File(kUsers));
  std::vector<Track> tracks = Tracks(board_.File("QUORAX.USR"));
  for (size_t k = 1; k < users.size(); ++k) {
    ASSERT_TRUE(names.insert(users[k].UserName()).second) << "names must differ";
    if (!IsExcluded(users[k])) start_points[users[k].UserName()] = tracks[k - 1].start_points;
  }

  // The sysop packs the user file (two deleted users go, everyone after moves up), and a caller
  // signs up with a copy of a busy user's counts.
  users.erase(users.begin() + 7);
  users.erase(users.begin() + 3);
  UserRecord newcomer = users[10];
  newcomer.SetUserName("NEW CALLER");
  newcomer.SetPosts(900);
  newcomer.SetSl(20);
  newcomer.SetDsl(20);
  users.push_back(newcomer);
  WriteUsers(board_.File(kUsers), users);

  Rank(board_, "/A");
  std::vector<UserRecord> ranked = Users(board_.File(kUsers));
  tracks = Tracks(board_.File("QUORAX.USR"));
  ASSERT_EQ(ranked.size(), users.size());
  for (size_t k = 1; k + 1 < ranked.size(); ++k) {
    const std::string name = ranked[k].UserName();
    if (IsExcluded(ranked[k])) continue;
    // Nothing changed since the day before: every user keeps the start of the contest, and is paid
    // nothing.
    EXPECT_EQ(tracks[k - 1].name, name) << k;
    EXPECT_EQ(tracks[k - 1].start_points, start_points[name]) << name;
    EXPECT_EQ(ranked[k].Credits(), users[k].Credits()) << name;
  }
  // The newcomer's contest starts with its first day: no points gained, nothing paid.
  const UserRecord& first_day = ranked.back();
  const Track& first_track = tracks.back();
  EXPECT_EQ(first_track.name, "NEW CALLER");
  EXPECT_EQ(first_track.last_posts, 900);
  EXPECT_EQ(first_track.last_period_points, 0);
  EXPECT_EQ(first_day.FilePoints(), 0);  // the period points, in the credits edition
  EXPECT_EQ(first_day.Credits(), newcomer.Credits());

  // From the next day on it is paid for what it does: ten posts, ten points.
  std::vector<UserRecord> now = ranked;
  now.back().SetPosts(910);
  WriteUsers(board_.File(kUsers), now);
  Rank(board_, "/A");
  ranked = Users(board_.File(kUsers));
  EXPECT_EQ(ranked.back().FilePoints(), 10);
  EXPECT_EQ(ranked.back().Credits(), newcomer.Credits() + 2 * 10 + 1 * 10);
  EXPECT_EQ(Tracks(board_.File("QUORAX.USR")).back().start_points, first_track.start_points);
}

TEST_F(LiveBoardTest, AUserWithMoreThan32767PostsIsPaidForTheNewPostsOnly) {
  MakeBoard(board_, 10);
  SetContest(board_, 7, 3, 0);
  std::vector<UserRecord> users = Users(board_.File(kUsers));
  ASSERT_FALSE(IsExcluded(users[4]));
  users[4].SetPosts(40000);
  WriteUsers(board_.File(kUsers), users);
  Rank(board_, "/A");
  int32_t credits = Users(board_.File(kUsers))[4].Credits();

  users = Users(board_.File(kUsers));
  users[4].SetPosts(40010);
  WriteUsers(board_.File(kUsers), users);
  Rank(board_, "/A");
  EXPECT_EQ(Users(board_.File(kUsers))[4].Credits(), credits + 3 * 10);
  Rank(board_, "/A");
  EXPECT_EQ(Users(board_.File(kUsers))[4].Credits(), credits + 3 * 10);
}

TEST_F(LiveBoardTest, AStartRemovesWhatKilledRunsLeftInTheWorkingAndTheDataFolder) {
  MakeRankedBoard(board_);
  for (int kill = 0; kill < 2; ++kill) {
    StartedProgram run("quorax", {"/M"}, board_.path(), output_, {{kPause, "pass"}});
    ASSERT_TRUE(run.WaitUntilStopped()) << run.Output();
    run.Signal(SIGKILL);
    ASSERT_EQ(run.Wait(), 128 + SIGKILL);
  }
  // The backup USERS.RNK under way, the new user file and the new tracking file of the last
  // killed run: the second start removed those of the first. And one of a run killed long ago.
  EXPECT_EQ(Temporaries(board_).size(), 3u) << ::testing::PrintToString(Temporaries(board_));
  WriteBytes(board_.File("DATA/USERS.RNK.4242-1.qxtmp"), "left by a run killed long ago");
  // Not QUORAX's own.
  for (const char* name : {"DATA/USERS.DAT.bak", "DATA/notes.qxtmp", "QUORAX.USR.x-1.qxtmp"}) {
    WriteBytes(board_.File(name), "the sysop's");
  }

  Rank(board_, "/M");
  EXPECT_EQ(Temporaries(board_),
            (std::vector<std::string>{"/QUORAX.USR.x-1.qxtmp", "DATA/notes.qxtmp"}));
  EXPECT_TRUE(PathExists(board_.File("DATA/USERS.DAT.bak")));
}

TEST_F(LiveBoardTest, TwoWorkingFoldersOfOneBoardNeverRunAtOnce) {
  MakeRankedBoard(board_);
  // RENEGADE.DAT names the data folder by its full path, so that any working folder finds it; a
  // second working folder with the same settings reads the board's RENEGADE.DAT.
  std::string general = ReadBytes(board_.File("RENEGADE.DAT"));
  const std::string data_folder = board_.path() + "/DATA/";
  ASSERT_LE(data_folder.size(), 35u);
  general[0] = static_cast<char>(data_folder.size());
  general.replace(1, data_folder.size(), data_folder);
  WriteBytes(board_.File("RENEGADE.DAT"), general);
  TempDir second;
  for (const char* name : {"QUORAX.AWD", "QUORAX.RNK", "QUORAX.CFG"}) {
    std::filesystem::copy_file(board_.File(name), second.File(name));
  }
  PatchConfig(second.path(), [&](ConfigRecord& config) {
    config.renegade_path.Set(board_.path() + "/");
    config.bulletin_name.Set("QUORAXS.ANS");
  });

  StartedProgram first("quorax", {"/M"}, board_.path(), output_, {{kPause, "pass"}});
  ASSERT_TRUE(first.WaitUntilStopped()) << first.Output();
  Images board_files = Everything(board_);
  Images second_files = Everything(second);
  for (const char* mode : {"/M", "/A"}) {
    ProgramResult other = RunBuiltProgram("quorax", {mode}, second.path());
    EXPECT_EQ(other.status, kExitTryAgain) << mode << "\n" << other.out << other.err;
    const std::string busy =
        "Another QUORAX run is working on this board; try again when it has ended.";
    EXPECT_EQ(ScreenRow(other.out, 7), busy) << mode;
    EXPECT_NE(other.err.find(busy + " (folder " + board_.path() + "/DATA)"), std::string::npos)
        << other.err;
  }
  EXPECT_EQ(Everything(board_), board_files);
  EXPECT_EQ(Everything(second), second_files);

  first.Continue();
  ASSERT_EQ(first.Wait(), 0) << first.Output();
  // Once the first has ended, the second works.
  Rank(second, "/M");
  EXPECT_TRUE(PathExists(second.File("QUORAXS.ANS")));
}

TEST_F(LiveBoardTest, AHeadlessRunStoppedByASignalSaysWhatWasCommitted) {
  TempDir reference;
  MakeRankedBoard(reference);
  Rank(reference, "/A");
  const Images after = DataFiles(reference);
  struct Case {
    int sig;
    const char* step;
    const char* line;
    bool committed;
  };
  const char kNothing[] =
      "; nothing was committed: the board's files are as they were before this run.\n";
  const char kDone[] = "; the commit was completed: the run's new data files are in place.\n";
  const Case cases[] = {
      {SIGTERM, "pass", kNothing, false},
      {SIGINT, "pass", kNothing, false},
      {SIGHUP, "pass", kNothing, false},
      // Inside the commit the signal waits for its end.
      {SIGTERM, "renamed", kDone, true},
  };
  for (const Case& c : cases) {
    TempDir board;
    MakeRankedBoard(board);
    const Images before = DataFiles(board);
    StartedProgram run("quorax", {"/A"}, board.path(), output_, {{kPause, c.step}});
    ASSERT_TRUE(run.WaitUntilStopped()) << c.step << "\n" << run.Output();
    run.Signal(c.sig);
    run.Continue();
    std::string what = std::string(strsignal(c.sig)) + " at " + c.step;
    EXPECT_EQ(run.Wait(), 128 + c.sig) << what;
    std::string name = c.sig == SIGTERM ? "SIGTERM" : c.sig == SIGINT ? "SIGINT" : "SIGHUP";
    EXPECT_EQ(run.Errors(), "quorax: stopped by " + name + c.line) << what;
    EXPECT_EQ(DataFiles(board), c.committed ? after : before) << what;
    EXPECT_FALSE(PathExists(board.File("QUORAX.JNL"))) << what;
    EXPECT_EQ(Temporaries(board), std::vector<std::string>{}) << what;
  }
}

}  // namespace
}  // namespace quorax
