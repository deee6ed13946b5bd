// Telling the nodes of a multinode board that their callers' records changed on disk.
#ifndef QUORAX_RANKING_NODE_UPDATE_H_
#define QUORAX_RANKING_NODE_UPDATE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "data/board_layout.h"
#include "platform/files/files.h"

namespace quorax {

// A node told to read its caller's record again.
struct ToldNode {
  int node = 0;      // from 1, the record's place in the node file
  int64_t user = 0;  // the caller: the record number in USERS.DAT
  std::string name;  // the caller's name as the node file holds it (code page 437)
};

// What an update of the node file did: whether there was one, and the nodes told, in order.
struct NodeUpdate {
  bool node_file = false;
  std::vector<ToldNode> told;
};

// Sets NUpdate in the record of every node of MULTNODE.DAT (`name`, of `board`'s layout) whose
// caller's user record is marked in `changed` (by record position), writing that one status byte
// in place as Renegade does: the node then reads its caller's record again at its next menu
// instead of writing its old copy back at logoff. Without a MULTNODE.DAT nothing is done. With
// `tell` false (a dry run) the nodes are only found: the file is opened as a real run opens it,
// and nothing is written. A node file that cannot be read or written stops with its runtime
// error, naming it; `*update` then holds what was done before.
void UpdateNodesOfChangedCallers(Files& files, const std::string& name, const BoardLayout& board,
                                 const std::vector<bool>& changed, bool tell, NodeUpdate* update);

}  // namespace quorax

#endif  // QUORAX_RANKING_NODE_UPDATE_H_
