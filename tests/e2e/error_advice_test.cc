// The built ranking program's runtime errors for the slips a sysop makes most: each names what
// was found and says what to do, and the start changes no file, by bytes or times.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/expect_run_error.h"
#include "support/sample_board.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ExpectRunErrorReported;
using testing::FilesWithTimes;
using testing::MakeSampleBoard;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::TempDir;
using testing::WriteBytes;

namespace fs = std::filesystem;

// A sample board of `layout` in `dir`.
void MakeBoard(const TempDir& dir, const char* layout = "r1567") {
  ASSERT_TRUE(MakeSampleBoard(dir.path(), 6, {std::string("--layout=") + layout}));
}

// Sets the folder of RENEGADE.DAT in QUORAX.CFG.
void SetRenegadePath(const TempDir& dir, const std::string& path) {
  std::string config = ReadBytes(dir.File("QUORAX.CFG"));
  config[14] = static_cast<char>(path.size());
  config.replace(15, path.size(), path);
  WriteBytes(dir.File("QUORAX.CFG"), config);
}

struct Start {
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
};

// Runs `start` in `dir` and expects runtime error `code` with each of `parts` in its detail, and
// every file as it was.
void ExpectAdvice(const TempDir& dir, const Start& start, int code,
                  const std::vector<std::string>& parts) {
  const auto before = FilesWithTimes(dir.path());
  ProgramResult result = RunBuiltProgram("quorax", start.args, dir.path(), "", start.env);
  ExpectRunErrorReported(result, code);
  for (const std::string& part : parts) {
    EXPECT_NE(result.err.find(part), std::string::npos) << part << "\n" << result.err;
  }
  EXPECT_EQ(FilesWithTimes(dir.path()), before);
}

TEST(ErrorAdviceE2eTest, ARelease10SettingsFileIsNamedAsWrittenAndSentToQxupd) {
  TempDir dir;
  MakeBoard(dir);
  WriteBytes(dir.File("QUORAX.CFG"), ReadBytes(dir.File("QUORAX.CFG")).substr(0, 136));
  for (const Start& start : {Start{{"/M"}, {}}, Start{{"/A", "--dry-run"}, {}}, Start{{}, {}}}) {
    SCOPED_TRACE(start.args.empty() ? "setup" : start.args[0]);
    ExpectAdvice(dir, start, 100, {"QUORAX.CFG is 136 bytes", "release 1.0", "Run qxupd"});
  }
  // A file shorter still is named the same way.
  WriteBytes(dir.File("QUORAX.CFG"), std::string(50, '\0'));
  ExpectAdvice(dir, Start{{"/M"}, {}}, 100, {"QUORAX.CFG is 50 bytes", "ends inside a record"});
}

TEST(ErrorAdviceE2eTest, ADataFolderGivenRelativelyIsTakenFromTheWorkingFolder) {
  // RENEGADE.DAT on drive C:, naming its data folder DATA\ as the sample board does: found
  // beside RENEGADE.DAT by Renegade, but not from QUORAX's own working folder.
  TempDir dir;
  MakeBoard(dir);
  fs::create_directories(dir.File("c/RENEGADE"));
  for (const char* name : {"RENEGADE.DAT", "DATA", "MISC"}) {
    fs::rename(dir.File(name), dir.File(std::string("c/RENEGADE/") + name));
  }
  SetRenegadePath(dir, "C:\\RENEGADE\\");
  const std::string working = fs::canonical(dir.path()).string();
  ExpectAdvice(dir, Start{{"/M"}, {{"QUORAX_DRIVE_C", dir.File("c")}}}, 3,
               {"DATA\\USERS.DAT", "the data folder \"DATA\\\" comes from RENEGADE.DAT",
                "relative to the working folder " + working + ",",
                "not the folder of RENEGADE.DAT (" + dir.File("c/RENEGADE") + ")"});

  // Started in the folder of RENEGADE.DAT, QUORAX finds what Renegade finds: a data folder that
  // is not there is only that.
  TempDir own;
  MakeBoard(own);
  fs::remove_all(own.File("DATA"));
  ProgramResult result = RunBuiltProgram("quorax", {"/M"}, own.path());
  ExpectRunErrorReported(result, 3, "DATA\\USERS.DAT");
  EXPECT_EQ(result.err.find("comes from RENEGADE.DAT"), std::string::npos) << result.err;
}

TEST(ErrorAdviceE2eTest, ADriveVariableThatNamesNoFolderIsNamedWithItsValue) {
  TempDir dir;
  MakeBoard(dir);
  SetRenegadePath(dir, "C:\\RENEGADE\\");
  fs::create_directories(dir.File("c/RENEGADE"));
  WriteBytes(dir.File("a-file"), "not a folder");
  struct Case {
    std::string value;
    std::string problem;
  };
  const Case cases[] = {
      {dir.File("gone"), "names a folder that does not exist"},
      {dir.File("a-file"), "names a file, not a folder"},
      {dir.File("c") + " ", "holds blanks around the folder's name"},
      {" " + dir.File("c"), "holds blanks around the folder's name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.value + "]");
    ExpectAdvice(dir, Start{{"/M"}, {{"QUORAX_DRIVE_C", c.value}}}, 3,
                 {"C:\\RENEGADE\\RENEGADE.DAT", "QUORAX_DRIVE_C=\"" + c.value + "\"", c.problem});
  }
}

// The report is kept in the system's temporary folder while the run goes (a board's own folder
// may not keep a file without a name); a TMPDIR that names no folder to write in stops the run
// before anything is written, naming the variable.
TEST(ErrorAdviceE2eTest, ATemporaryFolderThatCannotTakeTheReportNamesTMPDIR) {
  TempDir dir;
  MakeBoard(dir);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"/A", "--report"}, {"/M", "--dry-run"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    ExpectAdvice(dir, Start{args, {{"TMPDIR", dir.File("gone")}}}, 3,
                 {dir.File("gone/"), "set TMPDIR to a folder this user may write"});
  }
}

TEST(ErrorAdviceE2eTest, ALayoutThatDoesNotFitTheFilesSaysWhichReleaseTheSizesPointTo) {
  struct Case {
    const char* board;
    const char* layout;
    int code;
    std::string detail;
  };
  const Case cases[] = {
      // A 1.25 board read as a Y2K one: its password question is taken for the data folder.
      {"r562", "y2k", 2,
       "the data folder \"What was your favorite pet's name?\" was read from offset 0 of "
       "RENEGADE.DAT, as --layout=y2k (Renegade Y2K alpha) asks, but the size of RENEGADE.DAT "
       "(11473 bytes) points to Renegade 1.18a to 1.35 (--layout=r562, or no --layout)"},
      // A Y2K board read as an old one: the data folder is right, the records are not.
      {"y2k", "r1567", 100,
       "is 3584 bytes, not a whole number of 1567-byte user records (Renegade releases before "
       "1996); the data folder \"DATA\\\" was read from offset 0 of RENEGADE.DAT, as "
       "--layout=r1567 (Renegade releases before 1996) asks, but the size of RENEGADE.DAT (9473 "
       "bytes) points to Renegade Y2K alpha (--layout=y2k, or no --layout)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.board) + " board, --layout=" + c.layout);
    TempDir dir;
    MakeBoard(dir, c.board);
    for (const char* mode : {"/M", "/A"}) {
      ExpectAdvice(dir, Start{{mode, std::string("--layout=") + c.layout}, {}}, c.code, {c.detail});
    }
  }
}

}  // namespace
}  // namespace quorax
