// The frame of every program's main: the console backend, the runtime error stop, the exit status.
#ifndef QUORAX_PLATFORM_TERMINAL_PROGRAM_MAIN_H_
#define QUORAX_PLATFORM_TERMINAL_PROGRAM_MAIN_H_

#include <functional>
#include <string>

#include "platform/terminal/console.h"

namespace quorax {

// Exit status when standard input ends while the program waits for a key or a line.
inline constexpr int kExitInputEnded = 1;

// Runs `body` on the console that fits how the program was started and returns the exit status:
// 0 when `body` returns; N after RunError N, reported on the screen as "Runtime error N: detail"
// (and on stderr as "<program>: Runtime error N: detail"); kExitInputEnded when input ran out.
// Other exceptions are reported as runtime error 203 (out of memory) or 217 (internal error).
// The console is finished (final screen shown, terminal restored) on every way out.
int RunConsoleProgram(const std::string& program, const std::function<void(Console&)>& body);

// A final screen that cannot be written to standard output (a full disk, a closed descriptor)
// makes it runtime error 101, told on standard error, unless the program had failed already.
// Every error told while a ranking run's files are committed says so (CommitNote).
//
// The same on a given console, for tests.
int RunOnConsole(Console& console, const std::string& program,
                 const std::function<void(Console&)>& body);

// Opens /dev/null, read-only, on each of standard input, output and error that is closed, before
// the program opens anything: a file the program opens must never take the number of standard
// output and receive its screen. A write to standard output then fails as on a closed one.
void KeepStandardDescriptorsOpen();

}  // namespace quorax

#endif  // QUORAX_PLATFORM_TERMINAL_PROGRAM_MAIN_H_
