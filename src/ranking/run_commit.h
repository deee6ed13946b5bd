// The one commit of a ranking run's data files, all or nothing, and its completion after a stop.
#ifndef QUORAX_RANKING_RUN_COMMIT_H_
#define QUORAX_RANKING_RUN_COMMIT_H_

#include <vector>

#include "platform/files.h"

namespace quorax {

// Puts the run's finished files in place as one unit, in the order given. Every file is flushed,
// synced and closed first; then the intent file QUORAX.JNL, itself written atomically in the
// working folder, lists the renames to make; the renames and the syncs of their folders follow,
// and the intent file is removed last. A stop before the intent file is in place leaves every
// target as it was; a stop after it is completed by the next start (CompleteInterruptedCommit).
// A failure inside the commit is completed at once when it can be, and stops the program all
// the same.
void CommitRunFiles(Files& files, const std::vector<PendingFile*>& pending);

// Completes the commit that a stopped run left in QUORAX.JNL: makes the renames not done yet and
// removes the intent file. Returns false when there is no intent file. When a new file of the run
// is gone, or the intent file is damaged, stops with a runtime error that says what to do,
// changing nothing.
bool CompleteInterruptedCommit(Files& files);

}  // namespace quorax

#endif  // QUORAX_RANKING_RUN_COMMIT_H_
