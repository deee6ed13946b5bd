/*
 * Cleans up when SIGINT, SIGTERM or SIGHUP arrives and then lets that signal end the process.
 * Normal code records its state beforehand in the globals below: temporary file slots, restore
 * function, commit stage and program name. The handler reads their flags and values with atomic
 * loads and takes no lock. InstallStopHandlers puts it in place; StopSignalsHeld delays it by
 * blocking the three signals.
 */
#include "platform/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace quorax {
namespace {

constexpr int kSlots = 16;
constexpr size_t kPathMax = 4096;
constexpr size_t kNameMax = 64;

// `used` guards `path`: RegisterTempFile completes the path before it sets the flag, so a signal
// landing between the two steps skips the slot instead of unlinking half a name.
struct TempSlot {
  std::atomic<bool> used{false};
  char path[kPathMax];
};

TempSlot temp_slots[kSlots];
std::atomic<RestoreFunction> restore_function{nullptr};
std::atomic<bool> report_stops{false};
std::atomic<CommitStage> commit_stage{CommitStage::kNoRun};
std::atomic<bool> name_set{false};
char program_name[kNameMax];

const char* SignalName(int sig) {
  switch (sig) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

const char* StageText(CommitStage stage) {
  switch (stage) {
    case CommitStage::kNoRun:
      return ".";
    case CommitStage::kNotCommitted:
      return "; nothing was committed: the board's files are as they were before this run.";
    case CommitStage::kCommitted:
      return "; the commit was completed: the run's new data files are in place.";
    case CommitStage::kLeftToNextStart:
      return "; the commit was not finished: QUORAX.JNL holds the rest, and the next start "
             "completes it.";
  }
  return ".";
}

// Builds the line in a fixed buffer and writes it at once: nothing here may allocate.
class LineBuffer {
 public:
  void Add(const char* text) {
    // Text beyond 512 bytes is dropped.
    for (; *text != '\0' && size_ < sizeof line_; ++text) line_[size_++] = *text;
  }
  void WriteTo(int fd) {
    size_t done = 0;
    while (done < size_) {
      ssize_t n = write(fd, line_ + done, size_ - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

 private:
  char line_[512];
  size_t size_ = 0;
};

void WriteStopReport(int sig) {
  LineBuffer line;
  if (name_set.load()) {
    line.Add(program_name);
    line.Add(": ");
  }
  line.Add("stopped by ");
  line.Add(SignalName(sig));
  line.Add(StageText(commit_stage.load()));
  line.Add("\n");
  line.WriteTo(STDERR_FILENO);
}

void OnStopSignal(int sig) {
  RestoreFunction restore = restore_function.load();
  if (restore != nullptr) restore();
  RemoveRegisteredTempFiles();
  if (report_stops.load()) WriteStopReport(sig);
  // The signal is blocked while its own handler runs, so the raised one stays pending until the
  // return; with the default action back in place it then ends the process.
  signal(sig, SIG_DFL);
  raise(sig);
}

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

std::string CommitNote() {
  const CommitStage stage = commit_stage.load();
  if (stage == CommitStage::kCommitted) {
    return "; the run's files were committed: its new data files are in place";
  }
  if (stage == CommitStage::kLeftToNextStart) {
    return "; the run's files were committed: the next start puts the last of them in place";
  }
  return "";
}

int RegisterTempFile(const std::string& path) {
  // The longest path taken is 4095 bytes, as the terminating null needs the last one.
  if (path.size() >= kPathMax) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (temp_slots[i].used.load()) continue;
    std::memcpy(temp_slots[i].path, path.c_str(), path.size() + 1);
    temp_slots[i].used.store(true);
    return i;
  }
  return -1;
}

void ReleaseTempFile(int slot) {
  if (slot >= 0 && slot < kSlots) temp_slots[slot].used.store(false);
}

void RemoveRegisteredTempFiles() {
  for (auto& slot : temp_slots) {
    if (slot.used.load()) unlink(slot.path);
  }
}

void SetCommitStage(CommitStage stage) { commit_stage.store(stage); }

void SetStopReportName(const std::string& program) {
  // Cleared during the copy, so a signal arriving midway gets a report without a name rather than
  // with a torn one.
  name_set.store(false);
  size_t size = std::min(program.size(), kNameMax - 1);
  std::memcpy(program_name, program.data(), size);
  program_name[size] = '\0';
  name_set.store(true);
}

StopSignalsHeld::StopSignalsHeld() {
  sigset_t set = StopSignalSet();
  sigprocmask(SIG_BLOCK, &set, &old_);
}

// Puts back the earlier mask instead of unblocking, so an inner hold leaves the signals blocked
// for an outer one.
StopSignalsHeld::~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

void InstallStopHandlers(RestoreFunction restore, bool report_on_stderr) {
  // Stored before the handlers go in, so the first signal they catch already finds both.
  restore_function.store(restore);
  report_stops.store(report_on_stderr);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  // Keeps the other two signals out while the handler runs for one.
  action.sa_mask = StopSignalSet();
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

}  // namespace quorax
