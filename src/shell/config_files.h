// Loading, or creating with defaults, the settings files QUORAX.CFG and QUORAX.AWD.
#ifndef QUORAX_SHELL_CONFIG_FILES_H_
#define QUORAX_SHELL_CONFIG_FILES_H_

#include "data/state.h"

namespace quorax {

// Reads QUORAX.CFG (with the rank table) and QUORAX.AWD, or creates them with defaults where the
// run mode allows; a file the mode needs and lacks sets the run mode to RunMode::kStop. The rank
// file is created only by the setup editor: a ranking run without one stops with runtime error 2
// (3 when its folder is missing) before anything is written.
void LoadConfigFiles(Context& ctx);
// Creates QUORAX.CFG with the default settings, keeps them in the state and loads the rank table
// (a ranking run first stops, having saved nothing, when that table's file is not there).
void CreateDefaultConfig(Context& ctx);
// Sets the contest settings to their defaults and creates QUORAX.AWD holding them.
void CreateDefaultAwards(Context& ctx);

}  // namespace quorax

#endif  // QUORAX_SHELL_CONFIG_FILES_H_
