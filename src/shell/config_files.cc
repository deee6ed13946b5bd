#include "shell/config_files.h"

#include <string_view>

#include "data/settings_files.h"
#include "platform/terminal/console.h"
#include "setup/rank_table_load.h"

namespace quorax {

namespace {

// What the start-up screen says of one settings file.
struct SettingsMessages {
  std::string_view reading;
  std::string_view creating;
  std::string_view not_saved;  // a dry run's, in place of `creating`
};

constexpr SettingsMessages kConfigMessages{"Reading configuration Files",
                                           "Creating new Configuration File",
                                           "Default Configuration not saved"};
constexpr SettingsMessages kAwardMessages{"Reading Awards Configuration File",
                                          "Creating new Awards Configuration File",
                                          "Default Awards Configuration not saved"};

// Loads one settings file, or stops the run when `needed` (the run mode needs the file) and it
// is missing, or creates it with its defaults.
template <typename Read, typename Create>
void LoadOrCreate(Context& ctx, const SettingsMessages& messages, bool exists, bool needed,
                  Read read, Create create) {
  Screen& screen = ctx.console.screen();
  if (exists) {
    screen.GotoXY(24, 6);
    screen.WriteLine(messages.reading);
    read();
  } else if (needed) {
    screen.GotoXY(25, 10);
    screen.SetColor(14);
    screen.WriteLine("CONFIGURATION FILE NOT FOUND.");
    ctx.state.run_mode = RunMode::kStop;
  } else {
    screen.GotoXY(23, 6);
    screen.SetColor(14);
    // No longer than the message it stands for: the next one on the row overwrites it.
    screen.WriteLine(ctx.state.options.dry_run ? messages.not_saved : messages.creating);
    create();
  }
}

}  // namespace

void CreateDefaultConfig(Context& ctx) {
  ctx.state.config = ConfigRecord::Defaults();
  // A dry run ranks with the defaults a real run would save.
  if (!ctx.state.options.dry_run) SaveConfigFile(ctx.files, ctx.state.config);
  LoadRankTable(ctx, ctx.state.config);
}

void CreateDefaultAwards(Context& ctx) {
  ctx.state.award = AwardRecord::Defaults();
  if (!ctx.state.options.dry_run) SaveAwardFile(ctx.files, ctx.state.award);
}

void LoadConfigFiles(Context& ctx) {
  State& state = ctx.state;
  LoadOrCreate(
      ctx, kConfigMessages, ConfigFileExists(ctx.files), state.run_mode == RunMode::kMaintenance,
      [&] {
        state.config = ReadConfigFile(ctx.files);
        LoadRankTable(ctx, state.config);
      },
      [&] { CreateDefaultConfig(ctx); });
  LoadOrCreate(
      ctx, kAwardMessages, AwardFileExists(ctx.files), state.run_mode == RunMode::kAward,
      [&] { state.award = ReadAwardFile(ctx.files); }, [&] { CreateDefaultAwards(ctx); });
}

}  // namespace quorax
