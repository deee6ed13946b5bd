// Blanks around the names of the settings, as a sysop may type them: DOS ignores the blanks that
// end each part of a name and those before a path, and so does a ranking run, while the settings
// keep the bytes as typed and error details show the name between quotes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/config_record.h"
#include "data/endian.h"
#include "support/board_records.h"
#include "support/sample_board.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::FilesWithTimes;
using testing::ListDir;
using testing::MakeSampleBoard;
using testing::PatchConfig;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::TempDir;

// A sample board in `dir`/BOARD, with its settings there, whose QUORAX.CFG names RENEGADE.DAT's
// folder and the bulletin as given (`renegade_path` may name `dir` by "{dir}").
std::string MakeBoard(const TempDir& dir, std::string renegade_path, const std::string& bulletin) {
  const std::string board = dir.File("BOARD");
  EXPECT_TRUE(MakeSampleBoard(board, 12));
  std::filesystem::remove(board + "/QUORAX.INI");  // the bulletin's files alone
  if (size_t at = renegade_path.find("{dir}"); at != std::string::npos) {
    renegade_path.replace(at, 5, dir.path());
  }
  PatchConfig(board, [&](ConfigRecord& config) {
    config.renegade_path.Set(renegade_path);
    config.bulletin_name.Set(bulletin);
  });
  return board;
}

TEST(NameBlanksE2eTest, BlanksAroundNamesAreIgnoredAndTheSettingsKeepThem) {
  struct Case {
    const char* what;
    const char* renegade_path;
    const char* bulletin;
  };
  const Case cases[] = {
      {"a bulletin name with a blank after it", "", "MISC\\QUORAXS.ANS "},
      {"a folder of RENEGADE.DAT with a blank after it", "{dir}/BOARD/ ", "MISC\\QUORAXS.ANS"},
      {"a folder of RENEGADE.DAT with a blank before it", " {dir}/BOARD/", "MISC\\QUORAXS.ANS"},
      {"a DOS path with blanks around it and around a folder's name", " C:\\BOARD \\ ",
       "C:\\BOARD\\MISC \\QUORAXS.ANS  "},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string board = MakeBoard(dir, c.renegade_path, c.bulletin);
    const std::string settings = ReadBytes(board + "/QUORAX.CFG");
    const std::string users = ReadBytes(board + "/DATA/USERS.DAT");
    ProgramResult run = RunBuiltProgram("quorax", {"/M", "--ascii-bulletin"}, board, "",
                                        {{"QUORAX_DRIVE_C", dir.path()}});
    EXPECT_EQ(run.status, 0) << c.what << "\n" << run.out << run.err;
    // The board's own bulletin is written, and no second one beside it.
    EXPECT_EQ(ListDir(board + "/MISC"), (std::vector<std::string>{"QUORAXS.ANS", "QUORAXS.ASC"}))
        << c.what;
    EXPECT_NE(ReadBytes(board + "/DATA/USERS.DAT"), users) << c.what;
    EXPECT_EQ(ReadBytes(board + "/QUORAX.CFG"), settings) << c.what;
  }
}

TEST(NameBlanksE2eTest, ADetailShowsANameWithABlankAtAnEndOfAPartBetweenQuotes) {
  struct Case {
    const char* renegade_path;
    const char* bulletin;
    const char* detail;   // "{dir}" for the board's folder
    const char* drive_c;  // QUORAX_DRIVE_C, "{dir}" as above; nullptr: not set
  };
  const Case cases[] = {
      {"", "NOWHERE\\QUORAXS.ANS ",
       "Runtime error 3: \"NOWHERE\\QUORAXS.ANS \" (host file NOWHERE/QUORAXS.ANS): path not "
       "found",
       nullptr},
      // The folder's blank ends up before the file name that follows it.
      {"{dir}/NOWHERE/ ", "MISC\\QUORAXS.ANS",
       "Runtime error 3: \"{dir}/NOWHERE/ RENEGADE.DAT\" (host file {dir}/NOWHERE/RENEGADE.DAT): "
       "path not found",
       nullptr},
      // A drive whose folder is not there names the setting as typed.
      {"C:\\BOARD \\", "MISC\\QUORAXS.ANS",
       "Runtime error 3: \"C:\\BOARD \\RENEGADE.DAT\": path not found: drive C: stands for "
       "QUORAX_DRIVE_C=\"{dir}/GONE\"",
       "{dir}/GONE"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string board = MakeBoard(dir, c.renegade_path, c.bulletin);
    auto in_dir = [&](std::string text) {
      for (size_t at; (at = text.find("{dir}")) != std::string::npos;) {
        text.replace(at, 5, dir.path());
      }
      return text;
    };
    const std::string detail = in_dir(c.detail);
    std::map<std::string, std::string> env;
    if (c.drive_c) env["QUORAX_DRIVE_C"] = in_dir(c.drive_c);
    const std::map<std::string, std::string> before = FilesWithTimes(board);
    ProgramResult run = RunBuiltProgram("quorax", {"/M"}, board, "", env);
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    EXPECT_NE(run.err.find(detail), std::string::npos) << run.err;
    EXPECT_EQ(FilesWithTimes(board), before);
  }
}

}  // namespace
}  // namespace quorax
