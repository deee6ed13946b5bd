// An exclusive advisory lock (flock) that keeps two programs from working on the same files.
#ifndef QUORAX_PLATFORM_FILES_FILE_LOCK_H_
#define QUORAX_PLATFORM_FILES_FILE_LOCK_H_

#include <memory>
#include <string>

namespace quorax {

// A lock held on an open file or folder. The kernel lets it go when the object is destroyed or
// the process ends, however it ends: a killed program never leaves a lock behind.
class FileLock {
 public:
  explicit FileLock(int fd) : fd_(fd) {}
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

// Takes an exclusive lock on `path` (an existing file or folder) without waiting. Returns 0 and
// sets `*lock`; EWOULDBLOCK when another open of the same file holds the lock, in this process or
// another; or the errno of a failure.
int TryLockPath(const std::string& path, std::unique_ptr<FileLock>* lock);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_FILES_FILE_LOCK_H_
