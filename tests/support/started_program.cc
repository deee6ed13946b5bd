/*
 * Starts a program as a child process with its output going to two files, and follows it with
 * non-blocking waitpid calls up to a deadline. Wait and WaitUntilStopped poll the same child and
 * share status_, which stays negative until one of them has seen the end. From then on both answer
 * from status_ and the destructor leaves the pid alone, because an ended child can be waited for
 * only once.
 */
#include "support/started_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace quorax::testing {

using std::chrono::steady_clock;

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::string& dir, const TempDir& output,
                               const std::map<std::string, std::string>& env)
    : out_(output.File("out.txt")), err_(output.File("err.txt")) {
  std::string path = BuiltProgram(program);
  pid_ = fork();
  if (pid_ == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The output files are opened before the change of folder, so relative paths to them still
    // count from the test's folder. Status 120 marks a failure here, 121 one of execv.
    if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(120);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv = {path.data()};
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(121);
  }
}

StartedProgram::~StartedProgram() {
  if (pid_ > 0 && status_ < 0) {
    // SIGKILL ends a stopped program too, so no Continue is needed first; waitpid then removes the
    // zombie.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

int StartedProgram::Wait(int seconds) {
  auto deadline = steady_clock::now() + std::chrono::seconds(seconds);
  while (status_ < 0) {
    int raw = 0;
    pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
      // An end by signal 9 gives 128 + 9 = 137.
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    } else if (steady_clock::now() > deadline) {
      return -1;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  return status_;
}

bool StartedProgram::WaitUntilStopped(int seconds) {
  auto deadline = steady_clock::now() + std::chrono::seconds(seconds);
  while (status_ < 0) {
    int raw = 0;
    // WUNTRACED makes waitpid report a stop as well as an end; an end seen here is kept in status_
    // for a later Wait.
    pid_t done = waitpid(pid_, &raw, WNOHANG | WUNTRACED);
    if (done == pid_) {
      if (WIFSTOPPED(raw)) return true;
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      return false;
    }
    if (steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool StartedProgram::Stop(int seconds) {
  if (kill(pid_, SIGSTOP) != 0) return false;
  return WaitUntilStopped(seconds);
}

void StartedProgram::Continue() { kill(pid_, SIGCONT); }

void StartedProgram::Signal(int sig) { kill(pid_, sig); }

std::string StartedProgram::Output() const { return ReadBytes(out_); }

std::string StartedProgram::Errors() const { return ReadBytes(err_); }

}  // namespace quorax::testing
