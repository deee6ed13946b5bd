#include "platform/files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace quorax {

FileLock::~FileLock() { close(fd_); }

int TryLockPath(const std::string& path, std::unique_ptr<FileLock>* lock) {
  // Read access is enough for flock, and a folder cannot be opened for more.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno != 0 ? errno : EIO;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    int error = errno;
    if (error == EINTR) continue;
    close(fd);
    return error == EAGAIN ? EWOULDBLOCK : error;
  }
  *lock = std::make_unique<FileLock>(fd);
  return 0;
}

}  // namespace quorax
