// What happens when the program is stopped from outside (Ctrl-C, SIGTERM, SIGHUP): the terminal
// is given back, no temporary file is left behind, and a headless program says how it ended.
#ifndef QUORAX_PLATFORM_STOP_SIGNALS_H_
#define QUORAX_PLATFORM_STOP_SIGNALS_H_

#include <signal.h>

#include <string>

namespace quorax {

// Temporary files being written are listed in a fixed table that a signal handler can read; this
// is the one piece of process-wide state of the programs, because a handler can reach no other.
// Returns the slot, or -1 when the table is full (the file is then only removed on normal paths).
int RegisterTempFile(const std::string& path);
void ReleaseTempFile(int slot);
// Removes every listed temporary file. Async-signal-safe.
void RemoveRegisteredTempFiles();

// How far the ranking run's commit got, for the line that a stop signal writes.
enum class CommitStage {
  kNoRun,            // no ranking run (setup, the converter) or not begun yet
  kNotCommitted,     // the run's new files are not in place: the old ones stand
  kCommitted,        // the run's new data files are in place
  kLeftToNextStart,  // the commit stopped half-way; its intent file lets the next start end it
};
void SetCommitStage(CommitStage stage);
// What an error raised at this point says of the commit, so that the sysop (or an event script)
// does not run the same contest day again: "; the run's files were committed" once the run's new
// data files are in place (or its intent file holds them for the next start), "" before.
std::string CommitNote();
// The program's name at the start of the line written to standard error when a stop signal
// ends it, such as "quorax: stopped by SIGTERM; nothing was committed: ...".
void SetStopReportName(const std::string& program);

// Holds SIGINT, SIGTERM and SIGHUP back while it lives, so that a step that must not be cut in
// two (the renames of the commit) ends first; a signal that came meanwhile takes effect at its
// end.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// A function that gives the terminal back; it must be async-signal-safe.
using RestoreFunction = void (*)();
// Installs handlers for SIGINT, SIGTERM and SIGHUP that call `restore` (may be null), remove the
// listed temporary files, write the line of the stop to standard error when `report_on_stderr`,
// and then end the process by the same signal, so that the caller sees how it ended (exit status
// 128 + the signal's number in a shell: 129, 130, 143).
void InstallStopHandlers(RestoreFunction restore, bool report_on_stderr = false);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_STOP_SIGNALS_H_
