/*
 * Fills the rank table at start-up or from the configuration editor, either from the rank file or
 * with the one default rank, and keeps config.rank_count in step with it.
 */
#include "setup/rank_table_load.h"

#include <string>

#include "data/rank_table.h"
#include "data/settings_files.h"
#include "platform/terminal/console.h"
#include "platform/terminal/screen.h"

namespace quorax {

namespace {

constexpr int kMessageColumn = 22;
constexpr int kMessageRow = 8;
constexpr int kMessageColor = 13;

}  // namespace

void LoadRankTable(Context& ctx, ConfigRecord& config) {
  Screen& screen = ctx.console.screen();
  screen.GotoXY(kMessageColumn, kMessageRow);
  screen.SetColor(kMessageColor);
  std::string name = config.rank_file_name.str();
  RankTable& table = ctx.state.rank_table;
  if (ctx.files.FileExists(name)) {
    screen.WriteLine("Reading Rankings Configuration File");
    // The count comes from the file just read and replaces whatever the configuration held.
    config.rank_count = static_cast<uint8_t>(ReadRankFile(ctx.files, name, table));
  } else {
    const bool dry_run = ctx.state.dry_run;  // it ranks with the rank it would save
    screen.WriteLine(dry_run ? "Default Rankings Configuration not saved"
                             : "Creating Rankings Configuration File");
    // The flag decides only whether the file is saved; the table receives the default rank either
    // way, which is why the count is 1 in both cases.
    CreateDefaultRankFile(ctx.files, name, !dry_run, table);
    config.rank_count = 1;
  }
}

}  // namespace quorax
