// A run that stops before its commit leaves USERS.DAT, QUORAX.USR and QUORAX.AWD as they were.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/files/faulty_file_system.h"
#include "platform/files/forwarding_file_system.h"
#include "ranking/ranking_board_fixture.h"
#include "support/coarse_times_file_system.h"

namespace quorax {
namespace {

using testing::MakeRank;
using testing::MakeTrack;
using testing::MakeUser;

// Notes the number of the operation that puts the new USERS.DAT in place: the commit's first.
class CommitWatchingFileSystem : public FaultyFileSystem {
 public:
  using FaultyFileSystem::FaultyFileSystem;
  int Rename(const std::string& from, const std::string& to) override {
    if (commit_operation_ == 0 && to.size() >= 9 && to.substr(to.size() - 9) == "USERS.DAT") {
      commit_operation_ = operation_count() + 1;
    }
    return FaultyFileSystem::Rename(from, to);
  }
  int64_t commit_operation() const { return commit_operation_; }

 private:
  int64_t commit_operation_ = 0;
};

// Every read of USERS.DAT fails, as on a failing disk.
class UserFileReadsFail : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int Open(const std::string& path, Access access, std::unique_ptr<ReadableFile>* file) override {
    int error = ForwardingFileSystem::Open(path, access, file);
    if (error == 0 && path.ends_with("USERS.DAT")) {
      *file = std::make_unique<FailingReads>(std::move(*file));
    }
    return error;
  }

 private:
  class FailingReads : public ForwardingReadableFile {
   public:
    using ForwardingReadableFile::ForwardingReadableFile;
    int64_t Read(void*, size_t, int* error) override {
      *error = EIO;
      return -1;
    }
    int64_t ReadAt(void*, size_t, int64_t, int* error) override {
      *error = EIO;
      return -1;
    }
  };
};

class RunFailureTest : public testing::RankingBoardTest {
 protected:
  // A board on the last day of a contest, with tracking files and an award file.
  void WriteBoard() {
    std::filesystem::remove(dir_.File("QUORAXS.ANS"));
    WriteLastContestDayBoard();
    saved_award_ = state_.award;
  }
  // No temporary file is left and no bulletin was written.
  void ExpectOnlyBoardFiles(const std::string& what) {
    for (const std::string& name : testing::ListDir(dir_.path())) {
      EXPECT_EQ(name.find(".qxtmp"), std::string::npos) << what << ": " << name;
      EXPECT_NE(name, "QUORAXS.ANS") << what;
    }
  }

  AwardRecord saved_award_;
};

TEST_F(RunFailureTest, PointsOverflowStopsTheRunWithNothingCommitted) {
  struct Case {
    double points_per_post;
    int code;
  };
  for (const Case& c : {Case{1e37, kErrorFloatOverflow}, Case{1e8, kErrorInvalidFloatOperation}}) {
    WriteBoard();
    testing::WriteBytes(dir_.File("USERS.RNK"), "an older copy");
    std::map<std::string, std::string> before = DataFiles();
    state_.config.points_per_post = *Real48::FromDouble(c.points_per_post);
    EXPECT_EQ(RunOn(fs_, RunMode::kAward), c.code);
    // Ann's 30 posts stop the run at once, with her name in the report.
    EXPECT_NE(error_detail_.find("\"Ann\""), std::string::npos) << error_detail_;
    EXPECT_EQ(DataFiles(), before);
    ExpectOnlyBoardFiles(std::to_string(c.code));
    // QUORAX.BK was copied before the pass; USERS.RNK, copied as the pass reads USERS.DAT, was
    // finished from where the pass stopped: a whole copy of the USERS.DAT of this run.
    EXPECT_EQ(testing::ReadBytes(dir_.File("USERS.RNK")), before["USERS.DAT"]);
    EXPECT_EQ(testing::ReadBytes(dir_.File("QUORAX.BK")), before["QUORAX.USR"]);
  }
}

// USERS.RNK is finished after a stop of the pass only from a USERS.DAT that reads whole and
// stays as it was, and never by a dry run.
TEST_F(RunFailureTest, AStoppedPassLeavesUsersRnkAsItWasWhereItCannotBeAWholeCopy) {
  struct Case {
    const char* what;
    bool dry_run;
    bool fail_user_file_read;
  };
  for (const Case& c : {Case{"a dry run", true, false}, Case{"a failed read", false, true}}) {
    WriteBoard();
    testing::WriteBytes(dir_.File("USERS.RNK"), "an older copy");
    std::map<std::string, std::string> before = DataFiles();
    state_.dry_run = c.dry_run;
    int code = 0;
    if (c.fail_user_file_read) {
      UserFileReadsFail faulty(fs_);
      code = RunOn(faulty, RunMode::kAward);
      EXPECT_EQ(code, kErrorDiskRead) << error_detail_;
    } else {
      state_.config.points_per_post = *Real48::FromDouble(1e37);
      code = RunOn(fs_, RunMode::kAward);
      EXPECT_EQ(code, kErrorFloatOverflow) << error_detail_;
    }
    state_.dry_run = false;
    EXPECT_EQ(DataFiles(), before) << c.what;
    EXPECT_EQ(testing::ReadBytes(dir_.File("USERS.RNK")), "an older copy") << c.what;
    ExpectOnlyBoardFiles(c.what);
  }
}

TEST_F(RunFailureTest, UserFileWithoutRecordZeroStopsWithNothingCommitted) {
  WriteBoard();
  testing::WriteBytes(dir_.File("USERS.DAT"), "");
  std::map<std::string, std::string> before = DataFiles();
  EXPECT_EQ(RunOn(fs_, RunMode::kMaintenance), kErrorDiskRead);
  EXPECT_EQ(DataFiles(), before);
  ExpectOnlyBoardFiles("empty user file");
}

TEST_F(RunFailureTest, AFailedOperationAtAnyStepLeavesTheDataFilesAllOldOrAllNew) {
  for (RunMode mode : {RunMode::kMaintenance, RunMode::kAward}) {
    WriteBoard();
    // The same operations in every run.
    testing::CoarseTimesFileSystem coarse(fs_);
    CommitWatchingFileSystem probe(coarse);
    ASSERT_EQ(RunOn(probe, mode), 0) << error_detail_;
    ASSERT_GT(probe.commit_operation(), 10);
    int64_t total = probe.operation_count();
    std::map<std::string, std::string> committed = DataFiles();
    // The commit renames each data file and syncs its folder: two operations a file.
    int64_t commit_end = probe.commit_operation() + (mode == RunMode::kAward ? 6 : 4);

    for (int error : {ENOSPC, EIO}) {
      for (int64_t n = 1; n <= total; ++n) {
        WriteBoard();
        state_.award = saved_award_;
        std::map<std::string, std::string> before = DataFiles();
        ASSERT_NE(before, committed);
        FaultyFileSystem faulty(coarse);
        faulty.FailOperation(n, error);
        std::string what = std::string(RunModeText(mode)) + " operation " + std::to_string(n);
        int code = RunOn(faulty, mode);
        for (const std::string& name : testing::ListDir(dir_.path())) {
          EXPECT_EQ(name.find(".qxtmp"), std::string::npos) << what << ": " << name;
        }
        // A failed look-up of a file that may be missing is no error; anything else stops.
        if (code == 0) continue;
        if (n < probe.commit_operation()) {
          EXPECT_EQ(DataFiles(), before) << what;
          EXPECT_FALSE(testing::PathExists(dir_.File("QUORAXS.ANS"))) << what;
        } else if (n >= commit_end) {
          // The bulletin failed: the data files are in place all the same.
          EXPECT_EQ(DataFiles(), committed) << what;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quorax
