// The built ranking program's USERS.RNK after a run that stops inside its pass: a whole copy of
// the USERS.DAT that this run read, beside a USERS.DAT left as it was, byte for byte and time for
// time; a dry run leaves USERS.RNK as it was.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/config_record.h"
#include "data/endian.h"
#include "data/real48.h"
#include "data/user_layout.h"
#include "data/user_record.h"
#include "support/board_records.h"
#include "support/expect_run_error.h"
#include "support/sample_board.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ExpectRunErrorReported;
using testing::FilesWithTimes;
using testing::MakeSampleBoard;
using testing::PatchConfig;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::TempDir;
using testing::WriteBytes;

constexpr char kUsers[] = "DATA/USERS.DAT";
constexpr char kBackup[] = "DATA/USERS.RNK";

// A sample board after two maintenance runs (QUORAX.USR and QUORAX.BK are there), whose
// USERS.DAT the board then changed: a caller posted, so USERS.RNK is the copy of an older file.
void MakeBoard(const TempDir& dir) {
  ASSERT_TRUE(MakeSampleBoard(dir.path(), 12));
  for (int run = 0; run < 2; ++run) {
    ProgramResult ranked = RunBuiltProgram("quorax", {"/M"}, dir.path());
    ASSERT_EQ(ranked.status, 0) << ranked.out << ranked.err;
  }
  std::string users = ReadBytes(dir.File(kUsers));
  const size_t posts = 3 * UserRecord::kSize + kR1567Users.posts;
  users[posts] = static_cast<char>(users[posts] + 5);
  WriteBytes(dir.File(kUsers), users);
}

void SetPointsPerPost(const TempDir& dir, double weight) {
  PatchConfig(dir.path(),
              [&](ConfigRecord& config) { config.points_per_post = *Real48::FromDouble(weight); });
}

TEST(BackupCopyE2eTest, ARunThatStopsInsideItsPassLeavesAWholeCopyOfThisRunsUserFile) {
  struct Case {
    const char* what;
    void (*damage)(const TempDir& dir);
    int status;
  };
  const Case cases[] = {
      // Every weight -1.7E38: the first ranked user's points overflow.
      {"points beyond the numbers of the settings",
       [](const TempDir& dir) {
         std::string config = ReadBytes(dir.File("QUORAX.CFG"));
         for (size_t i = 50; i < 86; ++i) config[i] = '\xFF';
         WriteBytes(dir.File("QUORAX.CFG"), config);
       },
       205},
      {"points beyond 32 bits", [](const TempDir& dir) { SetPointsPerPost(dir, 1e8); }, 207},
      {"a tracking record cut short",
       [](const TempDir& dir) {
         std::string tracks = ReadBytes(dir.File("QUORAX.USR"));
         WriteBytes(dir.File("QUORAX.USR"), tracks.substr(0, tracks.size() - 1));
       },
       100},
  };
  for (const Case& c : cases) {
    for (const char* mode : {"/M", "/A"}) {
      TempDir dir;
      MakeBoard(dir);
      c.damage(dir);
      const std::string users = ReadBytes(dir.File(kUsers));
      ASSERT_FALSE(ReadBytes(dir.File(kBackup)) == users);
      std::map<std::string, std::string> before = FilesWithTimes(dir.path());

      // A dry run changes nothing, USERS.RNK included.
      ProgramResult dry = RunBuiltProgram("quorax", {mode, "--dry-run"}, dir.path());
      SCOPED_TRACE(std::string(c.what) + " " + mode);
      ExpectRunErrorReported(dry, c.status);
      EXPECT_EQ(FilesWithTimes(dir.path()), before);

      ProgramResult result = RunBuiltProgram("quorax", {mode}, dir.path());
      ExpectRunErrorReported(result, c.status);
      EXPECT_TRUE(ReadBytes(dir.File(kBackup)) == users)
          << "USERS.RNK is not a copy of this run's USERS.DAT";
      // Nothing else changed: USERS.DAT, the settings and the bulletin keep their bytes and
      // times (QUORAX.BK, copied from QUORAX.USR before the pass, may be written anew).
      std::map<std::string, std::string> after = FilesWithTimes(dir.path());
      after.erase(kBackup);
      before.erase(kBackup);
      after.erase("QUORAX.BK");
      before.erase("QUORAX.BK");
      EXPECT_EQ(after, before);
    }
  }
}

}  // namespace
}  // namespace quorax
