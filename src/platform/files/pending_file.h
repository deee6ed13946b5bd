// A file written anew through the file layer, put in place only once it is whole.
#ifndef QUORAX_PLATFORM_FILES_PENDING_FILE_H_
#define QUORAX_PLATFORM_FILES_PENDING_FILE_H_

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/checksum.h"
#include "platform/files/file_system.h"

namespace quorax {

class HostFiles;

// When a file written anew is synced: before it replaces its target, or later, together with the
// other files of a commit that relies on it (HostFiles::SyncDeferredFiles), so that the disk writes
// it meanwhile.
enum class Durability { kNow, kDeferred };

// A file written anew: the bytes go to a temporary file in the target's folder, which replaces
// the target only at Commit, after it was flushed and synced. Until then the old file stays as it
// was; a PendingFile destroyed before Commit removes its temporary file.
class PendingFile {
 public:
  PendingFile(HostFiles& host, std::string name, std::string target, std::string temp,
              std::unique_ptr<WritableFile> file, bool keep_owner, uid_t uid, gid_t gid);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Appends bytes (buffered). A failed write stops with runtime error 101.
  void Write(std::string_view bytes);
  // Appends a large block as it is, without copying it into the buffer first.
  void WriteBlock(std::string_view bytes);
  // Writes bytes at `offset` of the file written so far (earlier Writes included); the checksum
  // follows, from the few words written over.
  void WriteAt(std::string_view bytes, int64_t offset);
  // Reads `size` bytes at `offset` of the file written so far.
  std::string ReadAt(int64_t offset, size_t size);
  // Flushes and syncs what was written, keeping the file open.
  void Sync();
  // Flushes, syncs and closes the temporary file.
  void Finish();
  // Flushes and closes the temporary file without syncing it, for a file that is read and then
  // removed: it must not be put in place after this.
  void CloseUnsynced();
  // Replaces the target by the finished temporary file and syncs the folder. A deferred file is
  // put in place unsynced, and its folder is not synced: SyncDeferredFiles does both later.
  void Commit(Durability durability = Durability::kNow);
  // Removes the temporary file; the target stays as it was. Returns 0, or the errno of a removal
  // that failed (the file then stays, under its temporary name).
  int Discard();
  // Finishes the file and hands its temporary file over to the caller, who puts it in place or
  // removes it: from now on neither the destructor nor a stop signal removes it. It is given the
  // target's owner, as Commit would.
  void Release();

  const std::string& name() const { return name_; }
  const std::string& target_path() const { return target_; }
  const std::string& temp_path() const { return temp_; }
  int64_t size() const { return written_; }
  // The checksum (ChecksumForm::kWordSum) of everything written, kept while writing.
  uint64_t checksum();
  // The caller needs no checksum of this file: none is kept while writing, and checksum() reads
  // the file back.
  void ForgoChecksum() { keep_checksum_ = false; }

 private:
  void Flush();
  // Closes the temporary file, flushed (and synced) already; nothing more is written to it.
  void CloseTemp();
  // Writes bytes at the end of what reached the file, and has the disk start on the last
  // stretch of a large file, so that the final sync finds little left to write.
  void WriteOut(std::string_view bytes);
  [[noreturn]] void Fail(int error);

  HostFiles& host_;
  std::string name_;
  std::string target_;
  std::string temp_;
  std::unique_ptr<WritableFile> file_;
  bool keep_owner_;
  uid_t uid_;
  gid_t gid_;
  std::string buffer_;
  int64_t written_ = 0;
  int64_t flushed_ = 0;          // the bytes of Write that reached the file
  int64_t write_back_from_ = 0;  // where the write-back not started yet begins
  Checksum checksum_;
  bool keep_checksum_ = true;
  bool checksum_stale_ = false;  // a WriteAt past the end: the file is read for it
  int temp_slot_ = -1;
  bool synced_ = false;
  bool finished_ = false;
  bool committed_ = false;  // also set once discarded: nothing is left to do
};

// Discards every one of `files`; the first temporary file that could not be removed then stops
// with runtime error 101, naming it.
void DiscardAll(const std::vector<PendingFile*>& files);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_FILES_PENDING_FILE_H_
