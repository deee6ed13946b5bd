// A file system that never waits for the disk: tests that write many files quickly need no
// durability.
#ifndef QUORAX_TESTS_SUPPORT_UNSYNCED_FILE_SYSTEM_H_
#define QUORAX_TESTS_SUPPORT_UNSYNCED_FILE_SYSTEM_H_

#include <memory>
#include <string>
#include <utility>

#include "platform/files/file_system.h"
#include "platform/files/forwarding_file_system.h"

namespace quorax::testing {

// Passes everything to another file, except Sync and the write-back hint, which do nothing.
class UnsyncedFile : public ForwardingWritableFile {
 public:
  using ForwardingWritableFile::ForwardingWritableFile;
  int Sync() override { return 0; }
  void StartWriteBack(int64_t /*offset*/, int64_t /*size*/) override {}
};

// Another file system without its syncs: the files it creates anew or opens to write in place are
// UnsyncedFiles, and a folder's sync does nothing.
class UnsyncedFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int CreateNew(const std::string& path, mode_t mode,
                std::unique_ptr<WritableFile>* file) override {
    std::unique_ptr<WritableFile> inner;
    int result = ForwardingFileSystem::CreateNew(path, mode, &inner);
    if (result == 0) *file = std::make_unique<UnsyncedFile>(std::move(inner));
    return result;
  }
  int OpenInPlace(const std::string& path, std::unique_ptr<WritableFile>* file) override {
    std::unique_ptr<WritableFile> inner;
    int result = ForwardingFileSystem::OpenInPlace(path, &inner);
    if (result == 0) *file = std::make_unique<UnsyncedFile>(std::move(inner));
    return result;
  }
  int SyncDirectory(const std::string& /*directory*/) override { return 0; }
};

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SUPPORT_UNSYNCED_FILE_SYSTEM_H_
