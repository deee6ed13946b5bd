#include "platform/files.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/run_error.h"
#include "platform/stop_signals.h"

namespace quorax {
namespace {

constexpr size_t kBlockSize = 1 << 20;
constexpr int kMaxTempNameTries = 1000;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "NAME" or "NAME (host file /x/y/NAME)" when the host path says more than the name.
std::string Describe(std::string_view name, const std::string& host) {
  std::string text(name);
  if (text.empty()) text = "(empty file name)";
  if (!host.empty() && host != name) text += " (host file " + host + ")";
  return text;
}

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Names

std::string Files::HostPath(std::string_view name) const {
  std::string path;
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') {
    char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    std::string variable = std::string("QUORAX_DRIVE_") + drive;
    std::optional<std::string> root = env_.Get(variable);
    if (!root || root->empty()) {
      throw RunError(kErrorPathNotFound, std::string(name) + ": drive " + drive +
                                             ": has no host folder; set " + variable +
                                             " to the folder that stands for drive " + drive + ":");
    }
    std::string rest(name.substr(2));
    std::replace(rest.begin(), rest.end(), '\\', '/');
    rest.erase(0, rest.find_first_not_of('/') == std::string::npos ? rest.size()
                                                                   : rest.find_first_not_of('/'));
    path = *root;
    if (path.back() != '/') path += '/';
    path += rest;
  } else {
    path = std::string(name);
    std::replace(path.begin(), path.end(), '\\', '/');
  }
  if (path.empty()) return path;

  // Look every part up as written first, then without regard to case, as DOS would find it.
  bool absolute = path[0] == '/';
  bool trailing_slash = path.size() > 1 && path.back() == '/';
  std::vector<std::string> parts;
  for (size_t begin = 0; begin <= path.size();) {
    size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    if (end > begin) parts.push_back(path.substr(begin, end - begin));
    begin = end + 1;
  }
  std::string current = absolute ? "/" : "";
  bool folder_exists = true;
  for (const std::string& part : parts) {
    std::string candidate = JoinPath(current, part);
    if (folder_exists && part != "." && part != "..") {
      FileInfo info;
      if (fs_.Stat(candidate, &info) != 0) {
        std::vector<std::string> names;
        bool found = false;
        if (fs_.ListDirectory(current.empty() ? "." : current, &names) == 0) {
          std::sort(names.begin(), names.end());
          for (const std::string& entry : names) {
            if (EqualsIgnoringCase(entry, part)) {
              candidate = JoinPath(current, entry);
              found = true;
              break;
            }
          }
        }
        folder_exists = found;
      }
    }
    current = candidate;
  }
  if (current.empty()) current = ".";
  if (trailing_slash && current.back() != '/') current += '/';
  return current;
}

// ---------------------------------------------------------------------------------------------
// Failures

void Files::FailOpen(std::string_view name, const std::string& host, int error) const {
  switch (error) {
    case ENOENT: {
      FileInfo info;
      std::string folder = DirectoryOf(host);
      if (fs_.Stat(folder, &info) != 0 || !info.is_directory) {
        throw RunError(kErrorPathNotFound, Describe(name, host) + ": path not found");
      }
      throw RunError(kErrorFileNotFound, Describe(name, host) + ": file not found");
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      throw RunError(kErrorPathNotFound, Describe(name, host) + ": path not found");
    case EMFILE:
    case ENFILE:
      throw RunError(kErrorTooManyOpenFiles, Describe(name, host) + ": too many open files");
    default:
      throw RunError(kErrorAccessDenied,
                     Describe(name, host) + ": access denied (" + Reason(error) + ")");
  }
}

void Files::FailCreate(std::string_view name, const std::string& host, int error) const {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      throw RunError(kErrorPathNotFound, Describe(name, host) + ": path not found");
    case ENOSPC:
    case EDQUOT:
    case EIO:
    case EFBIG:
      FailWrite(Describe(name, host), error);
    case EMFILE:
    case ENFILE:
      throw RunError(kErrorTooManyOpenFiles, Describe(name, host) + ": too many open files");
    default:
      throw RunError(kErrorAccessDenied,
                     Describe(name, host) + ": access denied (" + Reason(error) + ")");
  }
}

void Files::FailRead(std::string_view name, int error) {
  throw RunError(kErrorDiskRead, std::string(name) + ": read failed (" + Reason(error) + ")");
}

void Files::FailWrite(std::string_view name, int error) {
  throw RunError(kErrorDiskWrite, std::string(name) + ": write failed (" + Reason(error) + ")");
}

void Files::FailShortRead(std::string_view name) {
  throw RunError(kErrorDiskRead, std::string(name) + ": the file ends inside a record");
}

// ---------------------------------------------------------------------------------------------
// Reading

bool Files::FileExists(std::string_view name) {
  std::string host;
  try {
    host = HostPath(name);
  } catch (const RunError&) {
    return false;
  }
  if (host.empty()) return false;
  std::unique_ptr<ReadableFile> file;
  int error = fs_.Open(host, FileSystem::Access::kReadWrite, &file);
  switch (error) {
    case 0:
      file->Close();  // the file was only opened: a failed close says nothing about it
      return true;
    // Missing, or there but not to be opened for reading and writing: it counts as missing.
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EISDIR:
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case ENXIO:
    case ENODEV:
    case EINVAL:
      return false;
    default:
      // A failing disk or a lack of resources says nothing about the file; taking it for
      // missing would have it created anew over what it holds.
      FailOpen(name, host, error);
  }
}

std::unique_ptr<ReadableFile> Files::OpenFile(std::string_view name, FileSystem::Access access,
                                              std::string* host) {
  *host = HostPath(name);
  std::unique_ptr<ReadableFile> file;
  int error = host->empty() ? ENOENT : fs_.Open(*host, access, &file);
  if (error != 0) FailOpen(name, *host, error);
  return file;
}

std::string Files::ReadPrefix(std::string_view name, size_t limit, FileSystem::Access access) {
  std::string host;
  std::unique_ptr<ReadableFile> file = OpenFile(name, access, &host);
  std::string bytes(limit, '\0');
  size_t got = 0;
  while (got < limit) {
    int error = 0;
    int64_t n = file->Read(bytes.data() + got, limit - got, &error);
    if (n < 0) FailRead(Describe(name, host), error);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (int error = file->Close()) FailRead(Describe(name, host), error);
  bytes.resize(got);
  return bytes;
}

std::string Files::ReadRecord(std::string_view name, size_t size, FileSystem::Access access) {
  std::string bytes = ReadPrefix(name, size, access);
  if (bytes.size() < size) FailShortRead(DisplayName(name));
  return bytes;
}

std::string Files::ReadAll(std::string_view name, FileSystem::Access access) {
  std::string host;
  std::unique_ptr<ReadableFile> file = OpenFile(name, access, &host);
  std::string bytes;
  std::string block(kBlockSize, '\0');
  for (;;) {
    int error = 0;
    int64_t n = file->Read(block.data(), block.size(), &error);
    if (n < 0) FailRead(Describe(name, host), error);
    if (n == 0) break;
    bytes.append(block.data(), static_cast<size_t>(n));
  }
  if (int error = file->Close()) FailRead(Describe(name, host), error);
  return bytes;
}

int64_t Files::FileSize(std::string_view name) {
  std::string host;
  std::unique_ptr<ReadableFile> file = OpenFile(name, FileSystem::Access::kRead, &host);
  FileInfo info;
  int error = fs_.Stat(host, &info);
  file->Close();  // the file was only opened
  if (error != 0) FailOpen(name, host, error);
  return info.size;
}

std::unique_ptr<WritableFile> Files::OpenInPlace(std::string_view name) {
  std::string host = HostPath(name);
  std::unique_ptr<WritableFile> file;
  int error = host.empty() ? ENOENT : fs_.OpenInPlace(host, &file);
  if (error == ENOENT) return nullptr;
  if (error != 0) FailOpen(name, host, error);
  return file;
}

std::string Files::DisplayName(std::string_view name) const {
  std::string host;
  try {
    host = HostPath(name);
  } catch (const RunError&) {
    // A name that has no host path is named as it is.
  }
  return Describe(name, host);
}

std::unique_ptr<RecordReader> Files::OpenRecords(std::string_view name, size_t record_size,
                                                 FileSystem::Access access) {
  std::string host;
  std::unique_ptr<ReadableFile> file = OpenFile(name, access, &host);
  return std::make_unique<RecordReader>(Describe(name, host), std::move(file), record_size);
}

RecordReader::RecordReader(std::string name, std::unique_ptr<ReadableFile> file, size_t record_size)
    : name_(std::move(name)), file_(std::move(file)), record_size_(record_size) {
  size_t records = std::max<size_t>(1, kBlockSize / record_size_);
  buffer_.resize(records * record_size_);
}

RecordReader::~RecordReader() = default;

bool RecordReader::Fill() {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  while (!at_end_ && end_ < buffer_.size()) {
    int error = 0;
    int64_t n = file_->Read(buffer_.data() + end_, buffer_.size() - end_, &error);
    if (n < 0) Files::FailRead(name_, error);
    if (n == 0) {
      at_end_ = true;
      break;
    }
    end_ += static_cast<size_t>(n);
  }
  return end_ - begin_ >= record_size_;
}

bool RecordReader::Next(uint8_t* record) {
  if (end_ - begin_ < record_size_ && !Fill()) {
    if (end_ == begin_) return false;
    Files::FailShortRead(name_);
  }
  std::memcpy(record, buffer_.data() + begin_, record_size_);
  begin_ += record_size_;
  return true;
}

void RecordReader::Close() {
  if (!file_) return;
  int error = file_->Close();
  file_.reset();
  if (error != 0) Files::FailRead(name_, error);
}

// ---------------------------------------------------------------------------------------------
// Writing

std::unique_ptr<PendingFile> Files::CreatePending(std::string_view name) {
  std::string host = HostPath(name);
  if (host.empty()) FailCreate(name, host, ENOENT);
  FileInfo info;
  bool exists = fs_.Stat(host, &info) == 0;
  if (exists) {
    if (info.is_directory) FailCreate(name, host, EISDIR);
    if (int error = fs_.CheckWritable(host)) FailCreate(name, host, error);
  }
  std::string temp;
  std::unique_ptr<WritableFile> file;
  int error = EEXIST;
  // A program killed before its commit leaves its temporary files behind; one of an earlier
  // process of the same number has the name that comes next, and is passed over.
  for (int tries = 0; error == EEXIST && tries < kMaxTempNameTries; ++tries) {
    temp = JoinPath(DirectoryOf(host) == "." && host.find('/') == std::string::npos
                        ? std::string()
                        : DirectoryOf(host),
                    BaseOf(host) + "." + std::to_string(getpid()) + "-" +
                        std::to_string(++temp_counter_) + ".qxtmp");
    error = fs_.CreateNew(temp, exists ? info.mode : 0, &file);
  }
  if (error != 0) FailCreate(name, host, error);
  bool keep_owner = exists && geteuid() == 0;
  return std::make_unique<PendingFile>(*this, Describe(name, host), host, temp, std::move(file),
                                       keep_owner, info.uid, info.gid);
}

void Files::WriteNew(std::string_view name, std::string_view bytes) {
  std::unique_ptr<PendingFile> file = CreatePending(name);
  file->Write(bytes);
  file->Commit();
}

void Files::CopyChecked(std::string_view from, std::string_view to) {
  std::string from_host;
  std::unique_ptr<ReadableFile> in = OpenFile(from, FileSystem::Access::kRead, &from_host);
  std::unique_ptr<PendingFile> out = CreatePending(to);
  std::string block(kBlockSize, '\0');
  for (;;) {
    int error = 0;
    int64_t n = in->Read(block.data(), block.size(), &error);
    if (n < 0) FailRead(Describe(from, from_host), error);
    if (n == 0) break;
    out->Write(std::string_view(block.data(), static_cast<size_t>(n)));
  }
  if (int error = in->Close()) FailRead(Describe(from, from_host), error);
  out->Sync();

  // Compare what the copy holds with the source read once more, byte for byte.
  in = OpenFile(from, FileSystem::Access::kRead, &from_host);
  int64_t offset = 0;
  bool same = true;
  for (;;) {
    int error = 0;
    int64_t n = in->Read(block.data(), block.size(), &error);
    if (n < 0) FailRead(Describe(from, from_host), error);
    if (n == 0) break;
    std::string copied = out->ReadAt(offset, static_cast<size_t>(n));
    if (copied != std::string_view(block.data(), static_cast<size_t>(n))) {
      same = false;
      break;
    }
    offset += n;
  }
  in->Close();
  if (!same || offset != out->size()) {
    std::string target = out->name();
    out->Discard();
    throw RunError(kErrorDiskWrite, "the copy of " + Describe(from, from_host) + " to " + target +
                                        " does not hold the same bytes (was the file changed "
                                        "during the copy?); " +
                                        std::string(to) + " was left as it was");
  }
  out->Commit();
}

PendingFile::PendingFile(Files& files, std::string name, std::string target, std::string temp,
                         std::unique_ptr<WritableFile> file, bool keep_owner, uid_t uid, gid_t gid)
    : files_(files),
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
  if (buffer_.size() + bytes.size() > kBlockSize) Flush();
  if (bytes.size() >= kBlockSize) {
    if (int error = file_->Write(bytes.data(), bytes.size())) FailWrite(error);
  } else {
    buffer_.append(bytes);
  }
  written_ += static_cast<int64_t>(bytes.size());
  synced_ = false;
}

void PendingFile::Flush() {
  if (buffer_.empty()) return;
  if (int error = file_->Write(buffer_.data(), buffer_.size())) FailWrite(error);
  buffer_.clear();
}

void PendingFile::WriteAt(std::string_view bytes, int64_t offset) {
  Flush();
  if (int error = file_->WriteAt(bytes.data(), bytes.size(), offset)) FailWrite(error);
  written_ = std::max<int64_t>(written_, offset + static_cast<int64_t>(bytes.size()));
  synced_ = false;
}

std::string PendingFile::ReadAt(int64_t offset, size_t size) {
  Flush();
  std::string bytes(size, '\0');
  size_t got = 0;
  while (got < size) {
    int error = 0;
    int64_t n =
        file_->ReadAt(bytes.data() + got, size - got, offset + static_cast<int64_t>(got), &error);
    if (n < 0) {
      Discard();
      Files::FailRead(name_, error);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

void PendingFile::Sync() {
  Flush();
  if (synced_) return;
  if (int error = file_->Sync()) FailWrite(error);
  synced_ = true;
}

void PendingFile::Finish() {
  if (finished_) return;
  Sync();
  int error = file_->Close();
  file_.reset();
  if (error != 0) FailWrite(error);
  finished_ = true;
}

void PendingFile::Commit() {
  Finish();
  if (keep_owner_) files_.fs().Chown(temp_, uid_, gid_);
  if (int error = files_.fs().Rename(temp_, target_)) {
    Discard();
    if (error == EACCES || error == EPERM || error == EROFS || error == EISDIR || error == EBUSY) {
      throw RunError(kErrorAccessDenied, name_ + ": access denied (" + Reason(error) + ")");
    }
    Files::FailWrite(name_, error);
  }
  committed_ = true;
  ReleaseTempFile(temp_slot_);
  temp_slot_ = -1;
  if (int error = files_.fs().SyncDirectory(DirectoryOf(target_))) Files::FailWrite(name_, error);
}

void PendingFile::Discard() {
  if (committed_) return;
  file_.reset();
  files_.fs().Remove(temp_);
  ReleaseTempFile(temp_slot_);
  temp_slot_ = -1;
  committed_ = true;  // nothing is left to do
}

void PendingFile::Release() {
  if (committed_) return;
  Finish();
  if (keep_owner_) files_.fs().Chown(temp_, uid_, gid_);
  committed_ = true;
  ReleaseTempFile(temp_slot_);
  temp_slot_ = -1;
}

void PendingFile::FailWrite(int error) {
  Discard();
  Files::FailWrite(name_, error);
}

}  // namespace quorax
