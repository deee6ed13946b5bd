#include "setup/config_editor.h"

#include <string>

#include "data/rank_table.h"
#include "data/settings_files.h"
#include "platform/terminal/entry.h"
#include "setup/exclusions_editor.h"
#include "setup/field_entries.h"
#include "setup/output_editor.h"
#include "setup/rank_table_load.h"

namespace quorax {

namespace {

constexpr int kScreenColor = 10;
constexpr int kPromptColor = 12;
constexpr int kEntryColor = 9;
constexpr int kSavingColor = 15;

constexpr size_t kRankFileNameLength = 13;
constexpr size_t kRenegadePathLength = 35;

// Reads a real entry at window column x, row y into `field`.
void ReadRealAt(Context& ctx, int x, int y, Real48& field) {
  ctx.console.screen().GotoXY(x, y);
  field = ReadRealField(ctx.console);
}

// Command A: a new rank file name, whose table is loaded (or created) at once. An empty name is
// refused: the old name stays and no table is loaded.
void EditRankFileName(Context& ctx, ConfigRecord& config) {
  ctx.console.screen().GotoXY(50, 1);
  std::string name = ReadText(ctx.console, kRankFileNameLength);
  if (name.empty()) return;
  config.rank_file_name.Set(name);
  LoadRankTable(ctx, config);
}

// Carries out command `choice` (A to F) on the working copy.
void RunCommand(Context& ctx, char choice, ConfigRecord& config) {
  switch (choice) {
    case 'A':
      EditRankFileName(ctx, config);
      break;
    case 'B':
      ctx.console.screen().GotoXY(52, 2);
      config.renegade_path.Set(ReadText(ctx.console, kRenegadePathLength));
      break;
    case 'C':
      ReadRealAt(ctx, 23, 5, config.points_per_post);
      ReadRealAt(ctx, 55, 5, config.points_per_upload);
      ReadRealAt(ctx, 30, 6, config.kb_per_point);
      ReadRealAt(ctx, 53, 6, config.points_per_call);
      break;
    case 'D':
      ReadRealAt(ctx, 32, 9, config.call_post_multiplier);
      ReadRealAt(ctx, 63, 9, config.xfer_ratio_multiplier);
      break;
    case 'E':
      ExclusionsEditor(ctx, config);
      break;
    case 'F':
      OutputConfigEditor(ctx, config);
      break;
  }
}

}  // namespace

void ShowSoftwareConfig(Context& ctx, const ConfigRecord& config) {
  Screen& screen = ctx.console.screen();
  WriteLineAt(screen, 18, 1, "A. Rank Configuration Filename: " + config.rank_file_name.str());
  WriteLineAt(screen, 18, 2, "B. Location of Renegade.DAT file: " + config.renegade_path.str());
  WriteLineAt(screen, 25, 4, "C. Point Configuration:");
  WriteLineAt(screen, 10, 5, "Points/Post: " + FormatReal(config.points_per_post));
  WriteLineAt(screen, 40, 5, "Points/Upload: " + FormatReal(config.points_per_upload));
  WriteLineAt(screen, 10, 6, "KB Uploaded/Point:  " + FormatReal(config.kb_per_point));
  WriteLineAt(screen, 40, 6, "Points/Call: " + FormatReal(config.points_per_call));
  WriteLineAt(screen, 25, 8, "D. Multiplier Configuration:");
  WriteLineAt(screen, 10, 9, "Call/Post Multiplier: " + FormatReal(config.call_post_multiplier));
  WriteLineAt(screen, 40, 9, "Xfer Ratio Multiplier: " + FormatReal(config.xfer_ratio_multiplier));
  WriteLineAt(screen, 25, 11, "E. Exclusions Configuration:");
  WriteLineAt(screen, 25, 12, "F. Output Configuration:");
  WriteLineAt(screen, 24, 14, "Hit X to Exit Back to Main");
}

void SoftwareConfigEditor(Context& ctx) {
  Screen& screen = ctx.console.screen();
  // Every command edits the copy; the program's configuration changes only when it is saved.
  ConfigRecord config = ctx.state.config;
  bool changed = false;
  for (;;) {
    screen.SetColor(kScreenColor);
    screen.ClearWindow();
    ShowSoftwareConfig(ctx, config);
    screen.GotoXY(24, 15);
    screen.SetColor(kPromptColor);
    screen.WriteLine("Enter your Choice (A-F,X): ");
    char choice = ReadChoiceKey(ctx.console, 52, 15, "ABCDEFX");
    screen.SetColor(kEntryColor);
    if (choice == 'X') break;
    RunCommand(ctx, choice, config);
    // A visit counts as a change, whether or not a value differs afterwards.
    changed = true;
  }
  if (!changed) return;
  screen.GotoXY(25, 16);
  screen.SetColor(kSavingColor);
  screen.WriteLine("Saving Configuration Changes");
  SaveConfigFile(ctx.files, config);
  ctx.state.config = config;
}

}  // namespace quorax
