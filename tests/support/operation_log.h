// The operations of a start as a FaultyFileSystem counts them, by kind and path, for the tests
// that fail each of them in turn.
#ifndef QUORAX_TESTS_SUPPORT_OPERATION_LOG_H_
#define QUORAX_TESTS_SUPPORT_OPERATION_LOG_H_

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/faulty_file_system.h"
#include "platform/files/file_system.h"
#include "platform/files/forwarding_file_system.h"

namespace quorax::testing {

struct LoggedOp {
  FileOperation op;
  std::string path;
};

// Sits below a FaultyFileSystem and notes every operation that it counts, in the same order, so
// that operation n of a start is known by kind and file (the path as it was given: a rename by
// its target). The syncs are counted and made to fail
// above it, but not passed on to the disk: these tests start the programs thousands of times, and
// what a sync does on the disk adds nothing to them.
class OperationLog : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  const std::vector<LoggedOp>& ops() const { return ops_; }
  void Note(FileOperation op, const std::string& path) { ops_.push_back({op, path}); }

  int Open(const std::string& path, Access access, std::unique_ptr<ReadableFile>* file) override {
    Note(FileOperation::kOpen, path);
    std::unique_ptr<ReadableFile> inner;
    int result = ForwardingFileSystem::Open(path, access, &inner);
    if (result == 0) *file = std::make_unique<LoggedReadable>(*this, path, std::move(inner));
    return result;
  }
  int CreateNew(const std::string& path, mode_t mode,
                std::unique_ptr<WritableFile>* file) override {
    Note(FileOperation::kCreate, path);
    std::unique_ptr<WritableFile> inner;
    int result = ForwardingFileSystem::CreateNew(path, mode, &inner);
    if (result == 0) *file = std::make_unique<LoggedWritable>(*this, path, std::move(inner));
    return result;
  }
  int OpenInPlace(const std::string& path, std::unique_ptr<WritableFile>* file) override {
    Note(FileOperation::kOpen, path);
    std::unique_ptr<WritableFile> inner;
    int result = ForwardingFileSystem::OpenInPlace(path, &inner);
    if (result == 0) *file = std::make_unique<LoggedWritable>(*this, path, std::move(inner));
    return result;
  }
  int Rename(const std::string& from, const std::string& to) override {
    Note(FileOperation::kRename, to);
    return ForwardingFileSystem::Rename(from, to);
  }
  int Remove(const std::string& path) override {
    Note(FileOperation::kRemove, path);
    return ForwardingFileSystem::Remove(path);
  }
  int SyncDirectory(const std::string& directory) override {
    Note(FileOperation::kSyncDirectory, directory);
    return 0;
  }

 private:
  class LoggedReadable : public ForwardingReadableFile {
   public:
    LoggedReadable(OperationLog& log, std::string path, std::unique_ptr<ReadableFile> inner)
        : ForwardingReadableFile(std::move(inner)), log_(log), path_(std::move(path)) {}
    int64_t Read(void* buffer, size_t size, int* error) override {
      log_.Note(FileOperation::kRead, path_);
      return ForwardingReadableFile::Read(buffer, size, error);
    }
    int64_t ReadAt(void* buffer, size_t size, int64_t offset, int* error) override {
      log_.Note(FileOperation::kReadAt, path_);
      return ForwardingReadableFile::ReadAt(buffer, size, offset, error);
    }
    int Close() override {
      log_.Note(FileOperation::kCloseRead, path_);
      return ForwardingReadableFile::Close();
    }

   private:
    OperationLog& log_;
    std::string path_;
  };

  class LoggedWritable : public ForwardingWritableFile {
   public:
    LoggedWritable(OperationLog& log, std::string path, std::unique_ptr<WritableFile> inner)
        : ForwardingWritableFile(std::move(inner)), log_(log), path_(std::move(path)) {}
    int Write(const void* data, size_t size) override {
      log_.Note(FileOperation::kWrite, path_);
      return ForwardingWritableFile::Write(data, size);
    }
    int WriteAt(const void* data, size_t size, int64_t offset) override {
      log_.Note(FileOperation::kWriteAt, path_);
      return ForwardingWritableFile::WriteAt(data, size, offset);
    }
    int64_t ReadAt(void* buffer, size_t size, int64_t offset, int* error) override {
      log_.Note(FileOperation::kReadAt, path_);
      return ForwardingWritableFile::ReadAt(buffer, size, offset, error);
    }
    int Sync() override {
      log_.Note(FileOperation::kSync, path_);
      return 0;
    }
    // Nor is the write-back hint that goes before a sync.
    void StartWriteBack(int64_t /*offset*/, int64_t /*size*/) override {}
    int Close() override {
      log_.Note(FileOperation::kCloseWrite, path_);
      return ForwardingWritableFile::Close();
    }

   private:
    OperationLog& log_;
    std::string path_;
  };

  std::vector<LoggedOp> ops_;
};

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SUPPORT_OPERATION_LOG_H_
