/*
 * Loops over write until no data is left, sleeping in poll while a non-blocking descriptor is
 * full.
 */
#include "platform/write_fully.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

namespace quorax {

bool WriteFully(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t written = write(fd, data.data(), data.size());
    if (written > 0) {
      data.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLOUT, 0};
      // The result can go unread: after a hang-up or a signal, the next write settles what
      // happens.
      poll(&ready, 1, -1);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace quorax
