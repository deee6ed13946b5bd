/*
 * Identifies folders by device and inode instead of path, and keeps each lock obtained in held_.
 */
#include "shell/folder_locks.h"

#include <cerrno>

namespace quorax {

int FolderLocks::Lock(const std::string& folder) {
  FileInfo info;
  if (int error = files_.host().Stat(folder, &info)) return error;
  if (!info.is_directory) return ENOTDIR;
  for (const Held& held : held_) {
    if (held.device == info.device && held.inode == info.inode) return 0;
  }
  std::unique_ptr<FileLock> lock;
  // A failed attempt returns before held_ grows, so a later call tries that folder again.
  if (int error = TryLockPath(folder, &lock)) return error;
  held_.push_back(Held{info.device, info.inode, std::move(lock)});
  return 0;
}

}  // namespace quorax
