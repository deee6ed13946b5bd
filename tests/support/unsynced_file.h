// A file that never waits for the disk: tests that write many files quickly need no durability.
#ifndef QUORAX_TESTS_SUPPORT_UNSYNCED_FILE_H_
#define QUORAX_TESTS_SUPPORT_UNSYNCED_FILE_H_

#include <memory>
#include <utility>

#include "platform/file_system.h"

namespace quorax::testing {

// Passes everything to another file except Sync, which does nothing.
class UnsyncedFile : public WritableFile {
 public:
  explicit UnsyncedFile(std::unique_ptr<WritableFile> inner) : inner_(std::move(inner)) {}
  int Write(const void* data, size_t size) override { return inner_->Write(data, size); }
  int WriteAt(const void* data, size_t size, int64_t offset) override {
    return inner_->WriteAt(data, size, offset);
  }
  int64_t ReadAt(void* buffer, size_t size, int64_t offset, int* error) override {
    return inner_->ReadAt(buffer, size, offset, error);
  }
  int Sync() override { return 0; }
  int Close() override { return inner_->Close(); }

 private:
  std::unique_ptr<WritableFile> inner_;
};

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SUPPORT_UNSYNCED_FILE_H_
