// Telling the nodes of a multinode board that their callers' records changed on disk.
#ifndef QUORAX_RANKING_NODE_UPDATE_H_
#define QUORAX_RANKING_NODE_UPDATE_H_

#include <string>
#include <vector>

#include "data/board_layout.h"
#include "platform/files/files.h"

namespace quorax {

// Sets NUpdate in the record of every node of MULTNODE.DAT (`name`, of `board`'s layout) whose
// caller's user record is marked in `changed` (by record position), writing that one status byte
// in place as Renegade does: the node then reads its caller's record again at its next menu
// instead of writing its old copy back at logoff. Without a MULTNODE.DAT nothing is done. A node
// file that cannot be read or written stops with its runtime error, naming it. Returns the
// number of nodes told.
int UpdateNodesOfChangedCallers(Files& files, const std::string& name, const BoardLayout& board,
                                const std::vector<bool>& changed);

}  // namespace quorax

#endif  // QUORAX_RANKING_NODE_UPDATE_H_
