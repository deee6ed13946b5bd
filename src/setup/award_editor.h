// Setup: the award configuration editor and the contest dialogue.
#ifndef QUORAX_SETUP_AWARD_EDITOR_H_
#define QUORAX_SETUP_AWARD_EDITOR_H_

#include "data/state.h"

namespace quorax {

// Edits a working copy of the contest settings; leaving with X saves QUORAX.AWD if any command
// was used.
void EditAwards(Context& ctx);
// Draws the award configuration screen of `award` in the colour in force.
void ShowAwardScreen(Context& ctx, const AwardRecord& award);

}  // namespace quorax

#endif  // QUORAX_SETUP_AWARD_EDITOR_H_
