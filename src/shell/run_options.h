// The command line of the ranking program: its table of options and what a run takes from it.
#ifndef QUORAX_SHELL_RUN_OPTIONS_H_
#define QUORAX_SHELL_RUN_OPTIONS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/board_release.h"
#include "data/edition.h"
#include "data/run_mode.h"
#include "platform/terminal/command_line.h"
#include "ranking/run_report.h"

namespace quorax {

// What the options of the command line ask of a ranking run (given after /M or /A).
struct RunOptions {
  // --layout: the release whose files the board holds, when the files leave it open.
  std::optional<Release> layout;
  bool ascii_bulletin = false;  // --ascii-bulletin: a plain-text .ASC beside the bulletin
  // --dry-run: the whole run, holding the locks, with nothing put in place and nothing written
  // but temporary files, which are removed.
  bool dry_run = false;
  ReportKind report = ReportKind::kNone;  // --report[=all|json]; a dry run reports by default
};

// The ranking run that a parameter chooses: /M (or /m) maintenance, /A (or /a) an award run.
std::optional<RunMode> RankingModeOf(std::string_view word);

// What `program` (the edition's program) says of itself: its usage, its version, and the table
// of its options, which sets `*into`.
ProgramInfo QuoraxInfo(const Edition& edition, std::string_view program, RunOptions* into);

// A command line that the program acts on.
struct RunRequest {
  std::vector<std::string> parameters;  // the mode, when given (nothing follows it)
  RunOptions options;
};

// Reads `args` (the words after the program's name) into `*request`, checking every word before
// anything is touched. Returns the answer the program gives instead of its work (--help,
// --version, a usage error: an option it does not know, a value it does not take, an option
// without a mode, a word after the mode that is no option), or nullopt.
std::optional<InfoAnswer> ReadCommandLine(const std::vector<std::string>& args,
                                          const Edition& edition, std::string_view program,
                                          RunRequest* request);

}  // namespace quorax

#endif  // QUORAX_SHELL_RUN_OPTIONS_H_
