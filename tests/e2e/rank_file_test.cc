// The built ranking program and the rank file: a ranking run ranks by the sysop's own ranks and
// never by a table it had to make up. Without the rank file it stops before it writes anything,
// naming the file and the setup editor that makes one; the setup editor still creates it.
#include <gtest/gtest.h>

#include <filesystem>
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

void MakeBoard(const TempDir& dir) { ASSERT_TRUE(MakeSampleBoard(dir.path(), 8)); }

TEST(RankFileE2eTest, ARankingRunWithoutItsRankFileStopsBeforeWritingAnything) {
  struct Case {
    const char* what;
    std::vector<const char*> remove;  // besides the rank file
    std::string rank_file_name;       // as QUORAX.CFG names it; "" keeps QUORAX.RNK
    std::vector<const char*> modes;
  };
  const Case cases[] = {
      {"lost", {}, "", {"/M", "/A"}},
      // /M creates a missing QUORAX.AWD and /A a missing QUORAX.CFG, but not before the rank
      // file was found (a /M without QUORAX.CFG stops softly before it looks for ranks).
      {"lost with the award file", {"QUORAX.AWD"}, "", {"/M"}},
      {"lost with the settings", {"QUORAX.CFG"}, "", {"/A"}},
      {"a typo in its name", {}, "QUORAX.RKN", {"/M", "/A"}},
  };
  for (const Case& c : cases) {
    for (const char* mode : c.modes) {
      for (bool dry : {false, true}) {
        TempDir dir;
        MakeBoard(dir);
        std::string missing = "QUORAX.RNK";
        if (c.rank_file_name.empty()) {
          std::filesystem::remove(dir.File("QUORAX.RNK"));
        } else {
          std::string config = ReadBytes(dir.File("QUORAX.CFG"));
          config[0] = static_cast<char>(c.rank_file_name.size());
          config.replace(1, c.rank_file_name.size(), c.rank_file_name);
          WriteBytes(dir.File("QUORAX.CFG"), config);
          missing = c.rank_file_name;
        }
        for (const char* name : c.remove) std::filesystem::remove(dir.File(name));
        const auto before = FilesWithTimes(dir.path());
        std::vector<std::string> args = {mode};
        if (dry) args.push_back("--dry-run");
        ProgramResult result = RunBuiltProgram("quorax", args, dir.path());
        SCOPED_TRACE(std::string(c.what) + " " + mode + (dry ? " --dry-run" : ""));
        ExpectRunErrorReported(result, 2,
                               "the rank file " + missing + " (host file " +
                                   std::filesystem::canonical(dir.path()).string() + "/" + missing +
                                   ") is not there");
        EXPECT_NE(result.err.find("without a parameter"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("setup editor creates"), std::string::npos) << result.err;
        EXPECT_EQ(FilesWithTimes(dir.path()), before);
      }
    }
  }
}

TEST(RankFileE2eTest, TheSetupEditorStillCreatesTheDefaultRankFile) {
  TempDir dir;
  MakeBoard(dir);
  std::filesystem::remove(dir.File("QUORAX.RNK"));
  ProgramResult setup = RunBuiltProgram("quorax", {}, dir.path(), "x");
  ASSERT_EQ(setup.status, 0) << setup.out << setup.err;
  EXPECT_EQ(ReadBytes(dir.File("QUORAX.RNK")).substr(0, 13),
            "\x0c"
            "Basic Access");
  // Then the run ranks by it.
  ProgramResult run = RunBuiltProgram("quorax", {"/M"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
}

}  // namespace
}  // namespace quorax
