// --help, --version and unknown options of the four programs: answered before anything is
// touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/file_lock.h"
#include "support/sample_board.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::MakeSampleBoard;
using testing::ProgramResult;
using testing::RunBuiltProgram;
using testing::TempDir;

TEST(CommandLineE2eTest, HelpVersionAndUnknownOptionsTouchNothing) {
  TempDir dir;
  ASSERT_TRUE(MakeSampleBoard(dir.path(), 5));
  // A QUORAX.CFG that qxupd would convert, overwriting QUORAX.100, if it acted on the option.
  testing::WriteBytes(dir.File("QUORAX.100"), "the sysop's own backup");
  const auto before = testing::FilesWithTimes(dir.path());

  struct Case {
    std::string program;
    std::vector<std::string> args;
    int status;
    std::string out;  // found in standard output
    std::string err;  // found in standard error
  };
  std::vector<Case> cases;
  for (const std::string program : {"quorax", "quorax-fp", "qxupd", "qxsample"}) {
    cases.push_back({program, {"--help"}, 0, "usage: " + program, ""});
    cases.push_back({program, {"--version"}, 0, program + " 1.0.0", ""});
    cases.push_back({program, {"--bogus"}, 2, "", "unknown option \"--bogus\""});
    cases.push_back({program, {"--help=x"}, 2, "", "--help takes no value"});
  }
  cases.push_back({"quorax", {"--version"}, 0, "credits edition, titles \"Version 2.2\"", ""});
  cases.push_back({"quorax-fp", {"--version"}, 0, "file-points edition", ""});
  cases.push_back({"quorax", {"/M", "--help"}, 0, "/A              award run", ""});
  cases.push_back({"quorax",
                   {"/M", "--help"},
                   0,
                   "--ascii-bulletin\n                  also write the bulletin as plain text",
                   ""});
  cases.push_back({"quorax", {"/M", "--ascii-bulletin=yes"}, 2, "", "takes no value"});
  cases.push_back({"quorax-fp", {"--ascii-bulletin"}, 2, "", "needs /M or /A before it"});
  cases.push_back({"quorax", {"/M", "--dry-run=yes"}, 2, "", "--dry-run takes no value"});
  cases.push_back({"quorax-fp", {"--dry-run"}, 2, "", "--dry-run needs /M or /A before it"});
  cases.push_back(
      {"quorax", {"/A", "--report=xml"}, 2, "", "--report takes all or json, not \"xml\""});
  cases.push_back({"quorax", {"/M", "--help"}, 0, "--report[=all|json]", ""});
  cases.push_back({"quorax", {"/M", "--frobnicate"}, 2, "", "usage: quorax"});
  cases.push_back({"quorax-fp", {"/A", "--bogus"}, 2, "", "usage: quorax-fp"});
  cases.push_back({"qxupd", {"QUORAX.CFG"}, 2, "", "takes no parameters"});
  cases.push_back({"qxsample", {dir.path(), "--bogus"}, 2, "", "unknown option \"--bogus\""});
  cases.push_back(
      {"quorax", {"/M", "--layout=r9"}, 2, "", "--layout takes r1567, y2k or r562, not \"r9\""});
  cases.push_back({"quorax-fp", {"/A", "--layout"}, 2, "", "--layout needs a value"});
  cases.push_back({"quorax", {"--layout=r562"}, 2, "", "--layout needs /M or /A before it"});
  cases.push_back({"qxsample", {dir.path(), "--layout=y2"}, 2, "", "--layout takes r1567"});
  cases.push_back({"qxsample", {dir.path(), "--multinode"}, 2, "", "--multinode needs"});

  for (const Case& c : cases) {
    std::string what = c.program;
    for (const std::string& arg : c.args) what += " " + arg;
    ProgramResult result = RunBuiltProgram(c.program, c.args, dir.path());
    EXPECT_EQ(result.status, c.status) << what << "\n" << result.out << result.err;
    if (c.out.empty()) {
      EXPECT_EQ(result.out, "") << what;
    } else {
      EXPECT_NE(result.out.find(c.out), std::string::npos) << what << "\n" << result.out;
      EXPECT_EQ(result.err, "") << what;
    }
    // The help reads whole in a terminal of 80 columns.
    const bool help = std::find(c.args.begin(), c.args.end(), "--help") != c.args.end();
    for (size_t begin = 0, end; help && begin < result.out.size(); begin = end + 1) {
      end = std::min(result.out.find('\n', begin), result.out.size());
      EXPECT_LE(end - begin, 80u) << what << ": " << result.out.substr(begin, end - begin);
    }
    if (!c.err.empty()) {
      EXPECT_NE(result.err.find(c.err), std::string::npos) << what << "\n" << result.err;
      EXPECT_NE(result.err.find("usage: "), std::string::npos) << what;
    }
    EXPECT_EQ(testing::FilesWithTimes(dir.path()), before) << what;
  }
}

// A slip after the mode never makes a real run: every word after /M or /A must be an option.
// The start stops before it takes the lock of the folder (another start holds it here, which
// would give 75) and touches no file.
TEST(CommandLineE2eTest, AWordAfterTheModeThatIsNoOptionStopsBeforeAnythingIsTouched) {
  TempDir dir;
  ASSERT_TRUE(MakeSampleBoard(dir.path(), 5));
  const auto before = testing::FilesWithTimes(dir.path());
  std::unique_ptr<FileLock> other_start;
  ASSERT_EQ(TryLockPath(dir.path(), &other_start), 0);
  struct Case {
    std::vector<std::string> args;
    std::string told;
  };
  const Case cases[] = {
      {{"/M", "-dry-run"}, "quorax: unknown option \"-dry-run\": options begin with --\n"},
      {{"/M", "-n"}, "quorax: unknown option \"-n\": options begin with --\n"},
      {{"/M", "dry-run"},
       "quorax: unknown parameter \"dry-run\" after /M: the mode is the only parameter\n"},
      {{"/M", "/D"}, "quorax: unknown parameter \"/D\" after /M: the mode is the only parameter\n"},
      {{"/a", "--dry-run", "/M"}, "unknown parameter \"/M\" after /a"},
      {{"/A", "--report=json", ""}, "unknown parameter \"\" after /A"},
      // A blank that ends an option is shown between the quotes.
      {{"/M", "--dry-run "}, "quorax: unknown option \"--dry-run \"\n"},
  };
  for (const Case& c : cases) {
    const std::string what = c.args[0] + " " + c.args[1];
    ProgramResult result = RunBuiltProgram("quorax", c.args, dir.path());
    EXPECT_EQ(result.status, 2) << what << "\n" << result.out << result.err;
    EXPECT_EQ(result.out, "") << what;
    EXPECT_NE(result.err.find(c.told), std::string::npos) << what << "\n" << result.err;
    EXPECT_NE(result.err.find("usage: quorax [/M | /A] [OPTION...]"), std::string::npos) << what;
    // The word stays in sight on an 80 x 25 terminal: the refusal is three lines.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 3) << result.err;
    EXPECT_EQ(testing::FilesWithTimes(dir.path()), before) << what;
  }
}

}  // namespace
}  // namespace quorax
