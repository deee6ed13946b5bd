// The one commit of a ranking run's data files, all or nothing, and its completion after a stop.
#ifndef QUORAX_RANKING_RUN_COMMIT_H_
#define QUORAX_RANKING_RUN_COMMIT_H_

#include <optional>
#include <string>
#include <vector>

#include "platform/files/files.h"

namespace quorax {

// The states of a commit, by its intent file QUORAX.JNL in the working folder:
//
//   0 NO JOURNAL      QUORAX.JNL is not there. Every target is its old file, or (after 3) its
//                     new one. A temporary file of a run is that live run's, or a leftover that
//                     the next start removes (RemoveLeftoverTemporaries).
//   1 INTENT WRITTEN  Every new file is synced, closed and handed over (PendingFile::Release),
//                     the backups (USERS.RNK, QUORAX.BK) are synced, and their folders; then
//                     QUORAX.JNL is put in place atomically and synced, listing the renames in
//                     order with each new file's size and checksum (for USERS.DAT, the first:
//                     the file the run started from and the new file's inode). Nothing is
//                     renamed yet. Stop signals wait from here until 3, or until the way back.
//   2 RENAMED         The renames are made in order, one at a time: the first entries are in
//                     place, the others wait under their temporary names.
//   3 COMPLETED       Every rename is made and the targets' folders are synced; QUORAX.JNL is
//                     removed (unsynced). That is 0 again, with the new files.
//   The way back, from 1 only: WITHDRAWN, QUORAX.JNL and the temporary files removed, every
//   target as it was (0), when the intent file could not be written, or USERS.DAT is no longer
//   the file the run copied.
//
// Invariants:
//   - In 1 and 2 every entry is waiting or in place, and those in place come first. A new file
//     that is gone or changed stops the completion with a runtime error that says what to do,
//     and nothing is changed (the same for an intent file that cannot be read whole).
//   - USERS.DAT, which the board writes meanwhile, is renamed first and only while it is still
//     the file the run copied, looked at right before its rename: a USERS.DAT written since is
//     found with nothing renamed, and the run is withdrawn, never left half done.
//   - The temporary files that QUORAX.JNL names are kept while it is there: neither a failure,
//     nor a stop signal, nor RemoveLeftoverTemporaries removes them.
//   - A start in 1 or 2 completes the commit (or withdraws it) before it reads any file; a dry
//     run leaves it as it is and stops (Publisher::TakeUpLeftCommit).
//   - An intent file that a crash brings back after 3 names only files in place: the next start
//     finds every rename done and removes it.
// Tested by RunCommitTest.TheIntentFileListsEveryRenameBeforeTheFirstIsMade (1),
// RunCommitTest.TheNextStartCompletesACommitWithNoneSomeOrAllRenamesDone (1, 2, 3),
// RunCommitTest.AKillAtAnyStepLeavesAllOldOrAllNewAndTheNextRunFinishes,
// CrashConsistencyTest.ARunKilledAtAnyMomentLeavesTheOldFilesOrTheNewOnes,
// RunCommitTest.AFailureInsideTheCommitEndsAllOldOrAllNew,
// RunCommitTest.ACommitThatCannotEndNowIsCompletedByTheNextStart,
// RunCommitTest.AMissingNewFileIsReportedAndNothingIsTouched,
// RunCommitTest.ADamagedIntentFileIsReportedAndNothingIsTouched,
// RunCommitTest.ABoardWriteRightBeforeTheCommitTakesItBackAndLeavesTheWrite and
// RunCommitTest.AStartWithdrawsARunWhoseUsersDatTheBoardWroteBeforeItWasReplaced (withdrawn),
// RunCommitTest.AStartCompletesACommitWhoseNewUsersDatTheBoardWroteSince,
// RunCommitTest.LeftoversOfKilledRunsAreRemovedButNotTheFilesOfAnInterruptedCommit,
// ProgramStartTest.AnInterruptedCommitIsCompletedBeforeTheSettingsAreRead and
// DryRunE2eTest.ADryRunChangesNothingBeforeItsPassEither (a dry run in 1 or 2).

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
