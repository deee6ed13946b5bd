#include "ranking/run_targets.h"

#include <string_view>

namespace quorax {

void CheckBulletinFolder(Context& ctx) {
  ctx.files.CheckCanCreate(ctx.state.config.bulletin_name.str());
}

void CheckTrackingFiles(Context& ctx) {
  // The ranking pass reads and writes both, but only after the backup copy is made.
  for (std::string_view name : {"QUORAX.USR", "QUORAX.BK"}) ctx.files.CheckCanCreate(name);
}

}  // namespace quorax
