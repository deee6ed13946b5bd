// Checks made before a ranking run writes anything: that the files it writes later can be
// written, so that a bad setting stops the run before the backup copy, the contest's day or a
// commit is spent on it.
#ifndef QUORAX_RANKING_RUN_TARGETS_H_
#define QUORAX_RANKING_RUN_TARGETS_H_

#include "data/state.h"

namespace quorax {

// Stops with the runtime error the bulletin's writer would meet: runtime error 3 when its drive
// has no host folder or its folder is missing, 5 when no file may be made there or the bulletin
// may not be replaced, 2 for a link to nothing. The folder is found as the writer finds it.
void CheckBulletinFolder(Context& ctx);

// Stops with the runtime error that writing QUORAX.USR or QUORAX.BK would meet: 5 for a FIFO, a
// device or a socket, or a file or folder that may not be written, 2 for a link to nothing.
void CheckTrackingFiles(Context& ctx);

}  // namespace quorax

#endif  // QUORAX_RANKING_RUN_TARGETS_H_
