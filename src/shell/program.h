// The start of the ranking program: banner, run mode, settings files, the mode's work.
#ifndef QUORAX_SHELL_PROGRAM_H_
#define QUORAX_SHELL_PROGRAM_H_

#include <string>
#include <string_view>
#include <vector>

#include "data/edition.h"
#include "data/state.h"
#include "platform/command_line.h"

namespace quorax {

// Exit status of a start that finds another start of QUORAX working in the same folder (the
// "temporary failure" of sysexits.h: cron and scripts may try again later).
inline constexpr int kExitFolderBusy = 75;

// One start, one job: banner, run mode from `args` (the parameters after the program name), the
// lock of the working folder and the completion of an interrupted commit, settings files, then
// the mode's work. Returns the exit status: 0, or kExitFolderBusy when another start holds the
// working folder.
int RunProgram(Context& ctx, const std::vector<std::string>& args);
// Clears the screen and writes the title (column 15, row 1, colour 9) and the credit line
// (column 15, row 3, colour 11).
void ShowBanner(Context& ctx);
// Sets the run mode from the first parameter and writes the mode message at column 22, row 5.
void ParseCommandLine(Context& ctx, const std::vector<std::string>& args);
// Runs the work of the run mode.
void RunSelectedMode(Context& ctx);

// What `program` (the edition's program) says of itself: its usage, its version, its options.
ProgramInfo QuoraxInfo(const Edition& edition, std::string_view program);

// The options of a ranking run that `line` gives (checked by AnswerInfoOptions).
RunOptions RunOptionsFrom(const CommandLine& line);

// The whole program of one edition on the system's console, files and clock; returns the exit
// status.
int QuoraxMain(int argc, char** argv, const Edition& edition);

}  // namespace quorax

#endif  // QUORAX_SHELL_PROGRAM_H_
