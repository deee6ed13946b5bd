// The ranking run of "/M" and "/A": one pass over the user file.
#ifndef QUORAX_RANKING_RANKING_PASS_H_
#define QUORAX_RANKING_RANKING_PASS_H_

#include "data/state.h"

namespace quorax {

// Rebuilds USERS.DAT from USERS.RNK, keeps the tracking files, runs the contest in award mode
// and ends with the bulletin.
void RunRankingPass(Context& ctx);

}  // namespace quorax

#endif  // QUORAX_RANKING_RANKING_PASS_H_
