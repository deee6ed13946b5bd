/*
 * Gathers small writes in a buffer, passes them on to a temporary file and renames that over the
 * target at the end. The checksum is fed as bytes leave the buffer, so reading back, overwriting
 * and asking for the checksum all flush first. Commit, Discard and Release each end the pending
 * state by setting committed_ and giving back the slot under which the temporary file is
 * registered. A write, sync or close that fails discards the temporary file before the error is
 * raised.
 */
#include "platform/files/pending_file.h"

#include <algorithm>
#include <cerrno>

#include "platform/files/file_errors.h"
#include "platform/files/file_reader.h"
#include "platform/files/host_files.h"
#include "platform/files/host_paths.h"
#include "platform/files/in_place_file.h"
#include "platform/stop_signals.h"

namespace quorax {

namespace {

// A large file written anew has the disk start on every stretch of this size.
constexpr int64_t kWriteBackStretch = 8 << 20;

}  // namespace

PendingFile::PendingFile(HostFiles& host, std::string name, std::string target, std::string temp,
                         std::unique_ptr<WritableFile> file, bool keep_owner, uid_t uid, gid_t gid)
    : host_(host),
      name_(std::move(name)),
      target_(std::move(target)),
      temp_(std::move(temp)),
      file_(std::move(file)),
      keep_owner_(keep_owner),
      uid_(uid),
      gid_(gid) {
  temp_slot_ = RegisterTempFile(temp_);
}

PendingFile::~PendingFile() {
  if (!committed_) Discard();
}

void PendingFile::Write(std::string_view bytes) {
  // A block of full size that meets a buffer with anything in it exceeds the limit too, so the
  // buffer is empty whenever bytes go straight to the file below, and the order of the writes
  // holds.
  if (buffer_.size() + bytes.size() > kFileBlockSize) Flush();
  if (bytes.size() >= kFileBlockSize) {
    WriteOut(bytes);
  } else {
    if (buffer_.capacity() < kFileBlockSize) buffer_.reserve(kFileBlockSize);
    buffer_.append(bytes);
  }
  // Counts buffered bytes as well, so size() can be ahead of flushed_.
  written_ += static_cast<int64_t>(bytes.size());
  synced_ = false;
}

void PendingFile::WriteBlock(std::string_view bytes) {
  Flush();
  WriteOut(bytes);
  written_ += static_cast<int64_t>(bytes.size());
  synced_ = false;
}

void PendingFile::WriteOut(std::string_view bytes) {
  // The checksum takes what reaches the file, in blocks: records of a few bytes each would cost
  // it more than their words.
  if (keep_checksum_) checksum_.Add(bytes);
  if (int error = file_->Write(bytes.data(), bytes.size())) Fail(error);
  flushed_ += static_cast<int64_t>(bytes.size());
  if (flushed_ - write_back_from_ >= kWriteBackStretch) {
    file_->StartWriteBack(write_back_from_, flushed_ - write_back_from_);
    write_back_from_ = flushed_;
  }
}

void PendingFile::Flush() {
  // This return also keeps a flush after CloseTemp from touching file_, which is null by then.
  if (buffer_.empty()) return;
  WriteOut(buffer_);
  buffer_.clear();
}

void PendingFile::WriteAt(std::string_view bytes, int64_t offset) {
  Flush();
  const int64_t end = offset + static_cast<int64_t>(bytes.size());
  if (end > written_) {
    checksum_stale_ = true;
  } else if (keep_checksum_ && !checksum_stale_) {
    // The whole words written over, as they are and as they will be.
    const int64_t first = offset / 8 * 8;
    // Four bytes at offset 10 end at 14, so the word from 8 to 16 is taken and the new bytes go in
    // at position 2 of it. If only 15 bytes are written so far, the stretch ends at 15. The old
    // words have to be read before the write below replaces them.
    const int64_t last = std::min<int64_t>((end + 7) / 8 * 8, written_);
    const std::string old_words = ReadAt(first, static_cast<size_t>(last - first));
    std::string new_words = old_words;
    new_words.replace(static_cast<size_t>(offset - first), bytes.size(), bytes);
    checksum_.Replace(static_cast<uint64_t>(first), old_words, new_words);
  }
  if (int error = file_->WriteAt(bytes.data(), bytes.size(), offset)) Fail(error);
  written_ = std::max<int64_t>(written_, end);
  synced_ = false;
}

uint64_t PendingFile::checksum() {
  Flush();
  // The file is read back by its path, which is why the flush comes first.
  if (checksum_stale_ || !keep_checksum_) return FileChecksum(host_, temp_);
  return checksum_.Value();
}

std::string PendingFile::ReadAt(int64_t offset, size_t size) {
  Flush();
  std::string bytes;
  if (int error = ReadWrittenAt(*file_, offset, size, &bytes)) {
    Discard();
    FailRead(name_, error);
  }
  return bytes;
}

void PendingFile::Sync() {
  Flush();
  if (synced_) return;
  if (int error = file_->Sync()) Fail(error);
  synced_ = true;
}

void PendingFile::Finish() {
  if (finished_) return;
  Sync();
  CloseTemp();
}

void PendingFile::CloseUnsynced() {
  if (finished_) return;
  Flush();
  CloseTemp();
}

void PendingFile::CloseTemp() {
  int error = file_->Close();
  file_.reset();
  std::string().swap(buffer_);  // nothing more is written: the buffer's memory goes
  if (error != 0) Fail(error);
  finished_ = true;
}

void PendingFile::Commit(Durability durability) {
  if (durability == Durability::kNow) {
    Finish();
  } else {
    Flush();
  }
  // The owner is set before the rename, so the target does not appear under its new content with
  // the wrong owner.
  if (keep_owner_) host_.GiveOwner(temp_, uid_, gid_);
  if (int error = host_.TryRename(temp_, target_)) {
    Discard();
    FailRename(name_, error);
  }
  // Set before the folder is synced: should that sync fail, the destructor must not try to remove
  // a file that is already in place. The slot is held until the rename is done, so the temporary
  // file stays registered up to then.
  committed_ = true;
  ReleaseTempFile(temp_slot_);
  temp_slot_ = -1;
  if (durability == Durability::kDeferred) {
    finished_ = true;
    // The file is handed over still open, since its sync goes through this same handle later.
    host_.DeferSync(target_, name_, std::move(file_));
    return;
  }
  host_.SyncFolder(FolderOf(target_), name_);
}

int PendingFile::Discard() {
  if (committed_) return 0;
  file_.reset();
  int error = host_.TryRemove(temp_);
  ReleaseTempFile(temp_slot_);
  temp_slot_ = -1;
  // A second call therefore returns 0, even if this removal failed.
  committed_ = true;  // nothing is left to do
  return error == ENOENT ? 0 : error;
}

void PendingFile::Release() {
  if (committed_) return;
  Finish();
  if (keep_owner_) host_.GiveOwner(temp_, uid_, gid_);
  committed_ = true;
  ReleaseTempFile(temp_slot_);
  temp_slot_ = -1;
}

void PendingFile::Fail(int error) {
  // The temporary file goes first because FailWrite does not return.
  Discard();
  FailWrite(name_, error);
}

void DiscardAll(const std::vector<PendingFile*>& files) {
  std::string kept;
  int error = 0;
  for (PendingFile* file : files) {
    // Only the first failure is noted and the loop goes on, so one file that cannot be removed
    // does not keep the others from being discarded.
    if (int removal = file->Discard(); removal != 0 && error == 0) {
      error = removal;
      kept = file->temp_path();
    }
  }
  if (error != 0) FailWrite(kept + " (a temporary file, which could not be removed)", error);
}

}  // namespace quorax
