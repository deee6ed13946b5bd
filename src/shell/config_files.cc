#include "shell/config_files.h"

#include <string>

#include "data/endian.h"
#include "platform/console.h"
#include "setup/rank_table_load.h"

namespace quorax {

void CreateDefaultConfig(Context& ctx) {
  ctx.state.config = ConfigRecord::Defaults();
  auto bytes = ctx.state.config.Encode();
  // A dry run ranks with the defaults a real run would save.
  if (!ctx.state.options.dry_run) {
    ctx.files.WriteNew("QUORAX.CFG", CharView(bytes.data(), bytes.size()));
  }
  LoadRankTable(ctx, ctx.state.config);
}

void CreateDefaultAwards(Context& ctx) {
  ctx.state.award = AwardRecord::Defaults();
  auto bytes = ctx.state.award.Encode();
  if (!ctx.state.options.dry_run) {
    ctx.files.WriteNew("QUORAX.AWD", CharView(bytes.data(), bytes.size()));
  }
}

void LoadConfigFiles(Context& ctx) {
  Screen& screen = ctx.console.screen();
  State& state = ctx.state;

  if (ctx.files.FileExists("QUORAX.CFG")) {
    screen.GotoXY(24, 6);
    screen.WriteLine("Reading configuration Files");
    std::string bytes =
        ctx.files.ReadRecord("quorax.cfg", ConfigRecord::kSize, FileSystem::Access::kReadWrite);
    state.config = ConfigRecord::Decode(RecordView<ConfigRecord::kSize>(bytes));
    LoadRankTable(ctx, state.config);
  } else if (state.run_mode == RunMode::kMaintenance) {
    screen.GotoXY(25, 10);
    screen.SetColor(14);
    screen.WriteLine("CONFIGURATION FILE NOT FOUND.");
    state.run_mode = RunMode::kStop;
  } else {
    screen.GotoXY(23, 6);
    screen.SetColor(14);
    // No longer than the message it stands for: the next one on the row overwrites it.
    screen.WriteLine(ctx.state.options.dry_run ? "Default Configuration not saved"
                                               : "Creating new Configuration File");
    CreateDefaultConfig(ctx);
  }

  if (ctx.files.FileExists("QUORAX.AWD")) {
    screen.GotoXY(24, 6);
    screen.WriteLine("Reading Awards Configuration File");
    std::string bytes =
        ctx.files.ReadRecord("QUORAX.AWD", AwardRecord::kSize, FileSystem::Access::kReadWrite);
    state.award = AwardRecord::Decode(RecordView<AwardRecord::kSize>(bytes));
  } else if (state.run_mode == RunMode::kAward) {
    screen.GotoXY(25, 10);
    screen.SetColor(14);
    screen.WriteLine("CONFIGURATION FILE NOT FOUND.");
    state.run_mode = RunMode::kStop;
  } else {
    screen.GotoXY(23, 6);
    screen.SetColor(14);
    screen.WriteLine(ctx.state.options.dry_run ? "Default Awards Configuration not saved"
                                               : "Creating new Awards Configuration File");
    CreateDefaultAwards(ctx);
  }
}

}  // namespace quorax
