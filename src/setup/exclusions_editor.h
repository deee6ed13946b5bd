// Setup: the exclusions editor, which users the ranking leaves alone.
#ifndef QUORAX_SETUP_EXCLUSIONS_EDITOR_H_
#define QUORAX_SETUP_EXCLUSIONS_EDITOR_H_

#include "data/state.h"

namespace quorax {

// Edits the exclusions of `config` (SL, DSL, access and status flags) until X is chosen.
void ExclusionsEditor(Context& ctx, ConfigRecord& config);

}  // namespace quorax

#endif  // QUORAX_SETUP_EXCLUSIONS_EDITOR_H_
