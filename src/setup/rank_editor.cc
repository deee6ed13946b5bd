#include "setup/rank_editor.h"

namespace quorax {

void RankLevelsMenu(Context& /*ctx*/) {}
void ListRanks(Context& /*ctx*/) {}
void EditRank(Context& /*ctx*/, uint8_t /*index*/) {}
void AddRank(Context& /*ctx*/) {}
void DumpRankList(Context& /*ctx*/) {}

}  // namespace quorax
