// What happens when the program is stopped from outside (Ctrl-C, SIGTERM, SIGHUP): the terminal
// is given back and no temporary file is left behind.
#ifndef QUORAX_PLATFORM_STOP_SIGNALS_H_
#define QUORAX_PLATFORM_STOP_SIGNALS_H_

#include <string>

namespace quorax {

// Temporary files being written are listed in a fixed table that a signal handler can read; this
// is the one piece of process-wide state of the programs, because a handler can reach no other.
// Returns the slot, or -1 when the table is full (the file is then only removed on normal paths).
int RegisterTempFile(const std::string& path);
void ReleaseTempFile(int slot);
// Removes every listed temporary file. Async-signal-safe.
void RemoveRegisteredTempFiles();

// A function that gives the terminal back; it must be async-signal-safe.
using RestoreFunction = void (*)();
// Installs handlers for SIGINT, SIGTERM and SIGHUP that call `restore` (may be null), remove the
// listed temporary files and then end the process by the same signal, so that the caller sees
// how it ended.
void InstallStopHandlers(RestoreFunction restore);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_STOP_SIGNALS_H_
