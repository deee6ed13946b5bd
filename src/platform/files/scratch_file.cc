#include "platform/files/scratch_file.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/files/file_errors.h"
#include "platform/run_error.h"
#include "platform/stop_signals.h"
#include "platform/write_fully.h"

namespace quorax {
namespace {

constexpr size_t kBufferSize = 64 * 1024;
constexpr int kMaxNameTries = 1000;

}  // namespace

std::string TemporaryFolder(const Environment& env) {
  std::optional<std::string> folder = env.Get("TMPDIR");
  if (!folder || folder->empty()) return "/tmp";
  while (folder->size() > 1 && folder->back() == '/') folder->pop_back();
  return *folder;
}

ScratchFile::ScratchFile(Files& files, const std::string& folder, std::string what)
    : fs_(files.fs_), what_(std::move(what)) {
  // Named as a temporary file of a pending write, so that one left by a kill in the moment
  // before its removal is known for QUORAX's own (a start removes those of its own folders).
  const std::string prefix = (folder == "." ? std::string() : folder + "/") + "QUORAX.RPT." +
                             std::to_string(getpid()) + "-";
  std::string path;
  int error = EEXIST;
  for (int n = 1; error == EEXIST && n <= kMaxNameTries; ++n) {
    path = prefix + std::to_string(n) + ".qxtmp";
    error = fs_.CreateNew(path, 0600, &file_);
  }
  if (error != 0) files.host().FailCreate(path, path, error);
  // The open file stays until it is closed. One that cannot be removed stays listed for the stop
  // signals, and is named as what the next start removes.
  const int slot = RegisterTempFile(path);
  if (int removed = fs_.Remove(path)) {
    FailWrite(path + " (a temporary file, which could not be removed)", removed);
  }
  ReleaseTempFile(slot);
  buffer_.reserve(kBufferSize);
}

void ScratchFile::Append(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kBufferSize) Flush();
  if (bytes.size() >= kBufferSize) {
    if (int error = file_->Write(bytes.data(), bytes.size())) FailWrite(what_, error);
  } else {
    buffer_.append(bytes);
  }
  size_ += static_cast<int64_t>(bytes.size());
}

void ScratchFile::Flush() {
  if (buffer_.empty()) return;
  if (int error = file_->Write(buffer_.data(), buffer_.size())) FailWrite(what_, error);
  buffer_.clear();
}

bool ScratchFile::CopyTo(int fd) {
  Flush();
  std::string block(kBufferSize, '\0');
  for (int64_t offset = 0; offset < size_;) {
    int error = 0;
    int64_t n = file_->ReadAt(block.data(), block.size(), offset, &error);
    if (n < 0) FailRead(what_, error);
    if (n == 0) FailShortRead(what_);
    if (!WriteFully(fd, std::string_view(block.data(), static_cast<size_t>(n)))) return false;
    offset += n;
  }
  return true;
}

}  // namespace quorax
