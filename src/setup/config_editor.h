// Setup: the software configuration editor (rank file, Renegade folder, point factors).
#ifndef QUORAX_SETUP_CONFIG_EDITOR_H_
#define QUORAX_SETUP_CONFIG_EDITOR_H_

#include "data/state.h"

namespace quorax {

// Edits a working copy of the configuration; leaving with X saves QUORAX.CFG if any command was
// used.
void SoftwareConfigEditor(Context& ctx);
// Draws the software configuration screen of `config` in the colour in force.
void ShowSoftwareConfig(Context& ctx, const ConfigRecord& config);

}  // namespace quorax

#endif  // QUORAX_SETUP_CONFIG_EDITOR_H_
