// The locks of the folders a start works in: its working folder, and the board's data folder.
#ifndef QUORAX_SHELL_FOLDER_LOCKS_H_
#define QUORAX_SHELL_FOLDER_LOCKS_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/file_lock.h"
#include "platform/files/files.h"

namespace quorax {

// Folders locked against every other start of QUORAX for as long as this object lives, so that
// two working folders of one board never run at once. A folder reached by two names (the data
// folder that is the working folder) is locked once.
class FolderLocks {
 public:
  explicit FolderLocks(Files& files) : files_(files) {}

  // Locks the folder at host path `folder` unless this start holds it already. Returns 0,
  // EWOULDBLOCK when another start holds it, or the errno of a failure (ENOENT for a folder that
  // does not exist).
  int Lock(const std::string& folder);

 private:
  struct Held {
    uint64_t device;
    uint64_t inode;
    std::unique_ptr<FileLock> lock;
  };

  Files& files_;
  std::vector<Held> held_;
};

}  // namespace quorax

#endif  // QUORAX_SHELL_FOLDER_LOCKS_H_
