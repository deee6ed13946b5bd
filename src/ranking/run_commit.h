// The one commit of a ranking run's data files.
#ifndef QUORAX_RANKING_RUN_COMMIT_H_
#define QUORAX_RANKING_RUN_COMMIT_H_

#include <vector>

#include "platform/files.h"

namespace quorax {

// Puts the run's finished files in place, in the order given. Every file is flushed, synced and
// closed before the first one replaces its target, so that a failed write or a full disk leaves
// all the targets as they were.
void CommitRunFiles(const std::vector<PendingFile*>& files);

}  // namespace quorax

#endif  // QUORAX_RANKING_RUN_COMMIT_H_
