#include "ranking/run_commit.h"

namespace quorax {

void CommitRunFiles(const std::vector<PendingFile*>& files) {
  for (PendingFile* file : files) file->Finish();
  for (PendingFile* file : files) file->Commit();
}

}  // namespace quorax
