// Setup: the output configuration editor, with the bulletin colours and their preview.
#ifndef QUORAX_SETUP_OUTPUT_EDITOR_H_
#define QUORAX_SETUP_OUTPUT_EDITOR_H_

#include "data/state.h"

namespace quorax {

// Edits the rank-name field, the bulletin's size, name and colours of `config` until X is chosen.
void OutputConfigEditor(Context& ctx, ConfigRecord& config);
// The colour dialogue of the output configuration: asks for all five bulletin colours.
void EditBulletinColors(Context& ctx, ConfigRecord& config);
// Reads a colour number 0 to 15 at window column x, row y, asking again until one fits; the
// digits are typed in the other brightness of `current`.
int ReadColorNumber(Context& ctx, int x, int y, int current);

}  // namespace quorax

#endif  // QUORAX_SETUP_OUTPUT_EDITOR_H_
