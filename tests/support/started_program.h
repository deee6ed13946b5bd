// A built program running in the background, headless, that a test can stop, let go on, signal
// and wait for.
#ifndef QUORAX_TESTS_SUPPORT_STARTED_PROGRAM_H_
#define QUORAX_TESTS_SUPPORT_STARTED_PROGRAM_H_

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace quorax::testing {

class StartedProgram {
 public:
  // Starts `program` (as for RunBuiltProgram) in `dir` with `args` and the `env` entries added,
  // standard input from /dev/null; its standard output goes to a file of `output` and its
  // standard error to another.
  StartedProgram(const std::string& program, const std::vector<std::string>& args,
                 const std::string& dir, const TempDir& output,
                 const std::map<std::string, std::string>& env = {});
  // Kills the program if it still runs.
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t pid() const { return pid_; }
  // Waits for the end, at most `seconds`; the exit status, 128 + the signal, or -1 on time-out.
  int Wait(int seconds = kPatienceSeconds);
  // Waits, at most `seconds`, until the program has stopped (by SIGSTOP, its own at a test pause
  // or one sent by Stop). False when it ended instead, or did not stop in time.
  bool WaitUntilStopped(int seconds = kPatienceSeconds);
  // Stops the program and waits until it is stopped: a write it was making is then done, and
  // nothing more changes until Continue.
  bool Stop(int seconds = kPatienceSeconds);
  void Continue();
  void Signal(int sig);
  std::string Output() const;  // standard output
  std::string Errors() const;  // standard error

 private:
  std::string out_;
  std::string err_;
  pid_t pid_ = -1;
  int status_ = -1;
};

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SUPPORT_STARTED_PROGRAM_H_
