#include "shell/program.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>

#include "data/renegade_files.h"
#include "lists/lists_file.h"
#include "lists/web_outputs.h"
#include "platform/files/file_lock.h"
#include "platform/files/file_system.h"
#include "platform/files/host_paths.h"
#include "platform/run_error.h"
#include "platform/stop_signals.h"
#include "platform/terminal/command_line.h"
#include "platform/terminal/headless_console.h"
#include "platform/terminal/program_main.h"
#include "platform/write_fully.h"
#include "ranking/ascii_bulletin.h"
#include "ranking/publishers.h"
#include "ranking/ranking_pass.h"
#include "ranking/run_messages.h"
#include "ranking/run_report.h"
#include "ranking/run_targets.h"
#include "setup/setup_menu.h"
#include "shell/config_files.h"
#include "shell/folder_locks.h"
#include "shell/run_options.h"

namespace quorax {
namespace {

// The start-up notices, on the free row between the mode message and the settings messages; the
// publisher's (a dry run's) stands under the mode message.
constexpr int kNoticeRow = 7;
constexpr int kBusyColor = 12;
constexpr int kCompletedColor = 14;
constexpr int kFormNoticeColumn = 22;
constexpr int kFormNoticeColor = 14;

// The end of a ranking run whose USERS.DAT changed during every attempt: below the progress line.
constexpr int kGaveUpRow = 13;
// A QUORAX.INI that cannot be run, below the settings messages.
constexpr int kListsErrorRow = 10;

constexpr char kBusyMessage[] =
    "Another QUORAX run is working in this folder; try again when it has ended.";
constexpr char kBoardBusyMessage[] =
    "Another QUORAX run is working on this board; try again when it has ended.";
constexpr char kCompletedMessage[] = "Completed the interrupted commit of the last run.";
constexpr char kWithdrawnMessage[] = "The interrupted run was withdrawn: USERS.DAT changed since.";
// Two rows on the screen, one line on stderr.
constexpr char kKeptChangingFirstRow[] =
    "USERS.DAT changed while QUORAX was ranking it (a caller's record was saved);";
constexpr char kKeptChangingSecondRow[] = "nothing was written. Run QUORAX again.";

// A dry run that finds the commit of an interrupted run: two rows on the screen, one line on
// stderr.
constexpr char kInterruptedFirstRow[] =
    "The last run stopped while putting its files in place (QUORAX.JNL); a real";
constexpr char kInterruptedSecondRow[] =
    "start completes that first. A dry run changes nothing, so it stops here.";

void ShowNotice(Screen& screen, int color, const char* text) {
  screen.GotoXY(1, kNoticeRow);
  screen.SetColor(color);
  screen.WriteLine(text);
}

void ShowFormNotice(Screen& screen, std::string_view notice) {
  if (notice.empty()) return;
  screen.GotoXY(kFormNoticeColumn, kNoticeRow);
  screen.SetColor(kFormNoticeColor);
  screen.WriteLine(notice);
}

// `text` from column 1 of `row` on, in lines broken at blanks to fit the screen's 80 columns.
void ShowWrapped(Screen& screen, int row, int color, std::string_view text) {
  constexpr size_t kWidth = 80;
  screen.GotoXY(1, row);
  screen.SetColor(color);
  while (!text.empty()) {
    size_t cut = text.size();
    if (cut > kWidth) {
      cut = text.rfind(' ', kWidth);
      if (cut == std::string_view::npos || cut == 0) cut = kWidth;
    }
    screen.WriteLine(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
}

// Locks `folder` against every other start of QUORAX until this one ends. The lock is on the
// folder itself, so nothing is created for it. False, with `busy` on the screen and on stderr
// (there with the folder's name when it is not the working folder), when another start holds it;
// a folder that does not exist is left to the step that needs it.
bool LockFolder(Context& ctx, FolderLocks& locks, const std::string& folder, const char* busy) {
  int error = locks.Lock(folder);
  if (error == 0 || error == ENOENT || error == ENOTDIR) return true;
  if (error == EWOULDBLOCK) {
    ShowNotice(ctx.console.screen(), kBusyColor, busy);
    ctx.console.ReportError(folder == "." ? std::string(busy)
                                          : std::string(busy) + " (folder " + folder + ")");
    return false;
  }
  throw RunError(kErrorAccessDenied, folder +
                                         ": the folder cannot be locked against a second run (" +
                                         std::string(std::strerror(error)) + ")");
}

// Copies the report to standard output. When that fails (a closed pipe, a failed read of the
// report's file), says so on standard error, with what was committed, and returns the runtime
// error (101 for standard output), unless the run had failed already.
int PrintReport(RunReport& report, const std::string& program, int status) {
  std::string failure;
  int code = kErrorDiskWrite;
  try {
    if (report.CopyTo(STDOUT_FILENO)) return status;
    failure = StdoutWriteFailure("report", errno);
  } catch (const RunError& error) {
    code = error.code();
    failure = error.detail();
  }
  const std::string committed = CommitNote();
  WriteFully(STDERR_FILENO, program + ": Runtime error " + std::to_string(code) + ": " + failure +
                                (committed.empty() ? "; the run itself had ended" : committed) +
                                "\n");
  return status != 0 ? status : code;
}

// Takes up the commit of a run that stopped inside it, once the folders of its files are locked
// as well (its USERS.DAT is another working folder's too), and tells what became of it. Returns
// the exit status that ends the start, or nullopt when it goes on.
std::optional<int> TakeUpLeftCommit(Context& ctx, FolderLocks& locks) {
  Screen& screen = ctx.console.screen();
  switch (ctx.publisher.TakeUpLeftCommit([&](const std::string& folder) {
    return LockFolder(ctx, locks, folder, kBoardBusyMessage);
  })) {
    case LeftCommit::kNone:
      break;
    case LeftCommit::kCompleted:
      ShowNotice(screen, kCompletedColor, kCompletedMessage);
      break;
    case LeftCommit::kWithdrawn:
      ShowNotice(screen, kCompletedColor, kWithdrawnMessage);
      break;
    case LeftCommit::kBusy:
      return kExitFolderBusy;
    case LeftCommit::kKept:
      screen.GotoXY(1, kNoticeRow);
      screen.SetColor(kBusyColor);
      screen.WriteLine(kInterruptedFirstRow);
      screen.WriteLine(kInterruptedSecondRow);
      ctx.console.ReportError(std::string(kInterruptedFirstRow) + " " + kInterruptedSecondRow);
      return kExitCommitPending;
  }
  return std::nullopt;
}

// Locks the board's data folder, which RENEGADE.DAT named, and removes what killed runs left in
// it. False when another start holds it.
bool TakeDataFolder(Context& ctx, FolderLocks& locks) {
  const std::string folder = FolderOf(ctx.files.HostPath(ctx.state.data_path + "USERS.DAT"));
  if (!LockFolder(ctx, locks, folder, kBoardBusyMessage)) return false;
  ctx.publisher.ClearLeftovers(folder);
  return true;
}

}  // namespace

void ShowBanner(Context& ctx) {
  Screen& screen = ctx.console.screen();
  screen.ClearWindow();
  screen.GotoXY(15, 1);
  screen.SetColor(9);
  screen.WriteLine(ctx.edition.BannerTitle());
  screen.GotoXY(15, 3);
  screen.SetColor(11);
  screen.WriteLine(kCreditLine);
}

void ParseCommandLine(Context& ctx, const std::vector<std::string>& args) {
  Screen& screen = ctx.console.screen();
  RunMode& mode = ctx.state.run_mode;
  screen.GotoXY(22, 5);
  screen.SetColor(12);
  if (args.empty()) {
    mode = RunMode::kSetup;
    screen.WriteLine("Setup and Editing Mode Selected.");
  } else if (std::optional<RunMode> ranking = RankingModeOf(args[0])) {
    mode = *ranking;
    screen.WriteLine(mode == RunMode::kMaintenance ? "User Maintenance Mode Activated!!"
                                                   : "User Award/Competition Mode Activated!!");
  } else {
    mode = RunMode::kStop;
    screen.WriteLine("Invalid Command Line Parameter Specified");
  }
}

int RunSelectedMode(Context& ctx, FolderLocks& locks, RunReport* report,
                    const ListsSettings* lists) {
  const RunMode mode = ctx.state.run_mode;
  if (IsRankingRun(mode)) {
    ReadDataPath(ctx);
    ShowBoardRelease(ctx.console.screen(), ctx.state.board());
    if (!TakeDataFolder(ctx, locks)) return kExitFolderBusy;
    // Nothing is written before these checks: a setting that would stop the run later stops it
    // here, before the backup copy.
    CheckUserFileSize(ctx);
    CheckTrackingFiles(ctx);
    CheckBulletinFolder(ctx);
    if (lists) {
      CheckListsForBoard(ctx, *lists,
                         ctx.state.ascii_bulletin
                             ? AsciiBulletinName(ctx.state.config.bulletin_name.str())
                             : std::string());
      // The library that draws the pictures, which the start of the run began to load.
      CheckPictureLibrary(*lists);
    }
    try {
      // The backup copy of USERS.DAT, the pass and the commit, then the bulletin and the lists.
      RunRankingPass(ctx, report, lists);
    } catch (const UserFileKeptChanging&) {
      Screen& screen = ctx.console.screen();
      screen.GotoXY(1, kGaveUpRow);
      screen.SetColor(kBusyColor);
      screen.Write(kKeptChangingFirstRow);
      screen.ClearToEndOfLine();  // over the notice of the last attempt
      screen.LineEnd();
      screen.WriteLine(kKeptChangingSecondRow);
      ctx.console.ReportError(std::string(kKeptChangingFirstRow) + " " + kKeptChangingSecondRow);
      return kExitUserFileChanging;
    }
  }
  // The ranking run may have changed the mode, but never to setup: one start does one job.
  if (ctx.state.run_mode == RunMode::kSetup) SetupMainMenu(ctx);
  return 0;
}

int RunProgram(Context& ctx, const std::vector<std::string>& args, RunReport* report) {
  ShowBanner(ctx);
  ParseCommandLine(ctx, args);
  // An invalid parameter stops here, touching nothing.
  if (ctx.state.run_mode == RunMode::kStop) return kExitInvalidParameter;
  ShowFormNotice(ctx.console.screen(), ctx.publisher.Notice());
  // What a stop signal says of a ranking run from here on, until its commit.
  if (ctx.state.run_mode != RunMode::kSetup) SetCommitStage(CommitStage::kNotCommitted);
  FolderLocks locks(ctx.files);  // held until the job is done
  if (!LockFolder(ctx, locks, ".", kBusyMessage)) return kExitFolderBusy;
  // A run stopped inside its commit is completed (or withdrawn) before any file is read.
  if (std::optional<int> status = TakeUpLeftCommit(ctx, locks)) return *status;
  ctx.publisher.ClearLeftovers(".");
  try {
    // QUORAX.INI is read and checked before the settings files, which a run may create: a list
    // that cannot be run stops the run with nothing written.
    std::optional<ListsSettings> lists;
    if (ctx.state.run_mode != RunMode::kSetup) lists = ReadListsFile(ctx.files);
    if (lists) PrepareWebOutputs(*lists);
    LoadConfigFiles(ctx);
    // A settings file that the mode needs is missing ("CONFIGURATION FILE NOT FOUND.").
    if (ctx.state.run_mode == RunMode::kStop) return kExitSettingsMissing;
    return RunSelectedMode(ctx, locks, report, lists ? &*lists : nullptr);
  } catch (const ListSettingsError& error) {
    ShowWrapped(ctx.console.screen(), kListsErrorRow, kBusyColor, error.what());
    ctx.console.ReportError(error.what());
    return kExitUsage;
  }
}

int QuoraxMain(int argc, char** argv, const Edition& edition) {
  std::string program = argc > 0 ? argv[0] : "quorax";
  program = program.substr(program.find_last_of('/') + 1);
  // Before anything is opened: no file may take the number of a closed standard output.
  KeepStandardDescriptorsOpen();
  // The command line is checked, and options that only ask are answered, before anything is
  // touched, the terminal included.
  RunRequest request;
  if (std::optional<InfoAnswer> answer = ReadCommandLine(
          std::vector<std::string>(argv + 1, argv + argc), edition, program, &request)) {
    return GiveAnswer(*answer, program);
  }
  const std::vector<std::string>& args = request.parameters;
  const RunOptions& options = request.options;
  RealFileSystem fs;
  SystemEnvironment env;
  Files files(fs, env);
  std::optional<RunReport> report;
  if (options.report != ReportKind::kNone) {
    report.emplace(files, options.report, program, options.dry_run);
  }
  int soft_status = 0;
  auto body = [&](Console& console) {
    SystemClock clock;
    State state;
    state.named_release = options.layout;
    state.ascii_bulletin = options.ascii_bulletin;
    // How the run's results reach the board, chosen here once: in a dry run, nowhere.
    std::unique_ptr<Publisher> publisher = MakePublisher(options.dry_run, files, console);
    Context ctx{state, console, files, clock, edition, *publisher};
    soft_status = RunProgram(ctx, args, report ? &*report : nullptr);
  };
  // A reader of the report or of the final screen that goes away is told as a failed write, not
  // by a signal.
  signal(SIGPIPE, SIG_IGN);
  int status = 0;
  if (options.report == ReportKind::kJson) {
    // Standard output is the document's alone: the run shows no screen, and tells of a stop on
    // standard error only.
    SetStopReportName(program);
    HeadlessConsole console(STDIN_FILENO, kNoOutput);
    status = RunOnConsole(console, program, body);
    // A soft stop ("CONFIGURATION FILE NOT FOUND.") would go untold: its screen goes there too.
    if (status == 0 && !report->complete()) {
      WriteFully(STDERR_FILENO, ScreenAsText(console.screen()));
    }
  } else {
    status = RunConsoleProgram(program, body);
  }
  if (status == 0) status = soft_status;
  if (!report) return status;
  // Printed once the screen is done with standard output, and only when whole: the report of a
  // run that stopped before its commit would tell of changes that were not made.
  if (report->complete()) return PrintReport(*report, program, status);
  // A start stopped by a busy folder said so on standard error already.
  if (status == 0 || status == kExitInvalidParameter || status == kExitSettingsMissing) {
    WriteFully(STDERR_FILENO,
               program + ": no report: the run stopped before it ranked the board\n");
  }
  return status;
}

}  // namespace quorax
