/*
 * Turns the words of the command line into a RunRequest, or into an answer that ends the start
 * before any work. QuoraxInfo builds the usage texts and an option table whose entries point into
 * the caller's RunOptions. ReadCommandLine binds that table to the request's own options, so
 * ParseOptions fills them directly, and then checks what the table cannot express: options without
 * a mode and words after the mode. The parameters are copied into the request last, once those
 * checks have passed.
 */
#include "shell/run_options.h"

#include <utility>
#include <vector>

#include "data/board_layout.h"

namespace quorax {
namespace {

// The words of --layout, one for each release.
std::vector<std::pair<std::string_view, std::optional<Release>>> LayoutChoices() {
  std::vector<std::pair<std::string_view, std::optional<Release>>> choices;
  // emplace_back wraps each plain Release in an optional, because the field that --layout sets is
  // an optional one whose empty state means that the user named no release.
  for (const auto& [word, release] : LayoutOptionWords()) choices.emplace_back(word, release);
  return choices;
}

// The table of quorax's options. A line end in a help text ends its line there, where the
// block keeps the narrower lines it was written with.
std::vector<Option> QuoraxOptions(RunOptions* into) {
  // The entries keep pointers into `*into`, so it must outlive the table. The value before a help
  // text is what the bare option stands for: --report alone gives kChanges, while --layout has an
  // empty outer optional there and so needs a word.
  return {
      ChoiceOption(
          "--layout", &into->layout, LayoutChoices(), std::optional<std::optional<Release>>(),
          "the Renegade release whose files the board holds, for boards whose files leave it "
          "open: r1567 releases before 1996, y2k the Y2K alphas, r562 1.18a to 1.35 (found out "
          "from the files when not given)"),
      FlagOption("--ascii-bulletin", &into->ascii_bulletin,
                 "also write the bulletin as plain text, beside it with the extension .ASC, for "
                 "callers without ANSI; it is rewritten\nonly when its list changes"),
      FlagOption("--dry-run", &into->dry_run,
                 "do the whole run and change nothing: every file of the board stays as it was; "
                 "prints the report of what a real run changes"),
      ChoiceOption("--report", &into->report,
                   std::vector<std::pair<std::string_view, ReportKind>>{
                       {"all", ReportKind::kAll}, {"json", ReportKind::kJson}},
                   std::optional<ReportKind>(ReportKind::kChanges),
                   "after the run, print on standard output every user whose\nrank, levels, flags "
                   "or balance change (all: also those\nchanged only in their points), the "
                   "prizes, the bulletin's\nlist and the contest's days; json: the same as one "
                   "JSON\ndocument, and the final screen is not printed"),
  };
}

}  // namespace

std::optional<RunMode> RankingModeOf(std::string_view word) {
  // The whole word must match: "/Maint", "M" or an empty word gives nullopt.
  if (word == "/M" || word == "/m") return RunMode::kMaintenance;
  if (word == "/A" || word == "/a") return RunMode::kAward;
  return std::nullopt;
}

ProgramInfo QuoraxInfo(const Edition& edition, std::string_view program, RunOptions* into) {
  // One flag picks both wordings, so the version line and the usage text cannot disagree about the
  // currency; a currency other than kCredits reads as file points.
  const bool credits = edition.currency == Currency::kCredits;
  const std::string currency = credits ? "Renegade credits" : "file points";
  std::string name(program);
  ProgramInfo info;
  info.program = program;
  info.version = name + " " + std::string(kVersion) + " (" + (credits ? "credits" : "file-points") +
                 " edition, titles \"Version " + std::string(edition.version) +
                 "\": the contest pays " + currency + ")\n";
  info.head = "usage: " + name + " [/M | /A] [OPTION...]\n" +
              "Ranks the users of a Renegade board and writes the bulletin of the top users;\n"
              "the contest pays " +
              currency +
              ". Start it in its working folder, which holds\n"
              "QUORAX.CFG, QUORAX.AWD, the rank file and the tracking files QUORAX.USR and\n"
              "QUORAX.BK.\n"
              "\n"
              "  (no parameter)  the setup editor (in a terminal)\n"
              "  /M              user maintenance: rank every user and write the bulletin\n"
              "  /A              award run: the same, and one day of the contest\n"
              "\n"
              "Options (after /M or /A):\n";
  info.options = QuoraxOptions(into);
  info.tail =
      "\n"
      "Files: QUORAX.INI in the working folder, when there, names the top lists a\n"
      "ranking run writes beside the bulletin (man " +
      name +
      ", TOP LISTS).\n"
      "\n"
      "Environment:\n"
      "  QUORAX_DRIVE_<letter>  the host folder that stands for DOS drive <letter> in\n"
      "                         the settings, e.g. QUORAX_DRIVE_C=/home/sysop/dosbox/c\n"
      "\n"
      "Exit status: 0 done (a dry run: a real run would have finished); 1 input ended;\n"
      "2 a wrong command line or QUORAX.INI; 64 the first parameter is no mode\n"
      "(\"Invalid Command Line Parameter Specified\"); 75 try again later (another run\n"
      "holds the folder or the board, USERS.DAT kept changing, or a dry run found the\n"
      "last run's commit, which a real start completes); 78 a settings file the mode\n"
      "needs is missing (\"CONFIGURATION FILE NOT FOUND.\"); 129, 130, 143 stopped by\n"
      "SIGHUP, SIGINT, SIGTERM; N runtime error N, whose line on standard error says\n"
      "when the run's files were committed before it. Every failure is a status of 1 or\n"
      "more. The manual page: man " +
      name + "\n";
  return info;
}

std::optional<InfoAnswer> ReadCommandLine(const std::vector<std::string>& args,
                                          const Edition& edition, std::string_view program,
                                          RunRequest* request) {
  RunOptions& options = request->options;
  const ProgramInfo info = QuoraxInfo(edition, program, &options);
  const CommandLine line = SplitCommandLine(args);
  // This comes before the checks on the mode, so that --help and --version are answered without
  // one. After an answer the request is not ready for use, as its parameters have not been set.
  if (std::optional<InfoAnswer> answer = ParseOptions(line, info)) return answer;
  // The options are those of a ranking run: without a parameter (setup) they mean nothing.
  if (line.parameters.empty() && !line.options.empty()) {
    return UsageError(info, line.options[0].name + " needs /M or /A before it");
  }
  // Every word after the mode is checked: a slip (-n, dry-run, a second mode) must not turn a dry
  // run into a real one, nor go unseen.
  if (line.parameters.size() > 1 && RankingModeOf(line.parameters[0])) {
    // This is reached only when the first word is a mode. A line that starts with another word
    // passes through whole, and the start itself then refuses it with kExitInvalidParameter.
    const std::string& word = line.parameters[1];
    // After /M, "-n" is reported as an unknown option and "dry-run" as an unknown parameter; an
    // empty word counts as a parameter too.
    return UsageError(info, !word.empty() && word[0] == '-'
                                ? "unknown option \"" + word + "\": options begin with --"
                                : "unknown parameter \"" + word + "\" after " + line.parameters[0] +
                                      ": the mode is the only parameter");
  }
  // A dry run reports unless told how.
  if (options.dry_run && options.report == ReportKind::kNone) options.report = ReportKind::kChanges;
  // The list may be empty, which means the setup editor, so nullopt says only that the program
  // should go on, not that a ranking run was asked for.
  request->parameters = line.parameters;
  return std::nullopt;
}

}  // namespace quorax
