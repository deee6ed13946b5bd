// The built ranking program on sample boards with files it may not read or write, and with
// damaged files: each start ends in its documented result or a runtime error that it reports on
// the screen and on standard error, and a stop leaves the board's data files as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/expect_run_error.h"
#include "support/host_tools.h"
#include "support/sample_board.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ExpectRunErrorReported;
using testing::MakeSampleBoard;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::ScreenRow;
using testing::TempDir;
using testing::WriteBytes;

namespace fs = std::filesystem;

// A sample board of 12 users after two maintenance runs, so that QUORAX.USR and QUORAX.BK are
// there too; every file and folder is open to every user.
void MakeBoard(const TempDir& dir) {
  ASSERT_TRUE(MakeSampleBoard(dir.path(), 12));
  for (int run = 0; run < 2; ++run) {
    ProgramResult ranked = RunBuiltProgram("quorax", {"/M"}, dir.path());
    ASSERT_EQ(ranked.status, 0) << ranked.err;
  }
  chmod(dir.path().c_str(), 0777);
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
  }
}

// The files a stop must leave as they were.
std::map<std::string, std::string> DataFiles(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const char* name : {"DATA/USERS.DAT", "QUORAX.USR", "QUORAX.BK", "QUORAX.AWD", "QUORAX.CFG",
                           "QUORAX.RNK", "MISC/QUORAXS.ANS"}) {
    files[name] = testing::PathExists(dir.File(name)) ? ReadBytes(dir.File(name)) : "(missing)";
  }
  return files;
}

// The names of the files whose bytes differ between two views of a board ("" when none do), so
// that a failure names the files instead of printing their bytes.
std::string Differing(const std::map<std::string, std::string>& a,
                      const std::map<std::string, std::string>& b) {
  std::string differing;
  for (const auto& [name, bytes] : a) {
    if (b.count(name) == 0 || b.at(name) != bytes)
      differing += (differing.empty() ? "" : " ") + name;
  }
  return differing;
}

void ExpectNoTemporaryFiles(const TempDir& dir, const std::string& what) {
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().string().find(".qxtmp"), std::string::npos)
        << what << ": " << entry.path();
  }
}

// Permissions only refuse users other than root: as root, the program runs as nobody.
TEST(BadFilesE2eTest, FilesAndFoldersThatMayNotBeReadOrWritten) {
  std::string program;
  std::vector<std::string> prefix = testing::AsUnprivileged("quorax", &program);
  struct Case {
    const char* path;
    mode_t mode;
    const char* run_mode;
    int status;
    bool soft_stop;  // "CONFIGURATION FILE NOT FOUND." and status 78
  };
  const Case cases[] = {
      // A settings file that cannot be opened for reading and writing counts as missing: the
      // mode then stops, or its creation is refused.
      {"QUORAX.CFG", 0000, "/M", 0, true},
      {"QUORAX.CFG", 0444, "/A", 5, false},
      {"QUORAX.AWD", 0444, "/M", 5, false},
      {"QUORAX.AWD", 0000, "/A", 0, true},
      {"QUORAX.RNK", 0444, "/M", 5, false},
      {"RENEGADE.DAT", 0000, "/M", 5, false},
      {"DATA/USERS.DAT", 0000, "/M", 5, false},
      {"DATA/USERS.DAT", 0444, "/M", 5, false},
      {"DATA/USERS.RNK", 0444, "/M", 5, false},
      {"QUORAX.USR", 0000, "/A", 5, false},
      {"QUORAX.BK", 0444, "/M", 5, false},
      {"DATA", 0555, "/M", 5, false},
      {".", 0555, "/M", 5, false},
      // The bulletin is written last, but its folder is checked before anything is written.
      {"MISC", 0555, "/A", 5, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    MakeBoard(dir);
    std::map<std::string, std::string> before = DataFiles(dir);
    ASSERT_EQ(chmod(dir.File(c.path).c_str(), c.mode), 0) << c.path;
    std::string what = std::string(c.path) + " " + c.run_mode;
    std::vector<std::string> args = prefix;
    args.push_back(c.run_mode);
    ProgramResult result = RunBuiltProgram(program, args, dir.path());
    chmod(dir.File(c.path).c_str(), fs::is_directory(dir.File(c.path)) ? 0777 : 0666);

    SCOPED_TRACE(what);
    if (c.status != 0) {
      ExpectRunErrorReported(result, c.status);
    } else {
      EXPECT_EQ(result.status, c.soft_stop ? 78 : 0) << result.out << result.err;
    }
    EXPECT_EQ(ScreenRow(result.out, 10).find("CONFIGURATION FILE NOT FOUND.") != std::string::npos,
              c.soft_stop)
        << result.out;
    EXPECT_EQ(Differing(DataFiles(dir), before), "") << what;
    ExpectNoTemporaryFiles(dir, what);
  }
}

TEST(BadFilesE2eTest, DamagedFilesStopWithTheirRuntimeError) {
  struct Case {
    const char* what;
    const char* file;
    std::string (*damage)(const std::string& bytes);
    const char* run_mode;
    int status;
  };
  const Case cases[] = {
      {"user file cut inside a record", "DATA/USERS.DAT",
       [](const std::string& bytes) { return bytes.substr(0, bytes.size() - 100); }, "/M", 100},
      {"tracking file cut inside a record", "QUORAX.USR",
       [](const std::string& bytes) { return bytes.substr(0, bytes.size() - 1); }, "/A", 100},
      // Every point weight -1.7E38: the first ranked user's points overflow.
      {"settings numbers all FF", "QUORAX.CFG",
       [](const std::string& bytes) {
         std::string damaged = bytes;
         for (size_t i = 50; i < 99; ++i) damaged[i] = '\xFF';
         return damaged;
       },
       "/M", 205},
      // A data path of 35 bytes FF (a length byte of 255 reads as 35): no such user file.
      {"data path of bytes FF", "RENEGADE.DAT",
       [](const std::string& bytes) { return std::string(36, '\xFF') + bytes.substr(36); }, "/M",
       2},
  };
  for (const Case& c : cases) {
    TempDir dir;
    MakeBoard(dir);
    WriteBytes(dir.File(c.file), c.damage(ReadBytes(dir.File(c.file))));
    std::map<std::string, std::string> before = DataFiles(dir);
    ProgramResult result = RunBuiltProgram("quorax", {c.run_mode}, dir.path());
    SCOPED_TRACE(c.what);
    ExpectRunErrorReported(result, c.status);
    EXPECT_EQ(Differing(DataFiles(dir), before), "") << c.what;
    ExpectNoTemporaryFiles(dir, c.what);
    // The next start on the mended file finishes.
    if (std::string(c.file) != "QUORAX.CFG") continue;
    std::string config = ReadBytes(dir.File(c.file));
    std::string sample = testing::DefaultConfigBytes();
    config.replace(50, 49, sample.substr(50, 49));
    WriteBytes(dir.File(c.file), config);
    EXPECT_EQ(RunBuiltProgram("quorax", {c.run_mode}, dir.path()).status, 0) << c.what;
  }
}

}  // namespace
}  // namespace quorax
