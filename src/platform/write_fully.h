// Writing to a descriptor in full, for the screens, the messages and the copies alike.
#ifndef QUORAX_PLATFORM_WRITE_FULLY_H_
#define QUORAX_PLATFORM_WRITE_FULLY_H_

#include <string_view>

namespace quorax {

// Writes all of `data` to `fd`, going on after interruptions and partial writes. Returns false
// when the descriptor fails (a closed pipe, a terminal that hung up).
bool WriteFully(int fd, std::string_view data);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_WRITE_FULLY_H_
