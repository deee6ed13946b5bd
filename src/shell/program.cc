#include "shell/program.h"

#include "data/renegade_files.h"
#include "platform/file_system.h"
#include "platform/program_main.h"
#include "ranking/ranking_pass.h"
#include "setup/setup_menu.h"
#include "shell/config_files.h"

namespace quorax {

void ShowBanner(Context& ctx) {
  Screen& screen = ctx.screen();
  screen.ClearWindow();
  screen.GotoXY(15, 1);
  screen.SetColor(9);
  screen.WriteLine(ctx.edition.BannerTitle());
  screen.GotoXY(15, 3);
  screen.SetColor(11);
  screen.WriteLine(kCreditLine);
}

void ParseCommandLine(Context& ctx, const std::vector<std::string>& args) {
  Screen& screen = ctx.screen();
  std::string& mode = ctx.state.run_mode;
  screen.GotoXY(22, 5);
  screen.SetColor(12);
  if (args.empty()) {
    mode = kModeSetup;
    screen.WriteLine("Setup and Editing Mode Selected.");
  } else if (args[0] == "/M" || args[0] == "/m") {
    mode = kModeMaintenance;
    screen.WriteLine("User Maintenance Mode Activated!!");
  } else if (args[0] == "/A" || args[0] == "/a") {
    mode = kModeAward;
    screen.WriteLine("User Award/Competition Mode Activated!!");
  } else {
    mode = kModeStop;
    screen.WriteLine("Invalid Command Line Parameter Specified");
  }
}

void RunSelectedMode(Context& ctx) {
  const std::string& mode = ctx.state.run_mode;
  if (mode == kModeMaintenance || mode == kModeAward) {
    ReadDataPath(ctx);
    BackupUserFile(ctx);
    RunRankingPass(ctx);
  }
  // The ranking run may have changed the mode, but never to setup: one start does one job.
  if (ctx.state.run_mode == kModeSetup) SetupMainMenu(ctx);
}

void RunProgram(Context& ctx, const std::vector<std::string>& args) {
  ShowBanner(ctx);
  ParseCommandLine(ctx, args);
  if (ctx.state.run_mode != kModeStop) {
    LoadConfigFiles(ctx);
    RunSelectedMode(ctx);
  }
}

int QuoraxMain(int argc, char** argv, const Edition& edition) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string program = argc > 0 ? argv[0] : "quorax";
  program = program.substr(program.find_last_of('/') + 1);
  return RunConsoleProgram(program, [&](Console& console) {
    RealFileSystem fs;
    SystemEnvironment env;
    Files files(fs, env);
    SystemClock clock;
    State state;
    Context ctx{state, console, files, clock, edition};
    RunProgram(ctx, args);
  });
}

}  // namespace quorax
