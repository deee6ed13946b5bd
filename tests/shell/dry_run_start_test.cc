// A dry run changes no file of the board, whatever its start meets: every change that a start
// makes goes through the publisher, and the dry run's makes none.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/settings_files.h"
#include "platform/run_error.h"
#include "ranking/publishers.h"
#include "ranking/run_journal.h"
#include "ranking/run_report.h"
#include "shell/program.h"
#include "support/board_change_log.h"
#include "support/context_fixture.h"
#include "support/expect_run_error.h"
#include "support/test_support.h"
#include "tools/sample_board.h"

namespace quorax {
namespace {

using testing::BoardChangeLog;
using testing::FilesWithTimes;
using testing::WriteBytes;

class DryRunStartTest : public testing::ContextTest {
 protected:
  // A multinode board of 1.18a to 1.35 ranked once, so that it holds the tracking files, the
  // backup copies and the bulletin of a real run.
  void WriteRankedBoard() {
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      std::filesystem::remove_all(entry.path());
    }
    WriteSampleBoard(dir_.path(),
                     SampleBoardSpec{.users = 12, .release = Release::kR562, .multinode = true});
    ASSERT_EQ(Start(fs_, false, {"/M"}), 0);
  }
  // One start with `args`, --ascii-bulletin and --report=all, on `fs`; returns its exit status, or
  // the number of the runtime error it stopped with.
  int Start(FileSystem& fs, bool dry_run, const std::vector<std::string>& args) {
    Files files(fs, env_);
    State state;
    state.ascii_bulletin = true;
    ScriptedConsole console;
    std::unique_ptr<Publisher> publisher = MakePublisher(dry_run, files, console);
    Context ctx{state, console, files, clock_, CreditsEdition(), *publisher};
    RunReport report(files, ReportKind::kAll, "quorax", dry_run);
    int status = 0;
    const RunError error = testing::RunErrorOf([&] { status = RunProgram(ctx, args, &report); });
    return error.code() != 0 ? error.code() : status;
  }
};

TEST_F(DryRunStartTest, NoFileOfTheBoardChangesWhateverTheStartMeets) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    void (*prepare)(const testing::TempDir& dir);
    int status;
    bool real_run_changes;  // the same start, real, changes the board: the log sees changes
  };
  const Case cases[] = {
      {"an award run on the contest's last day: prizes, nodes told, both bulletins",
       {"/A"},
       [](const testing::TempDir& dir) {
         AwardRecord award = SampleAwards();
         award.days_left = 0;
         WriteBytes(dir.File("QUORAX.AWD"), AwardFileBytes(award));
         // Node 2 not told yet of its caller, whom the run changes.
         WriteBytes(dir.File("DATA/MULTNODE.DAT"),
                    SampleNodeFile(BoardLayoutOf(Release::kR562), 2));
       },
       0,
       true},
      {"a maintenance run that creates the awards with their defaults",
       {"/M"},
       [](const testing::TempDir& dir) { std::remove(dir.File("QUORAX.AWD").c_str()); },
       0,
       true},
      {"a run beside the temporary files that killed runs left",
       {"/M"},
       [](const testing::TempDir& dir) {
         WriteBytes(dir.File("QUORAX.USR.99999-1.qxtmp"), "a killed run's");
         WriteBytes(dir.File("DATA/USERS.DAT.99999-2.qxtmp"), "a killed run's");
       },
       0,
       true},
      {"a start that finds the commit of an interrupted run",
       {"/A"},
       [](const testing::TempDir& dir) {
         WriteBytes(dir.File(std::string(kJournalName)), "the intent file of a killed run");
       },
       kExitCommitPending,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRankedBoard();
    c.prepare(dir_);
    const auto before = FilesWithTimes(dir_.path());
    BoardChangeLog dry(fs_);
    EXPECT_EQ(Start(dry, true, c.args), c.status);
    EXPECT_EQ(dry.changes(), std::vector<std::string>());
    EXPECT_EQ(FilesWithTimes(dir_.path()), before);

    BoardChangeLog real(fs_);
    Start(real, false, c.args);
    EXPECT_EQ(real.changes().empty(), !c.real_run_changes);
  }
}

}  // namespace
}  // namespace quorax
