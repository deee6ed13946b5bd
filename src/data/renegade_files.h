// Renegade's RENEGADE.DAT (for the data folder) and the backup of USERS.DAT.
#ifndef QUORAX_DATA_RENEGADE_FILES_H_
#define QUORAX_DATA_RENEGADE_FILES_H_

#include "data/state.h"

namespace quorax {

// Reads RENEGADE.DAT from the configured Renegade folder and sets the data path.
void ReadDataPath(Context& ctx);
// Copies the data folder's USERS.DAT to USERS.RNK, checked byte for byte, and keeps the identity
// of the USERS.DAT copied in the state. FileChanged when USERS.DAT was written during the copy.
void BackupUserFile(Context& ctx);

}  // namespace quorax

#endif  // QUORAX_DATA_RENEGADE_FILES_H_
