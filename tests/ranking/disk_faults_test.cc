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
#include "ranking/ranking_board_fixture.h"
#include "ranking/run_report.h"
#include "shell/program.h"
#include "support/coarse_times_file_system.h"
#include "support/expect_run_error.h"
#include "support/unsynced_file_system.h"

namespace quorax {
namespace {

using testing::MakeRank;
using testing::MakeTrack;
using testing::MakeUser;
using testing::PathExists;
using testing::ReadBytes;
using testing::WriteBytes;

// The errors that the host gives for a failed operation of each kind.
std::vector<int> ErrorsOf(FileOperation op) {
  switch (op) {
    case FileOperation::kOpen:
      // A refused open (EACCES) is a file's permissions, which the whole-program tests meet.
      return {EMFILE, EIO};
    case FileOperation::kCreate:
      return {ENOSPC, EDQUOT, EACCES, EMFILE};
    case FileOperation::kWrite:
    case FileOperation::kWriteAt:
      return {ENOSPC, EDQUOT, EIO};
    case FileOperation::kSync:
    case FileOperation::kCloseWrite:
      return {EIO, ENOSPC};
    case FileOperation::kRename:
      return {EACCES, EXDEV, EIO, EBUSY};
    case FileOperation::kRead:
    case FileOperation::kCloseRead:
    case FileOperation::kReadAt:
    case FileOperation::kRemove:
    case FileOperation::kSyncDirectory:
      return {EIO};
  }
  return {};
}

// The runtime error that a failed operation stops with.
int ExpectedCode(FileOperation op, int error) {
  switch (op) {
    case FileOperation::kOpen:
      return error == EMFILE ? kErrorTooManyOpenFiles : kErrorAccessDenied;
    case FileOperation::kCreate:
      if (error == EACCES) return kErrorAccessDenied;
      return error == EMFILE ? kErrorTooManyOpenFiles : kErrorDiskWrite;
    case FileOperation::kRename:
      return error == EACCES || error == EBUSY ? kErrorAccessDenied : kErrorDiskWrite;
    case FileOperation::kRead:
    case FileOperation::kCloseRead:
    case FileOperation::kReadAt:
      return kErrorDiskRead;
    default:
      return kErrorDiskWrite;
  }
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
  bool dry_run = false;      // a dry run, with its report: nothing may change at all
  ReportKind report = ReportKind::kNone;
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
                       .dry_run = true,
                       .report = ReportKind::kChanges});
  Scenario dry_creating = {.name = "dry maintenance run without QUORAX.AWD",
                           .board = Board(3),
                           .watched = run_files,
                           .args = {"/M"},
                           .dry_run = true,
                           .report = ReportKind::kJson};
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

class DiskFaultsTest : public testing::ContextTest {
 protected:
  // The report's temporary file is made in the board's folder, where a file that could not be
  // removed is looked for and cleared with the board.
  DiskFaultsTest() { env_.Set("TMPDIR", dir_.path()); }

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
    ScriptedConsole console(scenario.keys);
    std::unique_ptr<Publisher> publisher = MakePublisher(scenario.dry_run, files, console);
    Context ctx{state, console, files, clock_, CreditsEdition(), *publisher};
    RunReport report(files, scenario.report, "quorax", scenario.dry_run);
    RunError error = testing::RunErrorOf([&] {
      if (scenario.converter) {
        RunConverter(console, files);
      } else {
        RunProgram(ctx, scenario.args, scenario.report != ReportKind::kNone ? &report : nullptr);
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
    testing::UnsyncedFileSystem disk(coarse_);
    FaultyFileSystem probe(disk);
    probe.KeepCounted();
    std::string detail;
    ASSERT_EQ(Start(scenario, probe, &detail), 0) << scenario.name << ": " << detail;
    const std::map<std::string, std::string> after = Watched(scenario);
    const std::vector<CountedOperation> ops = probe.counted();
    ASSERT_EQ(static_cast<int64_t>(ops.size()), probe.operation_count()) << scenario.name;

    // The commit of a ranking run: from the first to the last rename of its data files.
    size_t first_commit = ops.size();
    size_t last_commit = 0;
    for (size_t i = 0; i < ops.size(); ++i) {
      if (ops[i].op == FileOperation::kRename && IsRunDataFile(ops[i].path)) {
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
        FaultyFileSystem faulty(disk);
        faulty.FailOperation(static_cast<int64_t>(i) + 1, error);
        std::string what = std::string(scenario.name) + ", operation " + std::to_string(i + 1) +
                           " (" + FileOperationName(ops[i].op) + " " + ops[i].path +
                           ") fails with " + std::strerror(error);
        detail.clear();
        const int code = Start(scenario, faulty, &detail);
        const std::map<std::string, std::string> now = Watched(scenario);

        if (code == 0) {
          // Only a failure that changes nothing may pass unnoticed: the close of a file that
          // was only read.
          EXPECT_EQ(ops[i].op, FileOperation::kCloseRead) << what;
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
            scenario.dry_run && ops[i].op == FileOperation::kRemove
                ? std::vector<std::string>{ops[i].path.substr(ops[i].path.find_last_of('/') + 1)}
                : std::vector<std::string>();
        if (before_commit || i > last_commit) {
          EXPECT_EQ(TemporaryFiles(), left) << what;
        }

        // The next start on a sound disk finishes, and after a stop before any data file was
        // replaced it leaves the board exactly as a start without the fault.
        std::string again_detail;
        testing::UnsyncedFileSystem sound_disk(fs_);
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
  std::string detail;
  // The settings and data files; the backups USERS.RNK and QUORAX.BK are made before the pass.
  const std::vector<std::string> kept = {"QUORAX.CFG", "QUORAX.RNK", "QUORAX.AWD",
                                         "QUORAX.USR", "USERS.DAT",  "QUORAXS.ANS"};
  for (const char* name : {"QUORAX.CFG", "QUORAX.RNK", "QUORAX.AWD", "QUORAX.USR", "QUORAX.BK"}) {
    WriteBoard(run);
    std::map<std::string, std::string> before = Watched(run);
    testing::UnsyncedFileSystem disk(coarse_);
    FaultyFileSystem faulty(disk);
    // The first open of a settings or tracking file is the one of its existence test.
    faulty.Fail({.kind = FileOperation::kOpen, .file = name}, EIO);
    EXPECT_EQ(Start(run, faulty, &detail), kErrorAccessDenied) << name;
    EXPECT_NE(detail.find(name), std::string::npos) << detail;
    EXPECT_EQ(Differing(Watched(run), before, kept), "") << name;
  }
}

}  // namespace
}  // namespace quorax
