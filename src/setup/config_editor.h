// Setup: the software configuration, exclusions and output configuration editors.
#ifndef QUORAX_SETUP_CONFIG_EDITOR_H_
#define QUORAX_SETUP_CONFIG_EDITOR_H_

#include "data/state.h"

namespace quorax {

// Edits a working copy of the configuration; leaving with X saves QUORAX.CFG if any command was
// used.
void SoftwareConfigEditor(Context& ctx);
// Draws the software configuration screen of `config` in the colour in force.
void ShowSoftwareConfig(Context& ctx, const ConfigRecord& config);
// The exclusions of `config` (SL, DSL, access and status flags).
void ExclusionsEditor(Context& ctx, ConfigRecord& config);
// The rank-name field, the bulletin's size, name and colours of `config`.
void OutputConfigEditor(Context& ctx, ConfigRecord& config);
// The colour dialogue of the output configuration.
void EditBulletinColors(Context& ctx, ConfigRecord& config);
// Reads a colour number 0 to 15 at window column x, row y, asking again until one fits.
int ReadColorNumber(Context& ctx, int x, int y, int current);

}  // namespace quorax

#endif  // QUORAX_SETUP_CONFIG_EDITOR_H_
