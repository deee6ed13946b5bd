// Ranking runs of the built programs on sample boards written by qxsample.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/config_record.h"
#include "data/endian.h"
#include "data/user_record.h"
#include "support/board_records.h"
#include "support/expect_run_error.h"
#include "support/sample_board.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ExpectRunErrorReported;
using testing::ListDir;
using testing::MakeSampleBoard;
using testing::PatchConfig;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::ScreenRow;
using testing::StampOf;
using testing::SubtitleDate;
using testing::TempDir;

constexpr size_t kTrackSize = 43;

// A sample board of `users` users in `dir`.
void MakeBoard(const TempDir& dir, int users) { ASSERT_TRUE(MakeSampleBoard(dir.path(), users)); }

std::vector<UserRecord> ReadUsers(const std::string& path) {
  std::string bytes = ReadBytes(path);
  EXPECT_EQ(bytes.size() % UserRecord::kSize, 0u);
  std::vector<UserRecord> users;
  for (size_t at = 0; at + UserRecord::kSize <= bytes.size(); at += UserRecord::kSize) {
    users.emplace_back(ByteData(bytes) + at);
  }
  return users;
}

// The board's data files and their bytes (missing ones read as empty).
std::map<std::string, std::string> DataFiles(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const char* name : {"DATA/USERS.DAT", "QUORAX.USR", "QUORAX.AWD"}) {
    files[name] = testing::PathExists(dir.File(name)) ? ReadBytes(dir.File(name)) : "";
  }
  return files;
}

void ExpectNoTemporaryFiles(const TempDir& dir) {
  for (const char* folder : {"", "DATA", "MISC"}) {
    for (const std::string& name : ListDir(dir.File(folder))) {
      EXPECT_EQ(name.find(".qxtmp"), std::string::npos) << folder << "/" << name;
    }
  }
}

TEST(RankingRunE2eTest, MaintenanceRunRewritesTheUserFileAndKeepsATrackingRecordPerUser) {
  TempDir dir;
  MakeBoard(dir, 40);
  std::string old_users = ReadBytes(dir.File("DATA/USERS.DAT"));

  ProgramResult run = RunBuiltProgram("quorax", {"/M"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_EQ(ScreenRow(run.out, 11).substr(14, 17), "Processing User: ");
  EXPECT_EQ(ReadBytes(dir.File("DATA/USERS.RNK")), old_users);
  EXPECT_TRUE(testing::PathExists(dir.File("MISC/QUORAXS.ANS")));
  EXPECT_FALSE(testing::PathExists(dir.File("QUORAX.BK")));  // there was no QUORAX.USR yet
  ExpectNoTemporaryFiles(dir);

  std::vector<UserRecord> before = ReadUsers(dir.File("DATA/USERS.RNK"));
  std::vector<UserRecord> after = ReadUsers(dir.File("DATA/USERS.DAT"));
  ASSERT_EQ(after.size(), 41u);
  EXPECT_EQ(after[0].bytes(), before[0].bytes());
  std::string tracks = ReadBytes(dir.File("QUORAX.USR"));
  ASSERT_EQ(tracks.size(), 40 * kTrackSize);
  int ranked = 0;
  for (size_t k = 1; k < after.size(); ++k) {
    bool excluded = before[k].Sl() >= 250 || before[k].Dsl() >= 250;
    if (excluded) {
      EXPECT_EQ(after[k].bytes(), before[k].bytes()) << k;
      continue;
    }
    ++ranked;
    const uint8_t* track = ByteData(tracks) + (k - 1) * kTrackSize;
    EXPECT_EQ(CharView(track + 1, track[0]), after[k].UserName()) << k;
    EXPECT_EQ(LoadU16(track + 37), after[k].Posts()) << k;
    // In a maintenance run the period points are all the points, kept in FilePoints.
    EXPECT_EQ(LoadI16(track + 41), after[k].FilePoints()) << k;
    EXPECT_EQ(after[k].Credits(), before[k].Credits()) << k;  // no contest awards on day one
  }
  EXPECT_GT(ranked, 30);
}

TEST(RankingRunE2eTest, AwardRunsCountAContestDownThroughItsRestartInBothEditions) {
  for (const char* program : {"quorax", "quorax-fp"}) {
    TempDir dir;
    MakeBoard(dir, 20);
    std::vector<int> days;
    for (int run = 1; run <= 10; ++run) {
      ProgramResult result = RunBuiltProgram(program, {"/A"}, dir.path());
      ASSERT_EQ(result.status, 0) << program << " run " << run << ": " << result.err;
      days.push_back(static_cast<int8_t>(ReadBytes(dir.File("QUORAX.AWD"))[2]));
    }
    EXPECT_EQ(days, (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0, 8, 7})) << program;
    EXPECT_EQ(ReadBytes(dir.File("QUORAX.BK")).size(), 20 * kTrackSize);
    ExpectNoTemporaryFiles(dir);
  }
}

TEST(RankingRunE2eTest, HugeWeightStopsWith207AndLeavesEveryDataFileAsItWas) {
  TempDir dir;
  MakeBoard(dir, 30);
  ASSERT_EQ(RunBuiltProgram("quorax", {"/A"}, dir.path()).status, 0);
  std::filesystem::remove(dir.File("MISC/QUORAXS.ANS"));
  std::map<std::string, std::string> before = DataFiles(dir);

  // Points/Post 1e30: any user with posts has points far outside 32 bits.
  PatchConfig(dir.path(),
              [](ConfigRecord& config) { config.points_per_post = *Real48::FromDouble(1e30); });

  ProgramResult run = RunBuiltProgram("quorax", {"/A"}, dir.path());
  ExpectRunErrorReported(run, 207);
  EXPECT_EQ(DataFiles(dir), before);
  EXPECT_FALSE(testing::PathExists(dir.File("MISC/QUORAXS.ANS")));
  ExpectNoTemporaryFiles(dir);
}

TEST(RankingRunE2eTest, MissingUserFileStopsWithStatus2BeforeAnythingIsWritten) {
  TempDir dir;
  MakeBoard(dir, 5);
  std::filesystem::remove(dir.File("DATA/USERS.DAT"));
  std::vector<std::string> files = ListDir(dir.path());
  ProgramResult run = RunBuiltProgram("quorax", {"/M"}, dir.path());
  ExpectRunErrorReported(run, 2);
  EXPECT_EQ(ListDir(dir.File("DATA")), std::vector<std::string>{});
  EXPECT_EQ(ListDir(dir.path()), files);
  EXPECT_EQ(ListDir(dir.File("MISC")), std::vector<std::string>{});
}

// The plain bulletin of the sample board of 30 users, with the date of its subtitle as MM/DD/YY.
std::string SampleAsciiBulletin(const std::string& date) {
  std::string golden =
      ReadBytes((std::filesystem::path(__FILE__).parent_path() / "testdata" / "sample_board_30.asc")
                    .string());
  golden.replace(golden.find("MM/DD/YY"), 8, date);
  return golden;
}

// --ascii-bulletin writes NAME.ASC beside the bulletin, and a run with the same list leaves it,
// time and all, so that the board does not announce it as new to every caller.
TEST(RankingRunE2eTest, TheAsciiBulletinBesideTheBulletinChangesOnlyWithTheList) {
  TempDir dir;
  MakeBoard(dir, 30);
  std::filesystem::remove(dir.File("QUORAX.INI"));  // the bulletin's files alone
  const std::string plain = dir.File("MISC/QUORAXS.ASC");
  ProgramResult run = RunBuiltProgram("quorax", {"/M"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ListDir(dir.File("MISC")), std::vector<std::string>{"QUORAXS.ANS"});

  const std::string day_before = SubtitleDate();
  run = RunBuiltProgram("quorax", {"/M", "--ascii-bulletin"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string written = ReadBytes(plain);
  if (written != SampleAsciiBulletin(day_before)) {  // unless the run crossed midnight
    EXPECT_EQ(written, SampleAsciiBulletin(SubtitleDate()));
  }
  EXPECT_EQ(ScreenRow(run.out, 18), std::string(24, ' ') + "Creating ASCII Bulletin");
  auto stamp = StampOf(plain);

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/M", "--ascii-bulletin"}, std::vector<std::string>{"/M"}}) {
    run = RunBuiltProgram("quorax", args, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(StampOf(plain), stamp) << "the same list rewrote the plain bulletin";
  }
  EXPECT_EQ(ScreenRow(RunBuiltProgram("quorax", {"/m", "--ascii-bulletin"}, dir.path()).out, 18),
            std::string(24, ' ') + "ASCII Bulletin Unchanged");
  EXPECT_EQ(StampOf(plain), stamp);

  // The first day of the contest lists nobody: a new list, a new file.
  run = RunBuiltProgram("quorax", {"/A", "--ascii-bulletin"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(StampOf(plain), stamp);
  EXPECT_NE(ReadBytes(plain).find("|        Current Rank      |"), std::string::npos);
  EXPECT_EQ(ListDir(dir.File("MISC")), (std::vector<std::string>{"QUORAXS.ANS", "QUORAXS.ASC"}));
  ExpectNoTemporaryFiles(dir);
}

// A bulletin that is itself NAME.ASC would be overwritten by the plain text: the run stops before
// it writes anything.
TEST(RankingRunE2eTest, ABulletinNamedAscWithAsciiBulletinStopsBeforeTheRun) {
  TempDir dir;
  MakeBoard(dir, 5);
  PatchConfig(dir.path(),
              [](ConfigRecord& config) { config.bulletin_name.Set("MISC\\QUORAXS.ASC"); });
  std::map<std::string, std::string> before = DataFiles(dir);
  ProgramResult run = RunBuiltProgram("quorax", {"/A", "--ascii-bulletin"}, dir.path());
  EXPECT_EQ(run.status, 5) << run.out << run.err;
  EXPECT_NE(run.err.find("MISC\\QUORAXS.ASC: the bulletin is itself a .ASC file"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(DataFiles(dir), before);
  EXPECT_EQ(ListDir(dir.File("MISC")), std::vector<std::string>{});
}

// Standard error is UTF-8, as the final screen on standard output is, so that a log of both
// (2>&1) is one encoding: names from the board's files (code page 437) and host paths (UTF-8)
// read the same in both, and no control byte of a name reaches the log.
TEST(RankingRunE2eTest, TheLogOfAStoppedRunIsUtf8LikeTheScreen) {
  struct Case {
    std::string what;
    std::string renegade_path;  // code page 437, as stored
    std::string bulletin_name;
    std::string drive_folder;  // the last part of QUORAX_DRIVE_C, UTF-8
    std::string logged;        // in the log, UTF-8
    std::string shown;         // on the screen, which shows control bytes as their glyphs
  };
  const Case cases[] = {
      {"a stored name", "", "MISC\\TOP\x82\x1b[2J\\QUORAXS.ANS", "c",
       "MISC\\TOP\u00E9?[2J\\QUORAXS.ANS", "MISC\\TOP\u00E9\u2190[2J\\QUORAXS.ANS"},
      {"a host folder", "C:\\SYSOP\x94\\", "MISC\\QUORAXS.ANS", "j\u00F6rg",
       "/j\u00F6rg/SYSOP\u00F6/RENEGADE.DAT", "/j\u00F6rg/SYSOP\u00F6/RENEGADE.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    MakeBoard(dir, 5);
    // The drive's folder is there; the folder of RENEGADE.DAT in it is not.
    std::filesystem::create_directories(dir.File(c.drive_folder));
    PatchConfig(dir.path(), [&](ConfigRecord& config) {
      config.renegade_path.Set(c.renegade_path);
      config.bulletin_name.Set(c.bulletin_name);
    });
    ProgramResult run = RunBuiltProgram("quorax", {"/M"}, dir.path(), "",
                                        {{"QUORAX_DRIVE_C", dir.File(c.drive_folder)}});
    ExpectRunErrorReported(run, 3, c.logged);
    // The screen wraps the long line at column 80.
    std::string screen = run.out;
    std::erase(screen, '\n');
    EXPECT_NE(screen.find(c.shown), std::string::npos) << run.out;
    for (const std::string* text : {&run.err, &run.out}) {
      EXPECT_EQ(text->find('\x1b'), std::string::npos);
      EXPECT_EQ(text->find("\xC3\x83"), std::string::npos) << "UTF-8 encoded twice: " << *text;
    }
  }
}

// A reader of the final screen that went away (`quorax /M | head -1` in a cron line) does not
// end the run by SIGPIPE after its work was done: the lost screen is a failed write, 101.
TEST(RankingRunE2eTest, AClosedStandardOutputDoesNotEndTheRunBySignal) {
  TempDir dir;
  MakeBoard(dir, 20);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);  // nobody reads: every write to the pipe fails with EPIPE
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(fds[1], STDOUT_FILENO);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const std::string program = testing::BuiltProgram("quorax");
    execl(program.c_str(), "quorax", "/M", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_TRUE(testing::PathExists(dir.File("MISC/QUORAXS.ANS")));
}

}  // namespace
}  // namespace quorax
