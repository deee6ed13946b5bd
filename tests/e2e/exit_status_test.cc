// No failure ends with status 0, and an error after the commit says that the run's files were
// committed, so that an event script does not run the same contest day again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/sample_board.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::MakeSampleBoard;
using testing::ProgramResult;
using testing::RunBuiltProgram;
using testing::TempDir;

constexpr char kCommitted[] = "; the run's files were committed: its new data files are in place";

// Where standard output goes.
enum class Output { kFullDisk, kClosed };

// quorax `args` in `dir` with standard output on /dev/full or closed; standard error is read
// back in `err` (through a file of `scratch`).
int RunWithOutput(const TempDir& dir, const TempDir& scratch, const std::vector<std::string>& args,
                  Output output, std::string* err) {
  const std::string err_file = scratch.File("stderr.txt");
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    int err_fd = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err_fd, STDERR_FILENO);
    close(err_fd);
    if (output == Output::kFullDisk) {
      int full = open("/dev/full", O_WRONLY);
      dup2(full, STDOUT_FILENO);
      close(full);
    } else {
      close(STDOUT_FILENO);
    }
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const std::string program = testing::BuiltProgram("quorax");
    std::vector<char*> argv = {const_cast<char*>("quorax")};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  *err = testing::ReadBytes(err_file);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ExitStatusE2eTest, AFinalScreenOrReportThatCannotBeWrittenIsAFailedWrite) {
  struct Case {
    std::vector<std::string> args;
    Output output;
    std::vector<std::string> told;  // each in standard error
  };
  const std::string screen =
      "quorax: Runtime error 101: standard output: the final screen could "
      "not be written (";
  const Case cases[] = {
      {{"/M"}, Output::kFullDisk, {screen + "No space left on device)" + kCommitted + "\n"}},
      {{"/A"}, Output::kClosed, {screen + "Bad file descriptor)" + kCommitted + "\n"}},
      {{"/A", "--report=json"},
       Output::kFullDisk,
       {"quorax: Runtime error 101: standard output: the report could not be written (No space "
        "left on device)" +
        std::string(kCommitted) + "\n"}},
      // A dry run committed nothing, and says so as before.
      {{"/M", "--dry-run"}, Output::kFullDisk, {screen, "; the run itself had ended\n"}},
  };
  for (const Case& c : cases) {
    TempDir dir, scratch;
    ASSERT_TRUE(MakeSampleBoard(dir.path(), 20));
    std::string err;
    EXPECT_EQ(RunWithOutput(dir, scratch, c.args, c.output, &err), 101) << c.args[0] << err;
    for (const std::string& text : c.told) {
      EXPECT_NE(err.find(text), std::string::npos) << c.args.back() << "\n" << err;
    }
    if (c.args.back() == "--dry-run") {
      EXPECT_EQ(err.find("committed"), std::string::npos) << err;
    } else {
      // The run did its work: the screen went nowhere else, the bulletin was written.
      EXPECT_TRUE(testing::PathExists(dir.File("MISC/QUORAXS.ANS"))) << err;
      EXPECT_EQ(testing::ReadBytes(dir.File("QUORAX.CFG")).size(), 141u);
    }
  }
}

TEST(ExitStatusE2eTest, AnAnswerThatCannotBeWrittenIsAFailedWrite) {
  TempDir dir, scratch;
  for (const Output output : {Output::kFullDisk, Output::kClosed}) {
    for (const char* asks : {"--help", "--version"}) {
      std::string err;
      EXPECT_EQ(RunWithOutput(dir, scratch, {asks}, output, &err), 101) << asks << err;
      EXPECT_NE(err.find("quorax: Runtime error 101: standard output: the answer could not be "
                         "written ("),
                std::string::npos)
          << err;
    }
  }
  EXPECT_TRUE(testing::ListDir(dir.path()).empty());
}

TEST(ExitStatusE2eTest, AnErrorAfterTheCommitSaysTheFilesWereCommitted) {
  struct Case {
    const char* what;
    std::vector<std::string> sample;  // qxsample's options
    const char* in_the_way;           // a folder put in place of a file the run writes, or removed
    bool removed;
    std::vector<std::string> args;
    int status;
    bool committed;
  };
  const Case cases[] = {
      {"the node file",
       {"--layout=r562", "--multinode"},
       "DATA/MULTNODE.DAT",
       false,
       {"/A"},
       5,
       true},
      // Before the commit: the bulletins' places are checked before anything is written.
      {"the bulletin's folder", {}, "MISC", true, {"/A"}, 3, false},
      {"the .ASC bulletin", {}, "MISC/QUORAXS.ASC", false, {"/A", "--ascii-bulletin"}, 5, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_TRUE(MakeSampleBoard(dir.path(), 20, c.sample));
    const std::string way = dir.File(c.in_the_way);
    std::filesystem::remove_all(way);
    if (!c.removed) std::filesystem::create_directory(way);
    const std::string award_before = testing::ReadBytes(dir.File("QUORAX.AWD"));
    ProgramResult result = RunBuiltProgram("quorax", c.args, dir.path());
    EXPECT_EQ(result.status, c.status) << c.what << result.err;
    EXPECT_NE(result.err.find("quorax: Runtime error " + std::to_string(c.status)),
              std::string::npos)
        << c.what << result.err;
    EXPECT_EQ(result.err.find(std::string(kCommitted) + "\n") != std::string::npos, c.committed)
        << c.what << "\n"
        << result.err;
    // The award run counted its day exactly when it says so.
    EXPECT_EQ(testing::ReadBytes(dir.File("QUORAX.AWD")) != award_before, c.committed) << c.what;
  }
}

}  // namespace
}  // namespace quorax
