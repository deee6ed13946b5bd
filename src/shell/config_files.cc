#include "shell/config_files.h"

#include <cerrno>
#include <string>
#include <string_view>

#include "data/settings_files.h"
#include "platform/files/file_errors.h"
#include "platform/files/host_paths.h"
#include "platform/run_error.h"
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
    screen.WriteLine(ctx.publisher.SaveMessage(messages.creating, messages.not_saved));
    create();
  }
}

// A ranking run ranks by the sysop's own rank table, never by the one default rank that the
// setup editor starts a new table with: that rank would give every ranked user its levels and
// clear their status flags. A rank file that is not there (lost, a typo in its name, a start in
// the wrong folder) stops the run before anything is written; one that is there but may not be
// opened is the load's to report.
void RequireRankFile(Context& ctx, const ConfigRecord& config) {
  if (!IsRankingRun(ctx.state.run_mode)) return;
  const std::string name = config.rank_file_name.str();
  const std::string host = ctx.files.HostPath(name);
  FileInfo info;
  const int error = host.empty() ? ENOENT : ctx.files.host().Stat(host, &info);
  if (error != ENOENT && error != ENOTDIR) return;
  // A link to nothing is named with its target, as every file read through one is.
  const bool folder_there = ctx.files.host().MissingFileHasFolder(name, host) && error == ENOENT;
  const std::string absolute = AbsoluteHostPath(host);
  throw RunError(
      folder_there ? kErrorFileNotFound : kErrorPathNotFound,
      "the rank file " + DescribeFile(name, absolute) +
          (folder_there ? " is not there" : ": its folder is not there") +
          "; a ranking run makes up no ranks. Start quorax without a parameter in the working "
          "folder: the setup editor creates the file with the one rank \"Basic Access\" to edit "
          "(B, Modify Rank Levels), or names another one (A, Modify Software Configuration). "
          "Nothing was changed");
}

}  // namespace

void CreateDefaultConfig(Context& ctx) {
  ctx.state.config = ConfigRecord::Defaults();
  // Before QUORAX.CFG is saved: a ranking run that stops for its rank file writes nothing.
  RequireRankFile(ctx, ctx.state.config);
  // A dry run ranks with the defaults a real run would save.
  SaveConfigFile(ctx.publisher, ctx.state.config);
  LoadRankTable(ctx, ctx.state.config);
}

void CreateDefaultAwards(Context& ctx) {
  ctx.state.award = AwardRecord::Defaults();
  SaveAwardFile(ctx.publisher, ctx.state.award);
}

void LoadConfigFiles(Context& ctx) {
  State& state = ctx.state;
  LoadOrCreate(
      ctx, kConfigMessages, ConfigFileExists(ctx.files), state.run_mode == RunMode::kMaintenance,
      [&] {
        state.config = ReadConfigFile(ctx.files);
        RequireRankFile(ctx, state.config);
        LoadRankTable(ctx, state.config);
      },
      [&] { CreateDefaultConfig(ctx); });
  LoadOrCreate(
      ctx, kAwardMessages, AwardFileExists(ctx.files), state.run_mode == RunMode::kAward,
      [&] { state.award = ReadAwardFile(ctx.files); }, [&] { CreateDefaultAwards(ctx); });
}

}  // namespace quorax
