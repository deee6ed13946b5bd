// Renegade's RENEGADE.DAT (for the release of the board and its data folder), the size check of
// USERS.DAT and its backup.
#ifndef QUORAX_DATA_RENEGADE_FILES_H_
#define QUORAX_DATA_RENEGADE_FILES_H_

#include "data/state.h"

namespace quorax {

// Reads RENEGADE.DAT from the configured Renegade folder and finds out which release's files the
// board holds (its size, or --layout; a data path where that release keeps it; a first user of
// that release where USERS.DAT's size leaves it open), then sets the release, the data path and
// the node file. A board QUORAX cannot read stops with runtime error 100 before anything is
// touched; on boards of later releases the screen names the release on row 9.
void ReadDataPath(Context& ctx);
// Stops with runtime error 100 when the data folder's USERS.DAT is not a whole number of the
// release's user records, at least one, before anything is touched.
void CheckUserFileSize(Context& ctx);
// Copies the data folder's USERS.DAT to USERS.RNK, checked to be whole, and keeps the identity of
// the USERS.DAT copied in the state. FileChanged when USERS.DAT was written during the copy.
// USERS.RNK is put in place unsynced: the commit of the run syncs it (Files::SyncDeferredFiles).
// A dry run leaves USERS.RNK as it is: its copy is a temporary file, handed back for the pass to
// read (a real run returns nullptr).
std::unique_ptr<PendingFile> BackupUserFile(Context& ctx);

}  // namespace quorax

#endif  // QUORAX_DATA_RENEGADE_FILES_H_
