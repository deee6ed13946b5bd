/*
 * Runs outside commands for tests and turns how they end into gtest results. ToolWorks goes
 * through StatusOf, which looks at the exit status alone, and DrawnByAnsilove is one such command;
 * TidyAccepts uses RunBuiltProgram instead, because it needs the output too. AsUnprivileged runs
 * at most a check of setpriv and hands back the pieces of a command for its caller to run.
 */
#include "support/host_tools.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/test_support.h"

namespace quorax::testing {
namespace {

// The exit status of `argv`, its output thrown away; -1 when it did not end normally.
int StatusOf(const std::vector<std::string>& argv) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails: a tool that is not there ends with a nonzero status, as in a
    // shell. _exit, unlike exit, leaves the exit handlers and buffered output copied from the test
    // process alone.
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  // A command killed by a signal has no exit status and counts as -1, so ToolWorks fails it too.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

::testing::AssertionResult ToolWorks(const std::vector<std::string>& argv,
                                     const std::string& package) {
  if (StatusOf(argv) == 0) return ::testing::AssertionSuccess();
  std::string command;
  for (const std::string& arg : argv) command += (command.empty() ? "" : " ") + arg;
  return ::testing::AssertionFailure()
         << "\"" << command << "\" does not work: install the package " << package
         << " (./run-tests installs it when run as root)";
}

::testing::AssertionResult DrawnByAnsilove(const std::string& ansi_file,
                                           const std::string& png_file) {
  return ToolWorks(
      {"ansilove", "-q", "-f", "80x25", "-b", "9", "-c", "80", "-o", png_file, ansi_file},
      "ansilove");
}

::testing::AssertionResult TidyAccepts(const std::string& page) {
  const std::string folder = std::filesystem::path(page).parent_path().string();
  const ProgramResult tidy = RunBuiltProgram("/usr/bin/tidy", {"-q", "-e", page}, folder);
  if (tidy.status == 0 && tidy.err.empty() && tidy.out.empty()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "tidy -q -e " << page << " ended with status " << tidy.status << ":\n"
         << tidy.err << tidy.out << " (tidy is in the Debian package tidy)";
}

std::vector<std::string> AsUnprivileged(const std::string& program, std::string* path, uid_t uid,
                                        gid_t gid) {
  *path = BuiltProgram(program);
  if (geteuid() != 0) return {};
  // EXPECT, as a fatal assertion cannot stand in a function that returns a value; the setpriv
  // command is returned even after a failure.
  EXPECT_TRUE(ToolWorks({"/usr/bin/setpriv", "--version"}, "util-linux"));
  // setpriv takes its own options first, then the program, so the caller's arguments for the
  // program go after these.
  std::vector<std::string> prefix = {"--reuid=" + std::to_string(uid),
                                     "--regid=" + std::to_string(gid), "--clear-groups", *path};
  *path = "/usr/bin/setpriv";
  return prefix;
}

}  // namespace quorax::testing
