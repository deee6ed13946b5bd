#include "data/renegade_files.h"

namespace quorax {

void ReadDataPath(Context& /*ctx*/) {}

void BackupUserFile(Context& /*ctx*/) {}

}  // namespace quorax
