// A file system with every file's times taken as coarse, as on FAT.
#ifndef QUORAX_TESTS_SUPPORT_COARSE_TIMES_FILE_SYSTEM_H_
#define QUORAX_TESTS_SUPPORT_COARSE_TIMES_FILE_SYSTEM_H_

#include <string>

#include "platform/files/file_system.h"
#include "platform/files/forwarding_file_system.h"

namespace quorax::testing {

// Whether a file's times lie in the current tick of the clock depends on how soon a start follows
// the writing of the board, and decides whether the start reads USERS.DAT again for its checksum.
// Tests that count a start's operations, to fail the n-th, need the same operations every time:
// on this file system the checksums are always made (and fail in their turn).
class CoarseTimesFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int Stat(const std::string& path, FileInfo* info) override {
    int result = ForwardingFileSystem::Stat(path, info);
    if (result == 0 && !info->is_directory) info->coarse_times = true;
    return result;
  }
};

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SUPPORT_COARSE_TIMES_FILE_SYSTEM_H_
