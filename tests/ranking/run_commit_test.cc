// The commit of a ranking run as one unit: the intent file, its completion at the next start,
// and kills at every step that changes the disk.
#include "ranking/run_commit.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/files/checksum.h"
#include "platform/files/forwarding_file_system.h"
#include "ranking/ranking_board_fixture.h"
#include "ranking/run_journal.h"
#include "support/expect_run_error.h"

namespace quorax {
namespace {

using testing::ExpectRunError;
using testing::MakeRank;
using testing::MakeTrack;
using testing::MakeUser;
using testing::PathExists;
using testing::ReadBytes;

// Asked before every operation that changes the disk: what it is ("create", "write", "sync",
// "close", "rename", "remove", "syncdir") and its path (for a rename, the target). It may end the
// process there, or return an errno to make the operation fail; 0 lets it happen.
using DiskHook = std::function<int(const std::string& what, const std::string& path)>;

class HookedWritableFile : public ForwardingWritableFile {
 public:
  HookedWritableFile(const DiskHook& hook, std::string path, std::unique_ptr<WritableFile> inner)
      : ForwardingWritableFile(std::move(inner)), hook_(hook), path_(std::move(path)) {}
  int Write(const void* data, size_t size) override {
    if (int error = hook_("write", path_)) return error;
    return ForwardingWritableFile::Write(data, size);
  }
  int WriteAt(const void* data, size_t size, int64_t offset) override {
    if (int error = hook_("write", path_)) return error;
    return ForwardingWritableFile::WriteAt(data, size, offset);
  }
  int Sync() override {
    if (int error = hook_("sync", path_)) return error;
    return ForwardingWritableFile::Sync();
  }
  int Close() override {
    if (int error = hook_("close", path_)) return error;
    return ForwardingWritableFile::Close();
  }

 private:
  const DiskHook& hook_;
  std::string path_;
};

// The files it creates anew are hooked; files opened in place are not.
class HookedFileSystem : public ForwardingFileSystem {
 public:
  HookedFileSystem(FileSystem& inner, DiskHook hook)
      : ForwardingFileSystem(inner), hook_(std::move(hook)) {}

  int CreateNew(const std::string& path, mode_t mode,
                std::unique_ptr<WritableFile>* file) override {
    if (int error = hook_("create", path)) return error;
    std::unique_ptr<WritableFile> inner;
    if (int error = ForwardingFileSystem::CreateNew(path, mode, &inner)) return error;
    *file = std::make_unique<HookedWritableFile>(hook_, path, std::move(inner));
    return 0;
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (int error = hook_("rename", to)) return error;
    return ForwardingFileSystem::Rename(from, to);
  }
  int Remove(const std::string& path) override {
    if (int error = hook_("remove", path)) return error;
    return ForwardingFileSystem::Remove(path);
  }
  int SyncDirectory(const std::string& directory) override {
    if (int error = hook_("syncdir", directory)) return error;
    return ForwardingFileSystem::SyncDirectory(directory);
  }

 private:
  DiskHook hook_;
};

// Ends the process at once, as kill -9 or a crash would: nothing more reaches the disk.
[[noreturn]] void Kill() {
  raise(SIGKILL);
  _exit(99);
}

// A hook that kills the process right before the n-th operation that changes the disk.
DiskHook KillAtStep(int64_t n) {
  return [n, count = int64_t{0}](const std::string&, const std::string&) mutable {
    if (++count == n) Kill();
    return 0;
  };
}

// A hook that kills the process right before the first `what` on a path ending in `name`.
DiskHook KillBefore(const std::string& what, const std::string& name) {
  return [what, name](const std::string& op, const std::string& path) {
    if (op == what && path.ends_with(name)) Kill();
    return 0;
  };
}

enum class Outcome { kFinished, kFailed, kKilled };

class RunCommitTest : public testing::RankingBoardTest {
 protected:
  // A board on the last day of a contest: an award run changes all three data files.
  void WriteBoard() {
    std::filesystem::remove(dir_.File("QUORAXS.ANS"));
    for (const std::string& name : testing::ListDir(dir_.path())) {
      if (name.find(".qxtmp") != std::string::npos) std::filesystem::remove(dir_.File(name));
    }
    WriteLastContestDayBoard();
  }
  std::vector<std::string> TempFiles() {
    std::vector<std::string> names;
    for (const std::string& name : testing::ListDir(dir_.path())) {
      if (name.find(".qxtmp") != std::string::npos) names.push_back(name);
    }
    return names;
  }

  // One whole run of `mode` (backup, pass, commit, bulletin) in a child process on a file system
  // with `hook`; the board's state in this process stays as it was.
  Outcome RunInChild(RunMode mode, DiskHook hook) {
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
      HookedFileSystem hooked(fs_, std::move(hook));
      _exit(RunOn(hooked, mode) == 0 ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return Outcome::kKilled;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::kFinished : Outcome::kFailed;
  }
  // The data files before and after an uninterrupted run of `mode` on a new board.
  void TakeImages(RunMode mode) {
    WriteBoard();
    before_ = DataFiles();
    ASSERT_EQ(RunInChild(mode, [](const std::string&, const std::string&) { return 0; }),
              Outcome::kFinished);
    after_ = DataFiles();
    ASSERT_NE(after_, before_);
    if (mode == RunMode::kAward) {
      ASSERT_NE(after_["QUORAX.AWD"], before_["QUORAX.AWD"]);
    }
    WriteBoard();
  }
  std::vector<JournalEntry> Journal() {
    auto entries = DecodeJournal(ReadBytes(dir_.File("QUORAX.JNL")));
    EXPECT_TRUE(entries.has_value());
    return entries.value_or(std::vector<JournalEntry>{});
  }

  // The board saves a caller's record: record 1's calls count, written in place.
  void SaveCallerRecord() {
    std::string bytes = ReadBytes(dir_.File("USERS.DAT"));
    std::FILE* file = std::fopen(dir_.File("USERS.DAT").c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    std::fseek(file, UserRecord::kSize + kR1567Users.calls, SEEK_SET);
    std::fputc(bytes[UserRecord::kSize + kR1567Users.calls] + 1, file);
    ASSERT_EQ(std::fclose(file), 0);
  }

  std::map<std::string, std::string> before_;
  std::map<std::string, std::string> after_;
};

TEST_F(RunCommitTest, ABoardWriteRightBeforeTheCommitTakesItBackAndLeavesTheWrite) {
  TakeImages(RunMode::kAward);
  // The intent file is in place (its folder is synced next), USERS.DAT is not yet replaced.
  bool journal_renamed = false;
  HookedFileSystem hooked(fs_, [&](const std::string& what, const std::string& path) {
    if (what == "rename" && path.ends_with("QUORAX.JNL")) {
      journal_renamed = true;
    } else if (journal_renamed && what == "syncdir") {
      journal_renamed = false;
      SaveCallerRecord();
    }
    return 0;
  });
  Files files(hooked, env_);
  state_.run_mode = RunMode::kAward;
  Context ctx{state_, console_, files, clock_, CreditsEdition()};
  EXPECT_THROW(RebuildUserFiles(ctx), FileChanged);
  std::map<std::string, std::string> expected = before_;
  expected["USERS.DAT"][UserRecord::kSize + kR1567Users.calls] += 1;
  EXPECT_EQ(DataFiles(), expected);
  // The copy the pass made of USERS.DAT as it read it stays.
  EXPECT_EQ(ReadBytes(dir_.File("USERS.RNK")), before_["USERS.DAT"]);
  EXPECT_FALSE(PathExists(dir_.File("QUORAX.JNL")));
  EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

TEST_F(RunCommitTest, AStartWithdrawsARunWhoseUsersDatTheBoardWroteBeforeItWasReplaced) {
  TakeImages(RunMode::kAward);
  ASSERT_EQ(RunInChild(RunMode::kAward, KillBefore("rename", "USERS.DAT")), Outcome::kKilled);
  ASSERT_FALSE(Journal().empty());
  EXPECT_TRUE(Journal().front().started_from.has_value());
  SaveCallerRecord();
  std::map<std::string, std::string> written = DataFiles();

  EXPECT_EQ(CompleteInterruptedCommit(files_), InterruptedCommit::kWithdrawn);
  EXPECT_EQ(DataFiles(), written);
  EXPECT_FALSE(PathExists(dir_.File("QUORAX.JNL")));
  EXPECT_EQ(TempFiles(), std::vector<std::string>{});

  // A USERS.DAT that is gone holds no writes to lose: the commit is completed.
  WriteBoard();
  ASSERT_EQ(RunInChild(RunMode::kAward, KillBefore("rename", "USERS.DAT")), Outcome::kKilled);
  std::filesystem::remove(dir_.File("USERS.DAT"));
  EXPECT_EQ(CompleteInterruptedCommit(files_), InterruptedCommit::kCompleted);
  EXPECT_EQ(DataFiles(), after_);
}

TEST_F(RunCommitTest, AStartCompletesACommitWhoseNewUsersDatTheBoardWroteSince) {
  TakeImages(RunMode::kAward);
  ASSERT_EQ(RunInChild(RunMode::kAward, KillBefore("rename", "QUORAX.USR")), Outcome::kKilled);
  SaveCallerRecord();
  std::string written = ReadBytes(dir_.File("USERS.DAT"));
  ASSERT_NE(written, after_["USERS.DAT"]);

  EXPECT_EQ(CompleteInterruptedCommit(files_), InterruptedCommit::kCompleted);
  std::map<std::string, std::string> expected = after_;
  expected["USERS.DAT"] = written;
  EXPECT_EQ(DataFiles(), expected);
  EXPECT_FALSE(PathExists(dir_.File("QUORAX.JNL")));
  EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

TEST_F(RunCommitTest, LeftoversOfKilledRunsAreRemovedButNotTheFilesOfAnInterruptedCommit) {
  TakeImages(RunMode::kAward);
  ASSERT_EQ(RunInChild(RunMode::kAward, KillBefore("rename", "USERS.DAT")), Outcome::kKilled);
  std::vector<std::string> commit = TempFiles();
  ASSERT_EQ(commit.size(), 3u);
  const std::vector<std::string> leftovers = {"USERS.DAT.99999-4.qxtmp", "QUORAX.BK.1-1.qxtmp",
                                              "QUORAXS.ANS.77-2.qxtmp"};
  const std::vector<std::string> others = {"notes.qxtmp", "USERS.DAT.old"};
  for (const std::string& name : leftovers) testing::WriteBytes(dir_.File(name), "left");
  for (const std::string& name : others) testing::WriteBytes(dir_.File(name), "kept");
  std::filesystem::create_directory(dir_.File("FOLDER.1-1.qxtmp"));

  RemoveLeftoverTemporaries(files_, ".");
  for (const std::string& name : leftovers) EXPECT_FALSE(PathExists(dir_.File(name))) << name;
  for (const std::string& name : others) EXPECT_TRUE(PathExists(dir_.File(name))) << name;
  for (const std::string& name : commit) EXPECT_TRUE(PathExists(dir_.File(name))) << name;
  EXPECT_TRUE(PathExists(dir_.File("FOLDER.1-1.qxtmp")));
  EXPECT_EQ(CompleteInterruptedCommit(files_), InterruptedCommit::kCompleted);
  EXPECT_EQ(DataFiles(), after_);
}

TEST_F(RunCommitTest, TheIntentFileListsEveryRenameBeforeTheFirstIsMade) {
  TakeImages(RunMode::kAward);
  ASSERT_EQ(RunInChild(RunMode::kAward, KillBefore("rename", "USERS.DAT")), Outcome::kKilled);
  EXPECT_EQ(DataFiles(), before_);
  std::vector<JournalEntry> entries = Journal();
  ASSERT_EQ(entries.size(), 3u);
  const char* targets[] = {"USERS.DAT", "QUORAX.USR", "QUORAX.AWD"};
  for (size_t k = 0; k < entries.size(); ++k) {
    EXPECT_EQ(entries[k].target_path, targets[k]);
    // The temporary file is whole on the disk already: it holds the new file.
    EXPECT_EQ(ReadBytes(dir_.File(entries[k].temp_path)), after_[targets[k]]) << targets[k];
    EXPECT_EQ(entries[k].size, static_cast<int64_t>(after_[targets[k]].size()));
    // The new USERS.DAT is known by its inode once in place, the others by the checksum kept
    // while they were written.
    EXPECT_EQ(entries[k].started_from.has_value(), k == 0) << targets[k];
    if (k == 0) continue;
    Checksum sum;
    sum.Add(after_[targets[k]]);
    EXPECT_EQ(entries[k].checksum, sum.Value()) << targets[k];
  }
}

TEST_F(RunCommitTest, AKillAfterABackupIsInPlaceLeavesTheOldFilesAndTheNextRunFinishes) {
  // The backups are put in place unsynced and synced by the commit, before its intent file.
  TakeImages(RunMode::kAward);
  std::vector<std::string> steps;
  ASSERT_EQ(RunInChild(RunMode::kAward,
                       [&](const std::string& what, const std::string& path) {
                         if (what == "create" && path.find("QUORAX.JNL") != std::string::npos) {
                           // The order so far, handed out through a file.
                           std::string order;
                           for (const std::string& step : steps) order += step + "\n";
                           testing::WriteBytes(dir_.File("steps.txt"), order);
                         }
                         steps.push_back(what + " " + path.substr(path.find_last_of('/') + 1));
                         return 0;
                       }),
            Outcome::kFinished);
  const std::string order = ReadBytes(dir_.File("steps.txt"));
  std::filesystem::remove(dir_.File("steps.txt"));
  for (const char* backup : {"USERS.RNK", "QUORAX.BK"}) {
    const size_t renamed = order.find(std::string("rename ") + backup + "\n");
    ASSERT_NE(renamed, std::string::npos) << backup << "\n" << order;
    EXPECT_NE(order.find(std::string("sync ") + backup, renamed), std::string::npos)
        << backup << " is not synced before the intent file\n"
        << order;
  }

  struct Case {
    const char* what;
    DiskHook kill;
  };
  auto kill_after = [](std::string op, std::string name) -> DiskHook {
    return [op, name, seen = false](const std::string& what, const std::string& path) mutable {
      if (seen) Kill();
      seen = what == op && path.ends_with(name);
      return 0;
    };
  };
  const Case cases[] = {
      // The pass has read all of USERS.DAT; the prizes and the commit come next.
      {"after USERS.RNK is in place", kill_after("rename", "USERS.RNK")},
      {"after QUORAX.BK is in place", kill_after("rename", "QUORAX.BK")},
      {"while the commit syncs the backups",
       [](const std::string& what, const std::string& path) {
         if (what == "sync" && path.find("QUORAX.BK.") != std::string::npos) Kill();
         return 0;
       }},
  };
  for (const Case& c : cases) {
    WriteBoard();
    ASSERT_EQ(RunInChild(RunMode::kAward, c.kill), Outcome::kKilled) << c.what;
    EXPECT_EQ(DataFiles(), before_) << c.what;
    EXPECT_EQ(ReadBytes(dir_.File("USERS.RNK")), before_["USERS.DAT"]) << c.what;
    EXPECT_FALSE(PathExists(dir_.File("QUORAX.JNL"))) << c.what;
    EXPECT_EQ(CompleteInterruptedCommit(files_), InterruptedCommit::kNone) << c.what;
    ASSERT_EQ(RunOn(fs_, RunMode::kAward), 0) << c.what << ": " << error_detail_;
    EXPECT_EQ(DataFiles(), after_) << c.what;
  }
}

// USERS.RNK is made as the pass reads USERS.DAT, and put in place once all of it was read: a run
// that a kill or a full disk stops in the middle of that read leaves the USERS.RNK of the run
// before, and every data file as it was.
TEST_F(RunCommitTest, AStopWhileThePassReadsUsersDatLeavesTheOlderUsersRnk) {
  // A user file of three blocks of the reader, and the copy an earlier run made.
  std::vector<UserRecord> users;
  for (int k = 0; k < 400; ++k) {
    users.push_back(MakeUser("User " + std::to_string(k), static_cast<uint16_t>(k % 70)));
  }
  auto write_board = [&] {
    WriteBoard();
    WriteUsers(users);
    testing::WriteBytes(dir_.File("USERS.RNK"), "the copy of an earlier run");
  };
  // Fails or kills the second write of the copy: its first block is written, the rest not read.
  auto at_second_copy_write = [](int error) -> DiskHook {
    return [error, writes = 0](const std::string& what, const std::string& path) mutable {
      if (what != "write" || path.find("USERS.RNK.") == std::string::npos || ++writes < 2) {
        return 0;
      }
      if (error == 0) Kill();
      return error;
    };
  };
  write_board();
  const std::map<std::string, std::string> before = DataFiles();

  ASSERT_EQ(RunInChild(RunMode::kAward, at_second_copy_write(0)), Outcome::kKilled);
  EXPECT_EQ(DataFiles(), before);
  EXPECT_EQ(ReadBytes(dir_.File("USERS.RNK")), "the copy of an earlier run");
  EXPECT_FALSE(PathExists(dir_.File("QUORAX.JNL")));
  ASSERT_EQ(RunOn(fs_, RunMode::kAward), 0) << error_detail_;
  EXPECT_EQ(ReadBytes(dir_.File("USERS.RNK")), before.at("USERS.DAT"));

  write_board();
  HookedFileSystem full(fs_, at_second_copy_write(ENOSPC));
  EXPECT_EQ(RunOn(full, RunMode::kAward), kErrorDiskWrite);
  EXPECT_NE(error_detail_.find("USERS.RNK"), std::string::npos) << error_detail_;
  EXPECT_NE(error_detail_.find(std::strerror(ENOSPC)), std::string::npos) << error_detail_;
  EXPECT_EQ(DataFiles(), before);
  EXPECT_EQ(ReadBytes(dir_.File("USERS.RNK")), "the copy of an earlier run");
  EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

uint64_t ChainedChecksumOf(const std::string& bytes) {
  ChainedChecksum sum;
  sum.Add(bytes);
  return sum.Value();
}

// The intent file of an earlier release, of the first form: the same entries with the chained
// checksums of the new files and, where the times cannot tell, of the user file the run started
// from.
std::string FirstFormJournal(std::vector<JournalEntry> entries,
                             const std::map<std::string, std::string>& old_files,
                             const std::map<std::string, std::string>& new_files) {
  for (JournalEntry& entry : entries) {
    entry.checksum = ChainedChecksumOf(new_files.at(entry.target_path));
    if (entry.started_from && entry.started_from->by_content) {
      entry.started_from->checksum = ChainedChecksumOf(old_files.at(entry.target_path));
    }
  }
  std::string bytes = EncodeJournal(entries);
  bytes.replace(0, bytes.find('\n'), "QUORAX commit journal 1");
  return bytes;
}

TEST_F(RunCommitTest, AStartCompletesTheIntentFileOfAnEarlierReleaseByItsChainedChecksums) {
  struct Case {
    const char* what;
    DiskHook kill;
  };
  const Case cases[] = {
      {"none renamed", KillBefore("rename", "USERS.DAT")},
      {"some renamed", KillBefore("rename", "QUORAX.USR")},
      {"all renamed", KillBefore("remove", "QUORAX.JNL")},
  };
  TakeImages(RunMode::kAward);
  for (const Case& c : cases) {
    WriteBoard();
    ASSERT_EQ(RunInChild(RunMode::kAward, c.kill), Outcome::kKilled) << c.what;
    const std::vector<JournalEntry> entries = Journal();
    ASSERT_FALSE(entries.empty()) << c.what;
    testing::WriteBytes(dir_.File("QUORAX.JNL"), FirstFormJournal(entries, before_, after_));
    EXPECT_EQ(CompleteInterruptedCommit(files_), InterruptedCommit::kCompleted) << c.what;
    EXPECT_EQ(DataFiles(), after_) << c.what;
    EXPECT_FALSE(PathExists(dir_.File("QUORAX.JNL"))) << c.what;
  }
  // A first-form file whose checksums are word sums does not recognise the new files in place.
  WriteBoard();
  ASSERT_EQ(RunInChild(RunMode::kAward, KillBefore("remove", "QUORAX.JNL")), Outcome::kKilled);
  std::string bytes = ReadBytes(dir_.File("QUORAX.JNL"));
  bytes.replace(0, bytes.find('\n'), "QUORAX commit journal 1");
  testing::WriteBytes(dir_.File("QUORAX.JNL"), bytes);
  ExpectRunError(kErrorFileNotFound, [&] { CompleteInterruptedCommit(files_); });
  EXPECT_EQ(DataFiles(), after_);
}

TEST_F(RunCommitTest, TheNextStartCompletesACommitWithNoneSomeOrAllRenamesDone) {
  struct Case {
    const char* what;
    DiskHook kill;
    std::vector<std::string> new_before_recovery;
  };
  const Case cases[] = {
      {"none", KillBefore("rename", "USERS.DAT"), {}},
      {"some", KillBefore("rename", "QUORAX.USR"), {"USERS.DAT"}},
      {"all", KillBefore("remove", "QUORAX.JNL"), {"USERS.DAT", "QUORAX.USR", "QUORAX.AWD"}},
  };
  TakeImages(RunMode::kAward);
  for (const Case& c : cases) {
    WriteBoard();
    ASSERT_EQ(RunInChild(RunMode::kAward, c.kill), Outcome::kKilled) << c.what;
    ASSERT_TRUE(PathExists(dir_.File("QUORAX.JNL"))) << c.what;
    std::map<std::string, std::string> expected = before_;
    for (const std::string& name : c.new_before_recovery) expected[name] = after_[name];
    EXPECT_EQ(DataFiles(), expected) << c.what;

    EXPECT_EQ(CompleteInterruptedCommit(files_), InterruptedCommit::kCompleted) << c.what;
    EXPECT_EQ(DataFiles(), after_) << c.what;
    EXPECT_FALSE(PathExists(dir_.File("QUORAX.JNL"))) << c.what;
    EXPECT_EQ(TempFiles(), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(CompleteInterruptedCommit(files_), InterruptedCommit::kNone) << c.what;
  }
}

TEST_F(RunCommitTest, AMissingNewFileIsReportedAndNothingIsTouched) {
  struct Case {
    const char* killed_before;  // the rename the run did not reach
    const char* missing;        // the new file removed by hand afterwards
    std::vector<std::string> in_report;
  };
  const Case cases[] = {
      {"QUORAX.USR",
       "QUORAX.USR",
       {"new QUORAX.USR", "Already new: USERS.DAT.", "copy USERS.RNK over USERS.DAT",
        "delete QUORAX.JNL"}},
      {"USERS.DAT",
       "USERS.DAT",
       {"new USERS.DAT", "Still as before that run: USERS.DAT, QUORAX.USR, QUORAX.AWD.",
        "To keep the files as they are, delete QUORAX.JNL"}},
  };
  TakeImages(RunMode::kAward);
  for (const Case& c : cases) {
    WriteBoard();
    ASSERT_EQ(RunInChild(RunMode::kAward, KillBefore("rename", c.killed_before)), Outcome::kKilled);
    for (const JournalEntry& entry : Journal()) {
      if (entry.target_path == c.missing) std::filesystem::remove(dir_.File(entry.temp_path));
    }
    std::map<std::string, std::string> left = Snapshot();
    SCOPED_TRACE(c.missing);
    RunError error = ExpectRunError(kErrorFileNotFound, [&] { CompleteInterruptedCommit(files_); });
    for (const std::string& text : c.in_report) {
      EXPECT_NE(error.detail().find(text), std::string::npos) << text << "\n" << error.detail();
    }
    EXPECT_EQ(Snapshot(), left) << c.missing;
  }
}

TEST_F(RunCommitTest, ADamagedIntentFileIsReportedAndNothingIsTouched) {
  WriteBoard();
  testing::WriteBytes(dir_.File("QUORAX.JNL"), "QUORAX commit journal 1\nentries 3\ntemp 9");
  std::map<std::string, std::string> left = Snapshot();
  ExpectRunError(
      kErrorDiskRead, [&] { CompleteInterruptedCommit(files_); }, "damaged");
  EXPECT_EQ(Snapshot(), left);
}

TEST_F(RunCommitTest, AKillAtAnyStepLeavesAllOldOrAllNewAndTheNextRunFinishes) {
  for (RunMode mode : {RunMode::kMaintenance, RunMode::kAward}) {
    TakeImages(mode);
    int killed_in_commit = 0;
    int64_t step = 1;
    for (;; ++step) {
      WriteBoard();
      std::string what = std::string(RunModeText(mode)) + " step " + std::to_string(step);
      Outcome outcome = RunInChild(mode, KillAtStep(step));
      ASSERT_NE(outcome, Outcome::kFailed) << what;
      if (outcome == Outcome::kFinished) break;

      // The start after the kill: an intent file means the commit was decided, and it is
      // completed; without one, nothing of the run was put in place, or all of it was.
      bool decided = PathExists(dir_.File("QUORAX.JNL"));
      killed_in_commit += decided;
      ASSERT_EQ(CompleteInterruptedCommit(files_),
                decided ? InterruptedCommit::kCompleted : InterruptedCommit::kNone)
          << what;
      std::map<std::string, std::string> files = DataFiles();
      if (decided) {
        EXPECT_EQ(files, after_) << what;
      } else {
        EXPECT_TRUE(files == before_ || files == after_) << what;
      }

      // The next run finishes; from the old files it makes what the first run would have.
      ASSERT_EQ(RunOn(fs_, mode), 0) << what << ": " << error_detail_;
      if (files == before_) {
        EXPECT_EQ(DataFiles(), after_) << what;
      }
      EXPECT_FALSE(PathExists(dir_.File("QUORAX.JNL"))) << what;
    }
    EXPECT_GT(step, 20) << RunModeText(mode);
    // Inside the commit: the intent file's folder sync, the renames, the folder sync and the
    // removal of the intent file.
    EXPECT_GE(killed_in_commit, mode == RunMode::kAward ? 6 : 5) << RunModeText(mode);
  }
}

TEST_F(RunCommitTest, AFailureInsideTheCommitEndsAllOldOrAllNew) {
  struct Case {
    const char* what;
    DiskHook fault;
    bool files_new;
    const char* in_report;
  };
  auto fail_once = [](std::string op, std::string name) -> DiskHook {
    return [op, name, done = false](const std::string& what, const std::string& path) mutable {
      if (done || what != op || !path.ends_with(name)) return 0;
      done = true;
      return EIO;
    };
  };
  const Case cases[] = {
      // Nothing was renamed yet: the intent file is taken back and the old files stay.
      {"first rename", fail_once("rename", "USERS.DAT"), false, "USERS.DAT: write failed"},
      // Some were: the intent file completes the commit at once.
      {"second rename", fail_once("rename", "QUORAX.USR"), true, "put in place all the same"},
      {"removal of the intent file", fail_once("remove", "QUORAX.JNL"), true,
       "put in place all the same"},
  };
  TakeImages(RunMode::kAward);
  for (const Case& c : cases) {
    WriteBoard();
    AwardRecord award = state_.award;
    HookedFileSystem faulty(fs_, c.fault);
    EXPECT_EQ(RunOn(faulty, RunMode::kAward), kErrorDiskWrite) << c.what;
    state_.award = award;
    EXPECT_NE(error_detail_.find(c.in_report), std::string::npos)
        << c.what << ": " << error_detail_;
    EXPECT_EQ(DataFiles(), c.files_new ? after_ : before_) << c.what;
    EXPECT_FALSE(PathExists(dir_.File("QUORAX.JNL"))) << c.what;
    EXPECT_EQ(TempFiles(), std::vector<std::string>{}) << c.what;
    EXPECT_FALSE(PathExists(dir_.File("QUORAXS.ANS"))) << c.what;
  }
}

TEST_F(RunCommitTest, ACommitThatCannotEndNowIsCompletedByTheNextStart) {
  TakeImages(RunMode::kAward);
  // Every rename to QUORAX.USR fails: the first data file is in place, the rest must wait.
  HookedFileSystem faulty(fs_, [](const std::string& what, const std::string& path) {
    return what == "rename" && path.ends_with("QUORAX.USR") ? EIO : 0;
  });
  EXPECT_EQ(RunOn(faulty, RunMode::kAward), kErrorDiskWrite);
  EXPECT_NE(error_detail_.find("the next start completes it"), std::string::npos) << error_detail_;
  EXPECT_TRUE(PathExists(dir_.File("QUORAX.JNL")));
  EXPECT_EQ(CompleteInterruptedCommit(files_), InterruptedCommit::kCompleted);
  EXPECT_EQ(DataFiles(), after_);
  EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

TEST_F(RunCommitTest, TemporaryFilesLeftByAKilledRunOfTheSameProcessNumberArePassedOver) {
  TakeImages(RunMode::kAward);
  // Process numbers come round again: the next run may have the number of the killed one.
  std::vector<std::string> leftovers;
  for (const char* name : {"USERS.RNK", "QUORAX.BK", "USERS.DAT", "QUORAX.USR", "QUORAX.AWD",
                           "QUORAX.JNL", "QUORAXS.ANS"}) {
    for (int k = 1; k <= 8; ++k) {
      leftovers.push_back(std::string(name) + "." + std::to_string(getpid()) + "-" +
                          std::to_string(k) + ".qxtmp");
      testing::WriteBytes(dir_.File(leftovers.back()), "left by a killed run");
    }
  }
  ASSERT_EQ(RunOn(fs_, RunMode::kAward), 0) << error_detail_;
  EXPECT_EQ(DataFiles(), after_);
  for (const std::string& name : leftovers) {
    EXPECT_EQ(ReadBytes(dir_.File(name)), "left by a killed run") << name;
  }
}

}  // namespace
}  // namespace quorax
