// Setup: the rank levels menu, the paged rank list, the edit screen of a rank, RANKLIST.TXT.
#ifndef QUORAX_SETUP_RANK_EDITOR_H_
#define QUORAX_SETUP_RANK_EDITOR_H_

#include <cstdint>

#include "data/state.h"

namespace quorax {

// The rank levels menu; leaving it with X saves QUORAX.CFG and the rank file.
void RankLevelsMenu(Context& ctx);
// The rank list, ten ranks a page, with the choice of a rank to edit.
void ListRanks(Context& ctx);
// The edit screen of rank `index` (1 to RankCount + 1), editing the table entry in place.
void EditRank(Context& ctx, uint8_t index);
// Adds a rank through the edit screen, then sorts the table. Refused when the table is full:
// returns false and changes nothing.
bool AddRank(Context& ctx);
// Writes RANKLIST.TXT: five lines per rank.
void DumpRankList(Context& ctx);

}  // namespace quorax

#endif  // QUORAX_SETUP_RANK_EDITOR_H_
