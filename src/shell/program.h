// The start of the ranking program: banner, run mode, settings files, the mode's work.
#ifndef QUORAX_SHELL_PROGRAM_H_
#define QUORAX_SHELL_PROGRAM_H_

#include <string>
#include <string_view>
#include <vector>

#include "data/edition.h"
#include "data/state.h"
#include "lists/list_settings.h"
#include "shell/folder_locks.h"

namespace quorax {

// Exit status of a start that finds another start of QUORAX working in the same folder, or on the
// same board (the "temporary failure" of sysexits.h: cron and scripts may try again later).
inline constexpr int kExitFolderBusy = 75;
// Exit status of a ranking run that gave up because the board wrote USERS.DAT during every
// attempt: the same temporary failure.
inline constexpr int kExitUserFileChanging = 75;
// Exit status of a dry run that found the commit of an interrupted run, which the next real start
// completes: the same, as a dry run after that start can go on.
inline constexpr int kExitCommitPending = 75;

// Exit status of a start whose first parameter is no mode ("Invalid Command Line Parameter
// Specified"; the "usage error" of sysexits.h). Nothing is touched.
inline constexpr int kExitInvalidParameter = 64;
// Exit status of a ranking run that stops because a settings file its mode needs is missing
// ("CONFIGURATION FILE NOT FOUND."; the "configuration error" of sysexits.h). Nothing of the board
// is touched.
inline constexpr int kExitSettingsMissing = 78;

class RunReport;

// One start, one job: banner, run mode from `args` (the parameters after the program name), the
// lock of the working folder, the completion of an interrupted commit and the removal of what
// killed runs left, settings files, then the mode's work, which a ranking run reports to
// `report` when given. Returns the exit status: 0, kExitInvalidParameter, kExitSettingsMissing,
// kExitFolderBusy when another start holds the working folder or the board's data folder,
// kExitUserFileChanging, or kExitCommitPending when a dry run finds an interrupted commit (which
// it leaves, as it changes nothing); kExitUsage when the lists of QUORAX.INI cannot be run,
// with nothing written.
int RunProgram(Context& ctx, const std::vector<std::string>& args, RunReport* report = nullptr);
// Clears the screen and writes the title (column 15, row 1, colour 9) and the credit line
// (column 15, row 3, colour 11).
void ShowBanner(Context& ctx);
// Sets the run mode from the first parameter and writes the mode message at column 22, row 5.
void ParseCommandLine(Context& ctx, const std::vector<std::string>& args);
// Runs the work of the run mode; a ranking run first locks the board's data folder and removes
// what killed runs left there, and writes the lists of `lists` (QUORAX.INI) with the bulletin.
// Returns the exit status, as RunProgram.
int RunSelectedMode(Context& ctx, FolderLocks& locks, RunReport* report = nullptr,
                    const ListsSettings* lists = nullptr);

// The whole program of one edition on the system's console, files and clock; returns the exit
// status.
int QuoraxMain(int argc, char** argv, const Edition& edition);

}  // namespace quorax

#endif  // QUORAX_SHELL_PROGRAM_H_
