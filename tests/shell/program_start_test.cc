// The guards at the start of every start: the lock of the working folder and the completion of a
// commit that a stopped run left.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/endian.h"
#include "data/user_record.h"
#include "platform/files/checksum.h"
#include "platform/files/file_lock.h"
#include "platform/files/forwarding_file_system.h"
#include "ranking/run_journal.h"
#include "shell/program.h"
#include "support/context_fixture.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ListDir;
using testing::PathExists;
using testing::ReadBytes;
using testing::WriteBytes;

// Starts the program in a temporary folder where another start holds a lock, a killed run left its
// intent file or temporary files, or the board saves a record in the middle of a run. Each test
// lays out the files, calls RunProgram with a scripted console and checks the exit status, the
// message and what is on disk. Tests with several starts replace console_ and build a new Context
// before the next one, because keys and screen live in the console. BoardWritingFileSystem plays
// the board: it sits under the run's file access and changes USERS.DAT once the run has copied it.
class ProgramStartTest : public testing::ContextTest {
 protected:
  std::string Row(int y) { return console_.screen().TextAt(1, y, 80); }
  int Color(int x, int y) { return console_.screen().At(x, y).color; }

  // A board whose RENEGADE.DAT lies in the working folder and names the data folder DATA, with
  // two users.
  void WriteBoard() {
    ConfigRecord config = ConfigRecord::Defaults();
    config.renegade_path.Set("");
    config.bulletin_name.Set("QUORAXS.ANS");
    WriteRecord("QUORAX.CFG", config.Encode());
    WriteRecord("QUORAX.AWD", AwardRecord::Defaults().Encode());
    RankRecord rank;
    rank.name.Set("Basic Access");
    rank.points_needed = 1;
    rank.sl = rank.dsl = 20;
    WriteRecord("QUORAX.RNK", rank.Encode());
    // A length byte comes before the text: 5 for the five characters of "DATA/". Replacing five
    // bytes by five keeps the file at 9471 bytes.
    std::string general(9471, '\0');
    general[0] = 5;
    general.replace(1, 5, "DATA/");
    WriteBytes(dir_.File("RENEGADE.DAT"), general);
    std::filesystem::create_directory(dir_.File("DATA"));
    UserRecord user;
    user.SetUserName("Ann");
    user.SetSl(10);
    user.SetDsl(10);
    // Three zeroed records; Ann then goes into record 1, at offset kSize, and records 0 and 2 stay
    // zero.
    WriteBytes(dir_.File("DATA/USERS.DAT"), std::string(3 * UserRecord::kSize, '\0'));
    // "r+b" changes the file in place; "wb" would cut it to nothing and lose the zeroed records
    // around Ann's.
    std::FILE* file = std::fopen(dir_.File("DATA/USERS.DAT").c_str(), "r+b");
    std::fseek(file, UserRecord::kSize, SEEK_SET);
    std::fwrite(user.bytes().data(), 1, UserRecord::kSize, file);
    std::fclose(file);
  }
  template <size_t N>
  void WriteRecord(const std::string& name, const std::array<uint8_t, N>& bytes) {
    WriteBytes(dir_.File(name), std::string(CharView(bytes.data(), N)));
  }
  // Every file of the board with its checksum.
  std::map<std::string, uint64_t> Snapshot() {
    // The path is the key, so comparing two snapshots shows files added or removed as well as
    // changed bytes. A file rewritten with the same bytes goes unnoticed.
    std::map<std::string, uint64_t> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
      if (!entry.is_regular_file()) continue;
      Checksum sum;
      sum.Add(ReadBytes(entry.path()));
      files[entry.path()] = sum.Value();
    }
    return files;
  }
};

// Saves a caller's record into the data folder's USERS.DAT each time the run has copied it.
class BoardWritingFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  // The save comes after the real rename, so the copy in USERS.RNK already differs from USERS.DAT
  // when the run goes on. A failed rename triggers no save.
  int Rename(const std::string& from, const std::string& to) override {
    int result = ForwardingFileSystem::Rename(from, to);
    if (result == 0 && to.ends_with("USERS.RNK")) {
      // The path is relative and bypasses this file system, so it works only while the board's
      // folder is the current one.
      std::FILE* file = std::fopen("DATA/USERS.DAT", "r+b");
      std::fseek(file, UserRecord::kSize + kR1567Users.calls, SEEK_SET);
      // The byte written is the running count (1, 2, 3), so each save differs from the one before
      // it, while the size of the file stays the same.
      std::fputc(++saves, file);
      std::fclose(file);
    }
    return result;
  }
  int saves = 0;
};

// The test itself holds the lock on the folder, so it relies on a lock that also conflicts with a
// second holder in the same process. The invalid parameter shows the order: the command line is
// judged before the lock is tried.
TEST_F(ProgramStartTest, AStartWhileAnotherHoldsTheFolderStopsTouchingNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {{{"/M"}, kExitFolderBusy},
                        {{"/a"}, kExitFolderBusy},
                        {{}, kExitFolderBusy},
                        // An invalid parameter does nothing that needs the lock.
                        {{"/X"}, kExitInvalidParameter}};
  std::unique_ptr<FileLock> other_start;
  ASSERT_EQ(TryLockPath(dir_.path(), &other_start), 0);
  for (const Case& c : cases) {
    std::string what = c.args.empty() ? "setup" : c.args[0];
    // The "x" would leave the setup menu if a start got past the lock, and the fresh State keeps
    // the mode of one case out of the next.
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
  // Dropping the lock object frees the folder; the same start now succeeds and creates the
  // settings files, so the lock alone had stopped it.
  other_start.reset();
  console_ = ScriptedConsole("x");
  Context ctx = MakeContext();
  EXPECT_EQ(RunProgram(ctx, {}), 0);
  EXPECT_TRUE(PathExists(dir_.File("QUORAX.CFG")));
}

// The file in place and the temporary file hold different values, so the loaded state tells which
// was read: 9 contest days and 4 left can come only from the temporary file that the intent file
// names.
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
  // Size and checksum in the journal are taken from the very bytes of the temporary file, so that
  // the entry describes a completely written file.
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
  // Intent file and temporary file must both be gone, or the next start would find an interrupted
  // commit again.
  EXPECT_FALSE(PathExists(dir_.File("QUORAX.JNL")));
  EXPECT_FALSE(PathExists(dir_.File("QUORAX.AWD.1-1.qxtmp")));
}

// The working folder is free here; only DATA is locked. Two starts from different working folders
// can meet on one board, so a ranking run has to lock the data folder as well.
TEST_F(ProgramStartTest, ARankingRunWhileAnotherWorksOnTheSameBoardStopsTouchingNothing) {
  WriteBoard();
  // Another start, in another working folder of the board, holds its data folder.
  std::unique_ptr<FileLock> other_start;
  ASSERT_EQ(TryLockPath(dir_.File("DATA"), &other_start), 0);
  std::map<std::string, uint64_t> before = Snapshot();
  for (const char* mode : {"/M", "/A"}) {
    console_ = ScriptedConsole();
    state_ = State();
    Context ctx = MakeContext();
    EXPECT_EQ(RunProgram(ctx, {mode}), kExitFolderBusy) << mode;
    EXPECT_EQ(Row(7).substr(0, 73),
              "Another QUORAX run is working on this board; try again when it has ended.")
        << mode;
    EXPECT_EQ(Snapshot(), before) << mode;
  }
  // The setup editor does not touch the board.
  console_ = ScriptedConsole("x");
  Context ctx = MakeContext();
  // other_start still holds DATA at this point, so the 0 shows that setup mode does not ask for
  // that lock.
  EXPECT_EQ(RunProgram(ctx, {}), 0);
}

// Two leftovers lie in the working folder and two in DATA. The first start, in setup mode, may
// remove only the first pair; the second, a ranking run, must clear the rest.
TEST_F(ProgramStartTest, AStartRemovesTheTemporaryFilesOfKilledRunsFromBothFolders) {
  WriteBoard();
  const std::vector<std::string> leftovers = {"QUORAX.USR.31337-2.qxtmp", "QUORAX.CFG.5-1.qxtmp",
                                              "DATA/USERS.DAT.31337-1.qxtmp",
                                              "DATA/USERS.RNK.8-9.qxtmp"};
  for (const std::string& name : leftovers) WriteBytes(dir_.File(name), "left by a killed run");
  // Setup mode cleans the working folder only; a ranking run the data folder too.
  console_ = ScriptedConsole("x");
  Context setup = MakeContext();
  EXPECT_EQ(RunProgram(setup, {}), 0);
  EXPECT_FALSE(PathExists(dir_.File(leftovers[0])));
  EXPECT_FALSE(PathExists(dir_.File(leftovers[1])));
  EXPECT_TRUE(PathExists(dir_.File(leftovers[2])));
  console_ = ScriptedConsole();
  state_ = State();
  Context run = MakeContext();
  EXPECT_EQ(RunProgram(run, {"/M"}), 0);
  // The exact list also proves that the run left no temporary file of its own; USERS.RNK is the
  // copy it made.
  EXPECT_EQ(ListDir(dir_.File("DATA")), (std::vector<std::string>{"USERS.DAT", "USERS.RNK"}));
}

// The journal lists two files, but only USERS.DAT has changed. Both must be dropped: the new
// QUORAX.USR belongs to a user file that was never put in place.
TEST_F(ProgramStartTest, AStartWithdrawsAnInterruptedRunWhoseUsersDatChangedSince) {
  WriteBoard();
  // A run stopped after its intent file, before it replaced USERS.DAT; since then the board
  // saved a record, so that USERS.DAT is no longer the file it started from.
  std::string users = ReadBytes(dir_.File("DATA/USERS.DAT"));
  WriteBytes(dir_.File("DATA/USERS.DAT.1-1.qxtmp"), users);
  WriteBytes(dir_.File("QUORAX.USR.1-2.qxtmp"), "new tracks");
  FileInfo info;
  ASSERT_EQ(fs_.Stat(dir_.File("DATA/USERS.DAT"), &info), 0);
  JournalEntry user_file{"DATA/USERS.DAT.1-1.qxtmp", "DATA/USERS.DAT",
                         static_cast<int64_t>(users.size()), 0};
  // One nanosecond off the real modification time is enough to make the present USERS.DAT a
  // different file from the one the run started from.
  user_file.started_from = FileIdentity{
      info.device, info.inode, info.size, info.modified_ns - 1, info.changed_ns, false, 0};
  user_file.new_device = info.device;
  // The inode differs from the present one too, so USERS.DAT cannot pass for the new file already
  // renamed into place.
  user_file.new_inode = info.inode + 1000000;
  WriteBytes(dir_.File("QUORAX.JNL"),
             EncodeJournal({user_file, {"QUORAX.USR.1-2.qxtmp", "QUORAX.USR", 10, 0}}));

  console_.AddKeys("x");
  Context ctx = MakeContext();
  EXPECT_EQ(RunProgram(ctx, {}), 0);
  EXPECT_EQ(Row(7).substr(0, 59), "The interrupted run was withdrawn: USERS.DAT changed since.");
  EXPECT_EQ(ReadBytes(dir_.File("DATA/USERS.DAT")), users);
  EXPECT_FALSE(PathExists(dir_.File("QUORAX.USR")));
  EXPECT_FALSE(PathExists(dir_.File("QUORAX.JNL")));
  EXPECT_EQ(ListDir(dir_.File("DATA")), std::vector<std::string>{"USERS.DAT"});
}

// The hook saves a record after each copy, so the run never gets a copy that still matches. Three
// saves mean that it copied the file three times and then gave up.
TEST_F(ProgramStartTest, ARunWhoseUserFileKeepsChangingEndsWith75AndSaysSo) {
  WriteBoard();
  BoardWritingFileSystem board(fs_);
  // The run needs a Files built on `board`; with the fixture's own files_ the renames would not
  // pass through the hook.
  Files files(board, env_);
  Context ctx{state_, console_, files, clock_, CreditsEdition()};
  EXPECT_EQ(RunProgram(ctx, {"/A"}), kExitUserFileChanging);
  EXPECT_EQ(board.saves, 3);
  EXPECT_EQ(Row(13).substr(0, 76),
            "USERS.DAT changed while QUORAX was ranking it (a caller's record was saved);");
  EXPECT_EQ(Row(14).substr(0, 38), "nothing was written. Run QUORAX again.");
  EXPECT_EQ(Color(1, 13), 12);
  // The third byte is still the 0x7F that WriteBoard's default award record put there, so the
  // award file was not replaced.
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.AWD")).substr(2, 1), "\x7F");
  EXPECT_FALSE(PathExists(dir_.File("QUORAX.USR")));
}

}  // namespace
}  // namespace quorax
