// The built programs started headless in temporary folders: screens, files and exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/expect_run_error.h"
#include "support/host_tools.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ExpectRunErrorReported;
using testing::Hex;
using testing::ListDir;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::ScreenRow;
using testing::TempDir;
using testing::WriteBytes;

// Each test prepares a temporary folder, runs a built program in it to its end, and then compares
// rows of the screen output, the exit status and the files left behind. The ranking program is
// started in its different modes on empty, valid and broken folders, and the converter is run on
// old, missing and short configurations. Nothing is shared between tests except the expected
// titles and the default configuration bytes, which serve both as prepared input and as expected
// output.
const char kTitle22[] = "QUORAX Version 2.2 User Ranking Utility for Renegade";
const char kTitle20[] = "QUORAX Version 2.0 User Ranking Utility for Renegade";

std::string DefaultConfig() { return testing::DefaultConfigBytes(); }

TEST(StartupE2eTest, BothEditionsStartInAnEmptyFolderAndCreateTheSettingsFiles) {
  // Both pairs deduce to two const char pointers, so program names of different lengths still fit
  // in one braced list.
  for (const auto& [program, title] :
       {std::pair{"quorax", kTitle22}, std::pair{"quorax-fp", kTitle20}}) {
    TempDir dir;
    // The single key leaves the main menu, so the run ends normally with status 0.
    auto result = RunBuiltProgram(program, {}, dir.path(), "x");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ScreenRow(result.out, 1), std::string(14, ' ') + title);
    // Dropping 21 characters makes the comparison start at column 22. A row shorter than that
    // makes substr throw, which also fails the test.
    EXPECT_EQ(ScreenRow(result.out, 5).substr(21), "Setup and Editing Mode Selected.");
    // The length 38 is that of the expected text, so whatever follows it on the row is not
    // compared.
    EXPECT_EQ(ScreenRow(result.out, 6).substr(22, 38), "Creating new Awards Configuration File");
    EXPECT_EQ(ScreenRow(result.out, 8).substr(21), "Creating Rankings Configuration File");
    EXPECT_EQ(ListDir(dir.path()),
              (std::vector<std::string>{"QUORAX.AWD", "QUORAX.CFG", "QUORAX.RNK"}));
    EXPECT_EQ(ReadBytes(dir.File("QUORAX.CFG")), DefaultConfig());
    EXPECT_EQ(ReadBytes(dir.File("QUORAX.AWD")), Hex("00 00 7F 00 00 00 00 00 00 00 01"));
    // One rank record takes 48 bytes: a length byte, 36 bytes of name and 11 bytes of numbers and
    // flags. A new file therefore holds exactly one rank.
    EXPECT_EQ(ReadBytes(dir.File("QUORAX.RNK")).size(), 48u);
    EXPECT_TRUE(result.err.empty()) << result.err;
  }
}

TEST(StartupE2eTest, MaintenanceModeInAnEmptyFolderRefusesAndCreatesOnlyTheAwardFile) {
  TempDir dir;
  auto result = RunBuiltProgram("quorax", {"/m"}, dir.path());
  EXPECT_EQ(result.status, 78);
  EXPECT_EQ(ScreenRow(result.out, 5).substr(21), "User Maintenance Mode Activated!!");
  EXPECT_EQ(ScreenRow(result.out, 10).substr(24), "CONFIGURATION FILE NOT FOUND.");
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"QUORAX.AWD"}));
}

TEST(StartupE2eTest, AwardModeInAnEmptyFolderCreatesTheConfigurationAndRefuses) {
  TempDir dir;
  // The rank file is the sysop's (a ranking run without it stops at once, writing nothing).
  WriteBytes(dir.File("QUORAX.RNK"), std::string(48, '\0'));
  auto result = RunBuiltProgram("quorax", {"/A"}, dir.path());
  EXPECT_EQ(result.status, 78);
  EXPECT_EQ(ScreenRow(result.out, 10).substr(24), "CONFIGURATION FILE NOT FOUND.");
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"QUORAX.CFG", "QUORAX.RNK"}));
}

TEST(StartupE2eTest, AnInvalidParameterEndsAtOnceWithAStatusOfItsOwn) {
  TempDir dir;
  auto result = RunBuiltProgram("quorax", {"/S"}, dir.path());
  EXPECT_EQ(result.status, 64);
  EXPECT_EQ(ScreenRow(result.out, 5).substr(21), "Invalid Command Line Parameter Specified");
  EXPECT_EQ(ScreenRow(result.out, 6), "");
  EXPECT_TRUE(ListDir(dir.path()).empty());
}

TEST(StartupE2eTest, BrokenSettingsFilesStopWithTheirRuntimeError) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> make;
    int status;
  };
  // Cases about the award or rank file first write a valid configuration, so that the start gets
  // past it and reaches the broken file.
  const Case cases[] = {
      {"release 1.0 configuration",
       [](const TempDir& d) { WriteBytes(d.File("QUORAX.CFG"), std::string(136, '\0')); }, 100},
      {"short award file",
       [](const TempDir& d) {
         WriteBytes(d.File("QUORAX.CFG"), DefaultConfig());
         WriteBytes(d.File("QUORAX.AWD"), "ab");
       },
       100},
      {"rank file cut inside a record",
       [](const TempDir& d) {
         WriteBytes(d.File("QUORAX.CFG"), DefaultConfig());
         // 50 bytes are one whole record of 48 and 2 bytes of a second. The lower-case name must
         // be found as well: if it were taken for missing, a new rank file would be created and
         // the expected error would not come.
         WriteBytes(d.File("quorax.rnk"), std::string(50, '\0'));
       },
       100},
      {"rank file of 101 ranks",
       [](const TempDir& d) {
         WriteBytes(d.File("QUORAX.CFG"), DefaultConfig());
         // 48 * 101 is 4848 bytes, all whole records, so the stop comes from the number of ranks
         // and not from a short read. That is why the status differs from the cut file's.
         WriteBytes(d.File("QUORAX.RNK"), std::string(48 * 101, '\x01'));
       },
       201},
      {"folder in place of the configuration",
       [](const TempDir& d) { mkdir(d.File("QUORAX.CFG").c_str(), 0755); }, 5},
      {"folder in place of the rank file",
       [](const TempDir& d) {
         WriteBytes(d.File("QUORAX.CFG"), DefaultConfig());
         mkdir(d.File("QUORAX.RNK").c_str(), 0755);
       },
       5},
  };
  for (const Case& c : cases) {
    TempDir dir;
    c.make(dir);
    std::vector<std::string> before = ListDir(dir.path());
    auto result = RunBuiltProgram("quorax", {}, dir.path());
    SCOPED_TRACE(c.what);
    ExpectRunErrorReported(result, c.status);
    // Nothing half-written is left: at most the files the start created before the stop.
    for (const std::string& name : ListDir(dir.path())) {
      EXPECT_EQ(name.find(".qxtmp"), std::string::npos) << c.what << ": " << name;
    }
  }
}

// Read-only files only refuse writing to users other than root: run the program as nobody.
TEST(StartupE2eTest, AReadOnlyConfigurationCountsAsMissingAndCannotBeReplaced) {
  TempDir dir;
  // The other user has to be able to enter the folder and create files there; otherwise the
  // folder's permissions, not the file's, could cause the failure.
  chmod(dir.path().c_str(), 0777);
  WriteBytes(dir.File("QUORAX.CFG"), DefaultConfig());
  // The mode is set after writing, since a user other than root could not fill a file that is
  // already read-only.
  chmod(dir.File("QUORAX.CFG").c_str(), 0444);
  std::string program;
  // The call also fills in `program`, so it has to be finished before the run; nested in the
  // argument list, the order of evaluation would not be guaranteed.
  std::vector<std::string> args = testing::AsUnprivileged("quorax", &program);
  auto result = RunBuiltProgram(program, args, dir.path());
  EXPECT_EQ(result.status, 5) << result.out << result.err;
  EXPECT_EQ(ScreenRow(result.out, 6).substr(22, 31), "Creating new Configuration File");
  EXPECT_EQ(ReadBytes(dir.File("QUORAX.CFG")), DefaultConfig());
  // No award or rank file appears, so the program stopped at the configuration, and no temporary
  // file stays behind.
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"QUORAX.CFG"}));
}

TEST(ConverterE2eTest, ConvertsARelease10Configuration) {
  TempDir dir;
  std::string old = DefaultConfig().substr(0, 136);
  WriteBytes(dir.File("QUORAX.CFG"), old);
  auto result = RunBuiltProgram("qxupd", {}, dir.path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ScreenRow(result.out, 1).substr(14),
            "QXUPD Data File Converter from QUORAX 1.0 to 1.1");
  EXPECT_EQ(ScreenRow(result.out, 15).substr(14),
            "Conversion Sucessful.  Enjoy using QUORAX 1.1 !!!");
  EXPECT_EQ(ReadBytes(dir.File("QUORAX.CFG")), DefaultConfig());
  EXPECT_EQ(ReadBytes(dir.File("QUORAX.100")), old);
  // The converted file is what the ranking program reads: it goes on to look for Renegade at
  // C:\RENEGADE\, and says which variable maps drive C:.
  WriteBytes(dir.File("QUORAX.RNK"), std::string(48, '\0'));
  auto start = RunBuiltProgram("quorax", {"/M"}, dir.path());
  EXPECT_EQ(ScreenRow(start.out, 8).substr(21), "Reading Rankings Configuration File");
  EXPECT_EQ(start.out.find("CONFIGURATION FILE NOT FOUND."), std::string::npos);
  EXPECT_EQ(start.status, 3) << start.out;
  EXPECT_NE(start.err.find("QUORAX_DRIVE_C"), std::string::npos) << start.err;
}

TEST(ConverterE2eTest, MissingOrShortConfiguration) {
  TempDir empty;
  auto result = RunBuiltProgram("qxupd", {}, empty.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ScreenRow(result.out, 15).substr(14),
            "QUORAX.CFG not found.   Conversion did not occur");
  // With nothing to convert, neither a configuration nor a QUORAX.100 copy may be created.
  EXPECT_TRUE(ListDir(empty.path()).empty());

  TempDir shorter;
  WriteBytes(shorter.File("QUORAX.CFG"), std::string(20, 'x'));
  result = RunBuiltProgram("qxupd", {}, shorter.path());
  EXPECT_EQ(result.status, 100);
  // A file too short for the old layout must survive the failed conversion byte for byte.
  EXPECT_EQ(ReadBytes(shorter.File("QUORAX.CFG")), std::string(20, 'x'));
}

}  // namespace
}  // namespace quorax
