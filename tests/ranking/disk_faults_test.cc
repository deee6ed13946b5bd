// Faults of the disk at every file operation of a start: a full disk, a failed write, rename,
// sync or read, each with the errors the host gives for it. Whatever fails, every file of the
// board is whole (as it was, or as the start would have left it), a stop before the commit of a
// ranking run leaves its data files as they were, the error is reported with its number, and the
// next start finishes cleanly.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "converter/converter.h"
#include "data/endian.h"
#include "platform/files/faulty_file_system.h"
#include "platform/files/forwarding_file_system.h"
#include "platform/run_error.h"
#include "ranking/run_report.h"
#include "ranking/test_board.h"
#include "shell/program.h"
#include "support/coarse_times_file_system.h"
#include "support/expect_run_error.h"

namespace quorax {
namespace {

using testing::MakeRank;
using testing::MakeTrack;
using testing::MakeUser;
using testing::PathExists;
using testing::ReadBytes;
using testing::WriteBytes;

// The operations that a FaultyFileSystem counts, by kind.
enum class Op {
  kOpen,
  kRead,
  kCloseRead,
  kCreate,
  kWrite,
  kWriteAt,
  kReadAt,
  kSync,
  kCloseWrite,
  kRename,
  kRemove,
  kSyncDirectory
};

struct LoggedOp {
  Op op;
  std::string path;
};

// Sits below a FaultyFileSystem and notes every operation that it counts, in the same order, so
// that operation n of a run is known by kind and file. The syncs are counted and made to fail
// above it, but not passed on to the disk: these tests start the programs thousands of times, and
// what a sync does on the disk adds nothing to them.
class OperationLog : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  const std::vector<LoggedOp>& ops() const { return ops_; }
  void Note(Op op, const std::string& path) { ops_.push_back({op, path}); }

  int Open(const std::string& path, Access access, std::unique_ptr<ReadableFile>* file) override {
    Note(Op::kOpen, path);
    std::unique_ptr<ReadableFile> inner;
    int result = ForwardingFileSystem::Open(path, access, &inner);
    if (result == 0) *file = std::make_unique<LoggedReadable>(*this, path, std::move(inner));
    return result;
  }
  int CreateNew(const std::string& path, mode_t mode,
                std::unique_ptr<WritableFile>* file) override {
    Note(Op::kCreate, path);
    std::unique_ptr<WritableFile> inner;
    int result = ForwardingFileSystem::CreateNew(path, mode, &inner);
    if (result == 0) *file = std::make_unique<LoggedWritable>(*this, path, std::move(inner));
    return result;
  }
  int OpenInPlace(const std::string& path, std::unique_ptr<WritableFile>* file) override {
    Note(Op::kOpen, path);
    std::unique_ptr<WritableFile> inner;
    int result = ForwardingFileSystem::OpenInPlace(path, &inner);
    if (result == 0) *file = std::make_unique<LoggedWritable>(*this, path, std::move(inner));
    return result;
  }
  int Rename(const std::string& from, const std::string& to) override {
    Note(Op::kRename, to);
    return ForwardingFileSystem::Rename(from, to);
  }
  int Remove(const std::string& path) override {
    Note(Op::kRemove, path);
    return ForwardingFileSystem::Remove(path);
  }
  int SyncDirectory(const std::string& directory) override {
    Note(Op::kSyncDirectory, directory);
    return 0;
  }

 private:
  class LoggedReadable : public ForwardingReadableFile {
   public:
    LoggedReadable(OperationLog& log, std::string path, std::unique_ptr<ReadableFile> inner)
        : ForwardingReadableFile(std::move(inner)), log_(log), path_(std::move(path)) {}
    int64_t Read(void* buffer, size_t size, int* error) override {
      log_.Note(Op::kRead, path_);
      return ForwardingReadableFile::Read(buffer, size, error);
    }
    int64_t ReadAt(void* buffer, size_t size, int64_t offset, int* error) override {
      log_.Note(Op::kReadAt, path_);
      return ForwardingReadableFile::ReadAt(buffer, size, offset, error);
    }
    int Close() override {
      log_.Note(Op::kCloseRead, path_);
      return ForwardingReadableFile::Close();
    }

   private:
    OperationLog& log_;
    std::string path_;
  };

  class LoggedWritable : public ForwardingWritableFile {
   public:
    LoggedWritable(OperationLog& log, std::string path, std::unique_ptr<WritableFile> inner)
        : ForwardingWritableFile(std::move(inner)), log_(log), path_(std::move(path)) {}
    int Write(const void* data, size_t size) override {
      log_.Note(Op::kWrite, path_);
      return ForwardingWritableFile::Write(data, size);
    }
    int WriteAt(const void* data, size_t size, int64_t offset) override {
      log_.Note(Op::kWriteAt, path_);
      return ForwardingWritableFile::WriteAt(data, size, offset);
    }
    int64_t ReadAt(void* buffer, size_t size, int64_t offset, int* error) override {
      log_.Note(Op::kReadAt, path_);
      return ForwardingWritableFile::ReadAt(buffer, size, offset, error);
    }
    int Sync() override {
      log_.Note(Op::kSync, path_);
      return 0;
    }
    // Nor is the write-back hint that goes before a sync.
    void StartWriteBack(int64_t /*offset*/, int64_t /*size*/) override {}
    int Close() override {
      log_.Note(Op::kCloseWrite, path_);
      return ForwardingWritableFile::Close();
    }

   private:
    OperationLog& log_;
    std::string path_;
  };

  std::vector<LoggedOp> ops_;
};

// The errors that the host gives for a failed operation of each kind.
std::vector<int> ErrorsOf(Op op) {
  switch (op) {
    case Op::kOpen:
      // A refused open (EACCES) is a file's permissions, which the whole-program tests meet.
      return {EMFILE, EIO};
    case Op::kCreate:
      return {ENOSPC, EDQUOT, EACCES, EMFILE};
    case Op::kWrite:
    case Op::kWriteAt:
      return {ENOSPC, EDQUOT, EIO};
    case Op::kSync:
    case Op::kCloseWrite:
      return {EIO, ENOSPC};
    case Op::kRename:
      return {EACCES, EXDEV, EIO, EBUSY};
    case Op::kRead:
    case Op::kCloseRead:
    case Op::kReadAt:
    case Op::kRemove:
    case Op::kSyncDirectory:
      return {EIO};
  }
  return {};
}

// The runtime error that a failed operation stops with.
int ExpectedCode(Op op, int error) {
  switch (op) {
    case Op::kOpen:
      return error == EMFILE ? kErrorTooManyOpenFiles : kErrorAccessDenied;
    case Op::kCreate:
      if (error == EACCES) return kErrorAccessDenied;
      return error == EMFILE ? kErrorTooManyOpenFiles : kErrorDiskWrite;
    case Op::kRename:
      return error == EACCES || error == EBUSY ? kErrorAccessDenied : kErrorDiskWrite;
    case Op::kRead:
    case Op::kCloseRead:
    case Op::kReadAt:
      return kErrorDiskRead;
    default:
      return kErrorDiskWrite;
  }
}

const char* NameOf(Op op) {
  static const char* const kNames[] = {"open",    "read", "close", "create", "write",  "write-at",
                                       "read-at", "sync", "close", "rename", "remove", "sync-dir"};
  return kNames[static_cast<int>(op)];
}

template <size_t N>
std::string Bytes(const std::array<uint8_t, N>& bytes) {
  return std::string(CharView(bytes.data(), N));
}

// One start of a program on a board of files, and the files that it may change.
struct Scenario {
  const char* name = "";
  std::map<std::string, std::string> board = {};  // file name -> bytes, in the working folder
  std::vector<std::string> watched = {};          // the files whose wholeness is checked
  std::vector<std::string> args = {};             // of the ranking program
  std::string keys = {};                          // typed in setup mode
  bool converter = false;                         // the start is one of qxupd instead
  bool ranking_run = false;  // USERS.DAT, QUORAX.USR and QUORAX.AWD are committed together
  RunOptions options = {};   // a dry run and its report: nothing may change at all
};

constexpr size_t kGeneralRecordSize = 9471;

// RENEGADE.DAT with an empty data path (the user file lies in the working folder).
std::string GeneralRecord() {
  std::string record(kGeneralRecordSize, '\x5A');
  record[0] = 0;
  return record;
}

// A board in the working folder with the files of an earlier run beside it: USERS.RNK,
// QUORAX.BK and the bulletin. `days_left` 0 makes an award run the contest's last day.
std::map<std::string, std::string> Board(int8_t days_left) {
  ConfigRecord config = ConfigRecord::Defaults();
  config.renegade_path.Set("");
  config.bulletin_name.Set("QUORAXS.ANS");
  AwardRecord award = AwardRecord::Defaults();
  award.contest_days = 5;
  award.days_left = days_left;
  award.credits_per_post = 2;
  award.first_prize = 100;
  award.second_prize = 50;
  std::string ranks;
  for (const RankRecord& rank : {MakeRank("Gold", 50, 90), MakeRank("Bronze", 1, 30)}) {
    ranks += Bytes(rank.Encode());
  }
  std::string users(UserRecord::kSize, '\x44');
  std::string tracks;
  int posts = 10;
  for (const char* name : {"Ann", "Bob", "Cid", "Dee", "Eve"}) {
    posts += 17;
    users +=
        CharView(MakeUser(name, static_cast<uint16_t>(posts)).bytes().data(), UserRecord::kSize);
    tracks += Bytes(MakeTrack(name, static_cast<int16_t>(posts - 9), 3, 4).Encode());
  }
  return {
      {"QUORAX.CFG", Bytes(config.Encode())},
      {"QUORAX.AWD", Bytes(award.Encode())},
      {"QUORAX.RNK", ranks},
      {"RENEGADE.DAT", GeneralRecord()},
      {"USERS.DAT", users},
      {"USERS.RNK", "an older copy of the user file"},
      {"QUORAX.USR", tracks},
      {"QUORAX.BK", "an older tracking backup"},
      {"QUORAXS.ANS", "an older bulletin"},
  };
}

RunOptions DryRun(ReportKind report) {
  RunOptions options;
  options.dry_run = true;
  options.report = report;
  return options;
}

std::vector<Scenario> Scenarios() {
  const std::vector<std::string> run_files = {"USERS.DAT",  "USERS.RNK",  "QUORAX.USR",
                                              "QUORAX.BK",  "QUORAX.AWD", "QUORAX.CFG",
                                              "QUORAX.RNK", "QUORAXS.ANS"};
  std::vector<Scenario> scenarios;
  scenarios.push_back({.name = "maintenance run",
                       .board = Board(3),
                       .watched = run_files,
                       .args = {"/M"},
                       .ranking_run = true});
  scenarios.push_back({.name = "award run on the contest's last day",
                       .board = Board(0),
                       .watched = run_files,
                       .args = {"/A"},
                       .ranking_run = true});
  Scenario creating = {.name = "maintenance run that creates QUORAX.AWD",
                       .board = Board(3),
                       .watched = run_files,
                       .args = {"/M"},
                       .ranking_run = true};
  creating.board.erase("QUORAX.AWD");
  scenarios.push_back(creating);
  // Dry runs, with their reports, change no file whatever fails.
  scenarios.push_back({.name = "dry run of an award run on the contest's last day",
                       .board = Board(0),
                       .watched = run_files,
                       .args = {"/A"},
                       .options = DryRun(ReportKind::kChanges)});
  Scenario dry_creating = {.name = "dry maintenance run without QUORAX.AWD",
                           .board = Board(3),
                           .watched = run_files,
                           .args = {"/M"},
                           .options = DryRun(ReportKind::kJson)};
  dry_creating.board.erase("QUORAX.AWD");
  scenarios.push_back(dry_creating);
  // The setup editor's saves: a new Renegade folder, the rank list and the ranks, the awards.
  Scenario setup = {.name = "setup saves",
                    .board = Board(3),
                    .watched = {"QUORAX.CFG", "QUORAX.RNK", "QUORAX.AWD", "RANKLIST.TXT"},
                    .keys =
                        "AB\\BBS\\\rX"
                        "BCX"
                        "CA3\r4\rX"
                        "X"};
  setup.board["RANKLIST.TXT"] = "an older rank list";
  scenarios.push_back(setup);
  scenarios.push_back({.name = "setup in an empty folder",
                       .watched = {"QUORAX.CFG", "QUORAX.RNK", "QUORAX.AWD"},
                       .keys = "X"});
  scenarios.push_back({.name = "configuration converter",
                       .board = {{"QUORAX.CFG", Board(3)["QUORAX.CFG"].substr(0, 136)},
                                 {"QUORAX.100", "an older backup"}},
                       .watched = {"QUORAX.CFG", "QUORAX.100"},
                       .converter = true});
  return scenarios;
}

// The names of the files whose bytes differ between two views of a board ("" when none do), so
// that a failure names the files instead of printing their bytes.
std::string Differing(const std::map<std::string, std::string>& a,
                      const std::map<std::string, std::string>& b,
                      const std::vector<std::string>& names) {
  std::string differing;
  for (const std::string& name : names) {
    if (a.at(name) != b.at(name)) differing += (differing.empty() ? "" : " ") + name;
  }
  return differing;
}

bool IsRunDataFile(const std::string& path) {
  std::string base = path.substr(path.find_last_of('/') + 1);
  return base == "USERS.DAT" || base == "QUORAX.USR" || base == "QUORAX.AWD";
}

class DiskFaultsTest : public testing::BoardTest {
 protected:
  // The same operations in every start of a scenario.
  testing::CoarseTimesFileSystem coarse_{fs_};

  void WriteBoard(const Scenario& scenario) {
    for (const std::string& name : testing::ListDir(dir_.path())) {
      std::filesystem::remove_all(dir_.File(name));
    }
    for (const auto& [name, bytes] : scenario.board) WriteBytes(dir_.File(name), bytes);
  }
  // The watched files and their bytes ("(missing)" for a file that is not there).
  std::map<std::string, std::string> Watched(const Scenario& scenario) {
    std::map<std::string, std::string> files;
    for (const std::string& name : scenario.watched) {
      files[name] = PathExists(dir_.File(name)) ? ReadBytes(dir_.File(name)) : "(missing)";
    }
    return files;
  }
  // One start on `fs`; returns its runtime error or 0, and the error's detail in `detail`.
  int Start(const Scenario& scenario, FileSystem& fs, std::string* detail) {
    Files files(fs, env_);
    State state;
    state.options = scenario.options;
    ScriptedConsole console(scenario.keys);
    Context ctx{state, console, files, clock_, CreditsEdition()};
    RunReport report(files, scenario.options.report, "quorax");
    RunError error = testing::RunErrorOf([&] {
      if (scenario.converter) {
        RunConverter(console, files);
      } else {
        RunProgram(ctx, scenario.args,
                   scenario.options.report != ReportKind::kNone ? &report : nullptr);
      }
    });
    *detail = error.detail();
    return error.code();
  }
  std::vector<std::string> TemporaryFiles() {
    std::vector<std::string> names;
    for (const std::string& name : testing::ListDir(dir_.path())) {
      if (name.find(".qxtmp") != std::string::npos) names.push_back(name);
    }
    return names;
  }

  void CheckEveryFault(const Scenario& scenario) {
    // A run without faults gives the operations, the files before and the files after.
    WriteBoard(scenario);
    const std::map<std::string, std::string> before = Watched(scenario);
    OperationLog log(coarse_);
    FaultyFileSystem probe(log);
    std::string detail;
    ASSERT_EQ(Start(scenario, probe, &detail), 0) << scenario.name << ": " << detail;
    const std::map<std::string, std::string> after = Watched(scenario);
    const std::vector<LoggedOp> ops = log.ops();
    ASSERT_EQ(static_cast<int64_t>(ops.size()), probe.operation_count()) << scenario.name;

    // The commit of a ranking run: from the first to the last rename of its data files.
    size_t first_commit = ops.size();
    size_t last_commit = 0;
    for (size_t i = 0; i < ops.size(); ++i) {
      if (ops[i].op == Op::kRename && IsRunDataFile(ops[i].path)) {
        first_commit = std::min(first_commit, i);
        last_commit = i;
      }
    }
    if (scenario.ranking_run) {
      ASSERT_LT(first_commit, ops.size()) << scenario.name;
    }

    for (size_t i = 0; i < ops.size(); ++i) {
      for (int error : ErrorsOf(ops[i].op)) {
        WriteBoard(scenario);
        OperationLog disk(coarse_);
        FaultyFileSystem faulty(disk);
        faulty.FailOperation(static_cast<int64_t>(i) + 1, error);
        std::string what = std::string(scenario.name) + ", operation " + std::to_string(i + 1) +
                           " (" + NameOf(ops[i].op) + " " + ops[i].path + ") fails with " +
                           std::strerror(error);
        detail.clear();
        const int code = Start(scenario, faulty, &detail);
        const std::map<std::string, std::string> now = Watched(scenario);

        if (code == 0) {
          // Only a failure that changes nothing may pass unnoticed: the close of a file that
          // was only read.
          EXPECT_EQ(ops[i].op, Op::kCloseRead) << what;
          EXPECT_EQ(Differing(now, after, scenario.watched), "") << what;
        } else {
          EXPECT_EQ(code, ExpectedCode(ops[i].op, error)) << what << ": " << detail;
          if (error != EMFILE) {
            EXPECT_NE(detail.find(std::strerror(error)), std::string::npos)
                << what << ": " << detail;
          }
        }
        for (const auto& [name, bytes] : now) {
          EXPECT_TRUE(bytes == before.at(name) || bytes == after.at(name))
              << what << ": " << name << " is neither as it was nor as the start leaves it";
        }
        const bool before_commit = !scenario.ranking_run || i < first_commit;
        if (code != 0 && scenario.ranking_run && i < first_commit) {
          for (const char* name : {"USERS.DAT", "QUORAX.USR", "QUORAX.AWD", "QUORAXS.ANS"}) {
            EXPECT_TRUE(now.at(name) == before.at(name)) << what << ": " << name << " changed";
          }
        }
        if (code != 0 && scenario.ranking_run && i > last_commit) {
          for (const char* name : {"USERS.DAT", "QUORAX.USR", "QUORAX.AWD"}) {
            EXPECT_TRUE(now.at(name) == after.at(name)) << what << ": " << name << " is not new";
          }
        }
        // Inside the commit the temporary files may wait for the next start to finish it. A
        // temporary file that a dry run fails to remove stays under its temporary name, for the
        // next real start to remove.
        const std::vector<std::string> left =
            scenario.options.dry_run && ops[i].op == Op::kRemove
                ? std::vector<std::string>{ops[i].path.substr(ops[i].path.find_last_of('/') + 1)}
                : std::vector<std::string>();
        if (before_commit || i > last_commit) {
          EXPECT_EQ(TemporaryFiles(), left) << what;
        }

        // The next start on a sound disk finishes, and after a stop before any data file was
        // replaced it leaves the board exactly as a start without the fault.
        std::string again_detail;
        OperationLog sound_disk(fs_);
        EXPECT_EQ(Start(scenario, sound_disk, &again_detail), 0)
            << what << ", next start: " << again_detail;
        EXPECT_EQ(TemporaryFiles(), left) << what << ", next start";
        if (code != 0 && (now == before || (scenario.ranking_run && i < first_commit))) {
          EXPECT_EQ(Differing(Watched(scenario), after, scenario.watched), "")
              << what << ", next start";
        }
      }
    }
  }
};

TEST_F(DiskFaultsTest, EveryFaultAtEveryOperationLeavesEveryFileWhole) {
  for (const Scenario& scenario : Scenarios()) {
    SCOPED_TRACE(scenario.name);
    CheckEveryFault(scenario);
  }
}

// The existence test of a file that is there used to take any failed open for "missing": a
// failing disk then had the settings, the ranks or the award file created anew with defaults,
// and a ranking run left the old QUORAX.BK in place and paid from it.
TEST_F(DiskFaultsTest, AFailedExistenceTestStopsInsteadOfTakingTheFileForMissing) {
  const Scenario run = Scenarios()[0];
  WriteBoard(run);
  OperationLog log(coarse_);
  FaultyFileSystem probe(log);
  std::string detail;
  ASSERT_EQ(Start(run, probe, &detail), 0) << detail;
  // The settings and data files; the backups USERS.RNK and QUORAX.BK are made before the pass.
  const std::vector<std::string> kept = {"QUORAX.CFG", "QUORAX.RNK", "QUORAX.AWD",
                                         "QUORAX.USR", "USERS.DAT",  "QUORAXS.ANS"};
  for (const char* name : {"QUORAX.CFG", "QUORAX.RNK", "QUORAX.AWD", "QUORAX.USR", "QUORAX.BK"}) {
    // The first open of a settings or tracking file is the one of its existence test.
    size_t first = 0;
    while (first < log.ops().size() &&
           !(log.ops()[first].op == Op::kOpen && log.ops()[first].path == name)) {
      ++first;
    }
    ASSERT_LT(first, log.ops().size()) << name;
    WriteBoard(run);
    std::map<std::string, std::string> before = Watched(run);
    OperationLog disk(coarse_);
    FaultyFileSystem faulty(disk);
    faulty.FailOperation(static_cast<int64_t>(first) + 1, EIO);
    EXPECT_EQ(Start(run, faulty, &detail), kErrorAccessDenied) << name;
    EXPECT_NE(detail.find(name), std::string::npos) << detail;
    EXPECT_EQ(Differing(Watched(run), before, kept), "") << name;
  }
}

}  // namespace
}  // namespace quorax
