// The guards at the start of every start: the lock of the working folder and the completion of a
// commit that a stopped run left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/endian.h"
#include "platform/checksum.h"
#include "platform/file_lock.h"
#include "ranking/run_journal.h"
#include "shell/program.h"
#include "support/board_fixture.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ListDir;
using testing::PathExists;
using testing::ReadBytes;
using testing::WriteBytes;

class ProgramStartTest : public testing::BoardTest {
 protected:
  std::string Row(int y) { return console_.screen().TextAt(1, y, 80); }
  int Color(int x, int y) { return console_.screen().At(x, y).color; }
};

TEST_F(ProgramStartTest, AStartWhileAnotherHoldsTheFolderStopsTouchingNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {{{"/M"}, kExitFolderBusy},
                        {{"/a"}, kExitFolderBusy},
                        {{}, kExitFolderBusy},
                        // An invalid parameter does nothing that needs the lock.
                        {{"/X"}, 0}};
  std::unique_ptr<FileLock> other_start;
  ASSERT_EQ(TryLockPath(dir_.path(), &other_start), 0);
  for (const Case& c : cases) {
    std::string what = c.args.empty() ? "setup" : c.args[0];
    console_ = ScriptedConsole("x");
    state_ = State();
    Context ctx = MakeContext();
    EXPECT_EQ(RunProgram(ctx, c.args), c.status) << what;
    if (c.status == kExitFolderBusy) {
      EXPECT_EQ(Row(7).substr(0, 74),
                "Another QUORAX run is working in this folder; try again when it has ended.")
          << what;
      EXPECT_EQ(Color(1, 7), 12) << what;
    }
    // Not even the settings files that an empty folder gets on a start.
    EXPECT_EQ(ListDir(dir_.path()), std::vector<std::string>{}) << what;
  }
  other_start.reset();
  console_ = ScriptedConsole("x");
  Context ctx = MakeContext();
  EXPECT_EQ(RunProgram(ctx, {}), 0);
  EXPECT_TRUE(PathExists(dir_.File("QUORAX.CFG")));
}

TEST_F(ProgramStartTest, AnInterruptedCommitIsCompletedBeforeTheSettingsAreRead) {
  // A run stopped before it put its new award file in place: the setup editor must see that one.
  AwardRecord award = AwardRecord::Defaults();
  award.contest_days = 9;
  award.days_left = 4;
  auto encoded = award.Encode();
  std::string new_award(CharView(encoded.data(), encoded.size()));
  WriteBytes(dir_.File("QUORAX.CFG"), testing::DefaultConfigBytes());
  WriteBytes(dir_.File("QUORAX.AWD"), testing::Hex("00 00 7F 00 00 00 00 00 00 00 01"));
  WriteBytes(dir_.File("QUORAX.AWD.1-1.qxtmp"), new_award);
  Checksum checksum;
  checksum.Add(new_award);
  WriteBytes(dir_.File("QUORAX.JNL"),
             EncodeJournal({{"QUORAX.AWD.1-1.qxtmp", "QUORAX.AWD",
                             static_cast<int64_t>(new_award.size()), checksum.Value()}}));

  console_.AddKeys("x");
  Context ctx = MakeContext();
  EXPECT_EQ(RunProgram(ctx, {}), 0);
  EXPECT_EQ(Row(7).substr(0, 49), "Completed the interrupted commit of the last run.");
  EXPECT_EQ(Color(1, 7), 14);
  EXPECT_EQ(state_.award.contest_days, 9);
  EXPECT_EQ(state_.award.days_left, 4);
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.AWD")), new_award);
  EXPECT_FALSE(PathExists(dir_.File("QUORAX.JNL")));
  EXPECT_FALSE(PathExists(dir_.File("QUORAX.AWD.1-1.qxtmp")));
}

}  // namespace
}  // namespace quorax
