/*
 * Numbers each operation and lets a chosen one fail before it reaches the wrapped file system.
 * Every counted call goes through Tick first: a result of 0 sends it on to the forwarding base
 * class, any other value is the errno to report. Closes, and writes that meet a full disk, still
 * do some of the real work when they fail. Files opened or created here are wrapped as well and
 * report to the same Tick, so operations on files and on paths share one sequence of numbers.
 */
#include "platform/files/faulty_file_system.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/files/host_files.h"
#include "platform/files/host_paths.h"

namespace quorax {
namespace {

// The file an operation on `path` is on, as FaultSelector names it.
std::string SelectedFileOf(const std::string& path) {
  std::string base = BaseOf(path);
  // The search runs from the end, so dots and dashes in the target's own name survive: in
  // "QUORAX.USR.4242-1.qxtmp" the last dash follows 4242, the last dot before it precedes 4242,
  // and erasing from there leaves "QUORAX.USR".
  if (HostFiles::IsTemporaryName(base)) {
    // "<target>.<process>-<number>.qxtmp": the target.
    base.erase(base.find_last_of('.', base.find_last_of('-')));
  }
  return base;
}

bool SameFile(std::string_view a, std::string_view b) {
  // With both ends given, names of different length are unequal instead of being read past the
  // shorter one. The casts matter because tolower is undefined for negative char values.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The files of the faulty file system count their reads, writes, syncs and closes too.
class FaultyReadableFile : public ForwardingReadableFile {
 public:
  FaultyReadableFile(FaultyFileSystem& fs, std::string path, std::unique_ptr<ReadableFile> inner)
      : ForwardingReadableFile(std::move(inner)), fs_(fs), path_(std::move(path)) {}
  int64_t Read(void* buffer, size_t size, int* error) override {
    // The fault comes before the inner read, so a failed read leaves the inner file's position
    // where it was.
    if (int fault = fs_.Tick(FileOperation::kRead, path_)) {
      *error = fault;
      return -1;
    }
    return ForwardingReadableFile::Read(buffer, size, error);
  }
  int64_t ReadAt(void* buffer, size_t size, int64_t offset, int* error) override {
    if (int fault = fs_.Tick(FileOperation::kReadAt, path_)) {
      *error = fault;
      return -1;
    }
    return ForwardingReadableFile::ReadAt(buffer, size, offset, error);
  }
  int Close() override {
    // The inner file is closed even when the fault is due, so a test of a failing close does not
    // leave it open. The chosen fault takes precedence over the inner result.
    int fault = fs_.Tick(FileOperation::kCloseRead, path_);
    int result = ForwardingReadableFile::Close();
    return fault != 0 ? fault : result;
  }

 private:
  // Refers to the file system that made this file, which must outlive it.
  FaultyFileSystem& fs_;
  std::string path_;
};

class FaultyWritableFile : public ForwardingWritableFile {
 public:
  FaultyWritableFile(FaultyFileSystem& fs, std::string path, std::unique_ptr<WritableFile> inner)
      : ForwardingWritableFile(std::move(inner)), fs_(fs), path_(std::move(path)) {}
  int Write(const void* data, size_t size) override {
    // With ENOSPC a write of 5 bytes puts 2 in the file and one of 1 byte puts none; any other
    // fault writes nothing.
    if (int fault = fs_.Tick(FileOperation::kWrite, path_)) {
      // A full disk takes part of the data before it refuses the rest.
      if (fault == ENOSPC && size > 1) ForwardingWritableFile::Write(data, size / 2);
      return fault;
    }
    return ForwardingWritableFile::Write(data, size);
  }
  int WriteAt(const void* data, size_t size, int64_t offset) override {
    // Unlike Write, this leaves the file untouched for every fault, ENOSPC included.
    if (int fault = fs_.Tick(FileOperation::kWriteAt, path_)) return fault;
    return ForwardingWritableFile::WriteAt(data, size, offset);
  }
  int64_t ReadAt(void* buffer, size_t size, int64_t offset, int* error) override {
    if (int fault = fs_.Tick(FileOperation::kReadAt, path_)) {
      *error = fault;
      return -1;
    }
    return ForwardingWritableFile::ReadAt(buffer, size, offset, error);
  }
  int Sync() override {
    if (int fault = fs_.Tick(FileOperation::kSync, path_)) return fault;
    return ForwardingWritableFile::Sync();
  }
  // StartWriteBack, a hint that cannot fail, is passed on uncounted.
  int Close() override {
    int fault = fs_.Tick(FileOperation::kCloseWrite, path_);
    int result = ForwardingWritableFile::Close();
    return fault != 0 ? fault : result;
  }

 private:
  FaultyFileSystem& fs_;
  // The path given at creation. A later rename does not change it, so operations on the open file
  // still count under this one.
  std::string path_;
};

}  // namespace

const char* FileOperationName(FileOperation operation) {
  // Indexed by the enum's value, so the order must follow FileOperation. Both kinds of close read
  // "close"; only the enum tells them apart.
  static const char* const kNames[] = {"open",    "read", "close", "create", "write",  "write-at",
                                       "read-at", "sync", "close", "rename", "remove", "sync-dir"};
  return kNames[static_cast<int>(operation)];
}

void FaultyFileSystem::Fail(const FaultSelector& which, int error) {
  which_ = which;
  // Matching starts afresh while count_ runs on. That is why FailOperation subtracts count_: with
  // 10 operations done, number 13 becomes the 3rd match from now.
  matched_ = 0;
  error_ = error;
}

int FaultyFileSystem::Tick(FileOperation operation, const std::string& path) {
  ++count_;
  if (keep_counted_) counted_.push_back({operation, path});
  if (which_.kind && *which_.kind != operation) return 0;
  if (!which_.file.empty() && !SameFile(SelectedFileOf(path), which_.file)) return 0;
  // Equality makes the fault strike once: later matches pass again. Since matched_ is at least 1
  // here, an nth of 0 or less never fails anything.
  return ++matched_ == which_.nth ? error_ : 0;
}

int FaultyFileSystem::Open(const std::string& path, Access access,
                           std::unique_ptr<ReadableFile>* file) {
  if (int fault = Tick(FileOperation::kOpen, path)) return fault;
  std::unique_ptr<ReadableFile> inner;
  int result = ForwardingFileSystem::Open(path, access, &inner);
  if (result != 0) return result;
  *file = std::make_unique<FaultyReadableFile>(*this, path, std::move(inner));
  return 0;
}

int FaultyFileSystem::CreateNew(const std::string& path, mode_t mode,
                                std::unique_ptr<WritableFile>* file) {
  if (int fault = Tick(FileOperation::kCreate, path)) return fault;
  std::unique_ptr<WritableFile> inner;
  int result = ForwardingFileSystem::CreateNew(path, mode, &inner);
  if (result != 0) return result;
  *file = std::make_unique<FaultyWritableFile>(*this, path, std::move(inner));
  return 0;
}

int FaultyFileSystem::OpenInPlace(const std::string& path, std::unique_ptr<WritableFile>* file) {
  if (int fault = Tick(FileOperation::kOpen, path)) return fault;
  std::unique_ptr<WritableFile> inner;
  int result = ForwardingFileSystem::OpenInPlace(path, &inner);
  if (result != 0) return result;
  *file = std::make_unique<FaultyWritableFile>(*this, path, std::move(inner));
  return 0;
}

int FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  // Counted under the new name, so putting a temporary file in place is selected by the file it
  // becomes.
  if (int fault = Tick(FileOperation::kRename, to)) return fault;
  return ForwardingFileSystem::Rename(from, to);
}

int FaultyFileSystem::Remove(const std::string& path) {
  if (int fault = Tick(FileOperation::kRemove, path)) return fault;
  return ForwardingFileSystem::Remove(path);
}

int FaultyFileSystem::SyncDirectory(const std::string& directory) {
  if (int fault = Tick(FileOperation::kSyncDirectory, directory)) return fault;
  return ForwardingFileSystem::SyncDirectory(directory);
}

}  // namespace quorax
