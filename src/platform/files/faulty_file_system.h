// A file system for tests that makes a chosen operation fail: how a test reaches a full disk, a
// failed rename or a failed read at any step.
#ifndef QUORAX_PLATFORM_FILES_FAULTY_FILE_SYSTEM_H_
#define QUORAX_PLATFORM_FILES_FAULTY_FILE_SYSTEM_H_

#include <cstdint>
#include <memory>
#include <string>

#include "platform/files/file_system.h"
#include "platform/files/forwarding_file_system.h"

namespace quorax {

// Passes everything to another file system, except that the operation with a chosen number fails
// with a chosen errno. Operations are counted from 1 in the order they happen: opens (in place
// too), creations, reads (positioned ones too), writes, syncs, closes, renames, removals and
// folder syncs (not the look-ups Stat, ReadLink, ListDirectory, CheckWritable and
// CheckFolderWritable, nor Chown and the write-back hint).
class FaultyFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  // Makes operation number `n` fail with `error` (0 turns the fault off).
  void FailOperation(int64_t n, int error) {
    fail_at_ = n;
    error_ = error;
  }
  int64_t operation_count() const { return count_; }
  // Counts one operation; returns the errno it must fail with, or 0.
  int Tick() { return ++count_ == fail_at_ ? error_ : 0; }

  int Open(const std::string& path, Access access, std::unique_ptr<ReadableFile>* file) override;
  int CreateNew(const std::string& path, mode_t mode, std::unique_ptr<WritableFile>* file) override;
  int OpenInPlace(const std::string& path, std::unique_ptr<WritableFile>* file) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  int SyncDirectory(const std::string& directory) override;

 private:
  int64_t count_ = 0;
  int64_t fail_at_ = 0;
  int error_ = 0;
};

}  // namespace quorax

#endif  // QUORAX_PLATFORM_FILES_FAULTY_FILE_SYSTEM_H_
