// A file system for tests that makes a chosen operation fail: how a test reaches a full disk, a
// failed rename or a failed read at any step.
#ifndef QUORAX_PLATFORM_FILES_FAULTY_FILE_SYSTEM_H_
#define QUORAX_PLATFORM_FILES_FAULTY_FILE_SYSTEM_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/files/forwarding_file_system.h"

namespace quorax {

// The operations a FaultyFileSystem counts, by kind.
enum class FileOperation {
  kOpen,  // in place too
  kRead,
  kCloseRead,
  kCreate,
  kWrite,
  kWriteAt,
  kReadAt,  // of a file open for reading or of one being written
  kSync,
  kCloseWrite,
  kRename,
  kRemove,
  kSyncDirectory
};

// "open", "read", "close", "create", "write", "write-at", "read-at", "sync", "close", "rename",
// "remove", "sync-dir".
const char* FileOperationName(FileOperation operation);

// Which operation fails: the `nth` (from 1) of those of kind `kind` on `file`; no kind, or no
// file, matches every one. A file is named by the last part of its path, without regard to case;
// the temporary file of a pending write goes by the name of the file it is written for (the sync
// of "QUORAX.USR.4242-1.qxtmp" is a sync of QUORAX.USR), a rename by its target, a folder sync by
// the folder.
// One operation as a FaultyFileSystem counted it: its kind and the path it was given (a rename's
// target).
struct CountedOperation {
  FileOperation op;
  std::string path;
};

struct FaultSelector {
  std::optional<FileOperation> kind = {};
  std::string file = {};
  int64_t nth = 1;
};

// Passes everything to another file system, except that the one operation chosen fails with a
// chosen errno. Operations are counted from 1 in the order they happen: opens (in place too),
// creations, reads (positioned ones too), writes, syncs, closes, renames, removals and folder
// syncs (not the look-ups Stat, ReadLink, ListDirectory, CheckWritable and CheckFolderWritable,
// nor Chown and the write-back hint).
class FaultyFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  // Makes the operation that `which` selects fail with `error`: "the first sync of QUORAX.USR
  // with EIO" is Fail({.kind = FileOperation::kSync, .file = "QUORAX.USR"}, EIO). A later call
  // chooses again, from the operations still to come.
  void Fail(const FaultSelector& which, int error);
  // Makes operation number `n` of all fail with `error` (0 turns the fault off).
  void FailOperation(int64_t n, int error) { Fail({.nth = n - count_}, error); }
  int64_t operation_count() const { return count_; }
  // From now on keeps every operation counted, in order, so that a test can tell what operation
  // n of a start is: counted()[n - 1].
  void KeepCounted() { keep_counted_ = true; }
  const std::vector<CountedOperation>& counted() const { return counted_; }
  // Counts one operation of kind `operation` on `path`; returns the errno it must fail with, or
  // 0.
  int Tick(FileOperation operation, const std::string& path);

  int Open(const std::string& path, Access access, std::unique_ptr<ReadableFile>* file) override;
  int CreateNew(const std::string& path, mode_t mode, std::unique_ptr<WritableFile>* file) override;
  int OpenInPlace(const std::string& path, std::unique_ptr<WritableFile>* file) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  int SyncDirectory(const std::string& directory) override;

 private:
  int64_t count_ = 0;
  bool keep_counted_ = false;
  std::vector<CountedOperation> counted_;
  FaultSelector which_{.nth = 0};
  int64_t matched_ = 0;  // of the operations `which_` selects since it was chosen
  int error_ = 0;
};

}  // namespace quorax

#endif  // QUORAX_PLATFORM_FILES_FAULTY_FILE_SYSTEM_H_
