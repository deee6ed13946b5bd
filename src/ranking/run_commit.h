// The one commit of a ranking run's data files, all or nothing, and its completion after a stop.
#ifndef QUORAX_RANKING_RUN_COMMIT_H_
#define QUORAX_RANKING_RUN_COMMIT_H_

#include <optional>
#include <string>
#include <vector>

#include "platform/files/files.h"

namespace quorax {

// Puts the run's finished files in place as one unit, in the order given. Every file is flushed,
// synced and closed first; then the intent file QUORAX.JNL, itself written atomically in the
// working folder, lists the renames to make; the renames and the syncs of their folders follow,
// and the intent file is removed last. A stop before the intent file is in place leaves every
// target as it was; a stop after it is completed by the next start (CompleteInterruptedCommit).
// A failure inside the commit is completed at once when it can be, and stops the program all
// the same. Stop signals wait from the intent file to the end.
//
// `started_from`, when given, is the file that the first target (USERS.DAT, which the board
// writes meanwhile) was when the run copied it. That target is replaced only while it is still
// that file (or is gone, holding no writes to lose), which is looked at right before its rename;
// when it is not, the commit is taken back (intent file and temporary files removed, nothing
// replaced) and FileChanged is thrown. That target is known by its inode once it is in place,
// not by its content: its checksum is not asked for (it may be forgone,
// PendingFile::ForgoChecksum).
void CommitRunFiles(Files& files, const std::vector<PendingFile*>& pending,
                    const std::optional<FileIdentity>& started_from);

// What a dry run does in place of CommitRunFiles: puts nothing in place and removes the temporary
// files (runtime error 101 when one cannot be removed), then takes the look at the first target
// (USERS.DAT) that the commit takes: FileChanged when it is no longer the file `started_from`
// describes (nor gone).
void DiscardRunFiles(Files& files, const std::vector<PendingFile*>& pending,
                     const std::optional<FileIdentity>& started_from);

// What a start found of the commit of a run that stopped inside it.
enum class InterruptedCommit {
  kNone,       // there is no intent file
  kCompleted,  // the renames not done yet were made
  kWithdrawn,  // USERS.DAT is no longer the file the run started from, nor the new one: the run's
               // temporary files and intent file were removed, nothing else changed
};

// Completes the commit that a stopped run left in QUORAX.JNL: makes the renames not done yet and
// removes the intent file, or withdraws the run when the board wrote USERS.DAT before it was
// replaced. When a new file of the run is gone, or the intent file is damaged, stops with a
// runtime error that says what to do, changing nothing.
InterruptedCommit CompleteInterruptedCommit(Files& files);

// The folders of the files that QUORAX.JNL names (none without it, or when it is damaged).
std::vector<std::string> InterruptedCommitFolders(Files& files);

// Removes from `folder` the temporary files of pending writes ("<name>.<process>-<n>.qxtmp")
// that killed runs left, except those that QUORAX.JNL names.
void RemoveLeftoverTemporaries(Files& files, const std::string& folder);

}  // namespace quorax

#endif  // QUORAX_RANKING_RUN_COMMIT_H_
