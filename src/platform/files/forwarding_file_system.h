// A file system that passes every operation on to another one, and files that pass every call on
// to the file they wrap: the base of the tests' file systems (a faulty one, a logging one, one
// that hooks the commit, ...), each of which overrides only what it changes.
#ifndef QUORAX_PLATFORM_FILES_FORWARDING_FILE_SYSTEM_H_
#define QUORAX_PLATFORM_FILES_FORWARDING_FILE_SYSTEM_H_

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/file_system.h"

namespace quorax {

class ForwardingReadableFile : public ReadableFile {
 public:
  explicit ForwardingReadableFile(std::unique_ptr<ReadableFile> inner) : inner_(std::move(inner)) {}

  int64_t Read(void* buffer, size_t size, int* error) override {
    return inner_->Read(buffer, size, error);
  }
  int64_t ReadAt(void* buffer, size_t size, int64_t offset, int* error) override {
    return inner_->ReadAt(buffer, size, offset, error);
  }
  int Close() override { return inner_->Close(); }

 protected:
  ReadableFile& inner() { return *inner_; }

 private:
  std::unique_ptr<ReadableFile> inner_;
};

class ForwardingWritableFile : public WritableFile {
 public:
  explicit ForwardingWritableFile(std::unique_ptr<WritableFile> inner) : inner_(std::move(inner)) {}

  int Write(const void* data, size_t size) override { return inner_->Write(data, size); }
  int WriteAt(const void* data, size_t size, int64_t offset) override {
    return inner_->WriteAt(data, size, offset);
  }
  int64_t ReadAt(void* buffer, size_t size, int64_t offset, int* error) override {
    return inner_->ReadAt(buffer, size, offset, error);
  }
  int Sync() override { return inner_->Sync(); }
  void StartWriteBack(int64_t offset, int64_t size) override {
    inner_->StartWriteBack(offset, size);
  }
  int Close() override { return inner_->Close(); }

 protected:
  WritableFile& inner() { return *inner_; }

 private:
  std::unique_ptr<WritableFile> inner_;
};

// The files it opens are the inner file system's own; a file system that needs to see their
// reads and writes wraps them in a ForwardingReadableFile or ForwardingWritableFile of its own.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  int Open(const std::string& path, Access access, std::unique_ptr<ReadableFile>* file) override {
    return inner_.Open(path, access, file);
  }
  int CreateNew(const std::string& path, mode_t mode,
                std::unique_ptr<WritableFile>* file) override {
    return inner_.CreateNew(path, mode, file);
  }
  int OpenInPlace(const std::string& path, std::unique_ptr<WritableFile>* file) override {
    return inner_.OpenInPlace(path, file);
  }
  int CheckWritable(const std::string& path) override { return inner_.CheckWritable(path); }
  int CheckFolderWritable(const std::string& directory) override {
    return inner_.CheckFolderWritable(directory);
  }
  int Stat(const std::string& path, FileInfo* info) override { return inner_.Stat(path, info); }
  int ReadLink(const std::string& path, std::string* target) override {
    return inner_.ReadLink(path, target);
  }
  int Chown(const std::string& path, uid_t uid, gid_t gid) override {
    return inner_.Chown(path, uid, gid);
  }
  int Rename(const std::string& from, const std::string& to) override {
    return inner_.Rename(from, to);
  }
  int Remove(const std::string& path) override { return inner_.Remove(path); }
  int SyncDirectory(const std::string& directory) override {
    return inner_.SyncDirectory(directory);
  }
  int ListDirectory(const std::string& directory, std::vector<std::string>* names) override {
    return inner_.ListDirectory(directory, names);
  }

 protected:
  FileSystem& inner() { return inner_; }

 private:
  FileSystem& inner_;
};

}  // namespace quorax

#endif  // QUORAX_PLATFORM_FILES_FORWARDING_FILE_SYSTEM_H_
