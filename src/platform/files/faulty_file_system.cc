#include "platform/files/faulty_file_system.h"

#include <cerrno>
#include <utility>

namespace quorax {
namespace {

// The files of the faulty file system count their reads, writes, syncs and closes too.
class FaultyReadableFile : public ForwardingReadableFile {
 public:
  FaultyReadableFile(FaultyFileSystem& fs, std::unique_ptr<ReadableFile> inner)
      : ForwardingReadableFile(std::move(inner)), fs_(fs) {}
  int64_t Read(void* buffer, size_t size, int* error) override {
    if (int fault = fs_.Tick()) {
      *error = fault;
      return -1;
    }
    return ForwardingReadableFile::Read(buffer, size, error);
  }
  int64_t ReadAt(void* buffer, size_t size, int64_t offset, int* error) override {
    if (int fault = fs_.Tick()) {
      *error = fault;
      return -1;
    }
    return ForwardingReadableFile::ReadAt(buffer, size, offset, error);
  }
  int Close() override {
    int fault = fs_.Tick();
    int result = ForwardingReadableFile::Close();
    return fault != 0 ? fault : result;
  }

 private:
  FaultyFileSystem& fs_;
};

class FaultyWritableFile : public ForwardingWritableFile {
 public:
  FaultyWritableFile(FaultyFileSystem& fs, std::unique_ptr<WritableFile> inner)
      : ForwardingWritableFile(std::move(inner)), fs_(fs) {}
  int Write(const void* data, size_t size) override {
    if (int fault = fs_.Tick()) {
      // A full disk takes part of the data before it refuses the rest.
      if (fault == ENOSPC && size > 1) ForwardingWritableFile::Write(data, size / 2);
      return fault;
    }
    return ForwardingWritableFile::Write(data, size);
  }
  int WriteAt(const void* data, size_t size, int64_t offset) override {
    if (int fault = fs_.Tick()) return fault;
    return ForwardingWritableFile::WriteAt(data, size, offset);
  }
  int64_t ReadAt(void* buffer, size_t size, int64_t offset, int* error) override {
    if (int fault = fs_.Tick()) {
      *error = fault;
      return -1;
    }
    return ForwardingWritableFile::ReadAt(buffer, size, offset, error);
  }
  int Sync() override {
    if (int fault = fs_.Tick()) return fault;
    return ForwardingWritableFile::Sync();
  }
  // StartWriteBack, a hint that cannot fail, is passed on uncounted.
  int Close() override {
    int fault = fs_.Tick();
    int result = ForwardingWritableFile::Close();
    return fault != 0 ? fault : result;
  }

 private:
  FaultyFileSystem& fs_;
};

}  // namespace

int FaultyFileSystem::Open(const std::string& path, Access access,
                           std::unique_ptr<ReadableFile>* file) {
  if (int fault = Tick()) return fault;
  std::unique_ptr<ReadableFile> inner;
  int result = ForwardingFileSystem::Open(path, access, &inner);
  if (result != 0) return result;
  *file = std::make_unique<FaultyReadableFile>(*this, std::move(inner));
  return 0;
}

int FaultyFileSystem::CreateNew(const std::string& path, mode_t mode,
                                std::unique_ptr<WritableFile>* file) {
  if (int fault = Tick()) return fault;
  std::unique_ptr<WritableFile> inner;
  int result = ForwardingFileSystem::CreateNew(path, mode, &inner);
  if (result != 0) return result;
  *file = std::make_unique<FaultyWritableFile>(*this, std::move(inner));
  return 0;
}

int FaultyFileSystem::OpenInPlace(const std::string& path, std::unique_ptr<WritableFile>* file) {
  if (int fault = Tick()) return fault;
  std::unique_ptr<WritableFile> inner;
  int result = ForwardingFileSystem::OpenInPlace(path, &inner);
  if (result != 0) return result;
  *file = std::make_unique<FaultyWritableFile>(*this, std::move(inner));
  return 0;
}

int FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  if (int fault = Tick()) return fault;
  return ForwardingFileSystem::Rename(from, to);
}

int FaultyFileSystem::Remove(const std::string& path) {
  if (int fault = Tick()) return fault;
  return ForwardingFileSystem::Remove(path);
}

int FaultyFileSystem::SyncDirectory(const std::string& directory) {
  if (int fault = Tick()) return fault;
  return ForwardingFileSystem::SyncDirectory(directory);
}

}  // namespace quorax
