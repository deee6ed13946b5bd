#include "platform/files.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/checksum.h"
#include "platform/cp437.h"
#include "platform/run_error.h"
#include "platform/stop_signals.h"

namespace quorax {
namespace {

// Reads and writes go in blocks of this size: large enough that a system call costs little per
// byte, small enough to stay in the processor's cache.
constexpr size_t kBlockSize = 256 * 1024;
// A large file written anew has the disk start on every stretch of this size.
constexpr int64_t kWriteBackStretch = 8 << 20;
constexpr int kMaxTempNameTries = 1000;
// As many links as the system itself follows in one name.
constexpr int kMaxLinks = 40;

// A name part in lower case: the ASCII letters, and the accented capitals of Latin-1 in UTF-8
// (U+00C0 to U+00DE, bytes C3 80 to C3 9E), which hold every accented letter of code page 437.
std::string FoldCase(std::string_view part) {
  std::string folded(part);
  for (size_t i = 0; i < folded.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(folded[i]);
    if (c < 0x80) {
      folded[i] = static_cast<char>(std::tolower(c));
    } else if (c == 0xC3 && i + 1 < folded.size()) {
      unsigned char next = static_cast<unsigned char>(folded[i + 1]);
      if (next >= 0x80 && next <= 0x9E && next != 0x97)
        folded[i + 1] = static_cast<char>(next + 0x20);
      ++i;
    }
  }
  return folded;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && FoldCase(a) == FoldCase(b);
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

// "NAME" or "NAME (host file /x/y/NAME)" when the host path says more than the name. The text is
// code page 437, as the stored name is and as the screen shows it: the host path is turned from
// UTF-8 into it.
std::string Describe(std::string_view name, const std::string& host) {
  if (!host.empty() && host == name) return HostNameToCp437(host);
  std::string text(name);
  if (text.empty()) text = "(empty file name)";
  if (!host.empty()) text += " (host file " + HostNameToCp437(host) + ")";
  return text;
}

// The same, for a name whose host path is a link to `target`.
std::string DescribeLink(std::string_view name, const std::string& host,
                         const std::string& target) {
  if (target == host) return Describe(name, host);
  std::string text = host == name || host.empty()
                         ? HostNameToCp437(host) + " ("
                         : std::string(name) + " (host file " + HostNameToCp437(host) + ", ";
  return text + "a link to " + HostNameToCp437(target) + ")";
}

// What a file type is called in a report.
const char* TypeName(FileType type) {
  switch (type) {
    case FileType::kFifo:
      return "a FIFO";
    case FileType::kCharacterDevice:
      return "a character device";
    case FileType::kBlockDevice:
      return "a block device";
    case FileType::kSocket:
      return "a socket";
    default:
      return "not a regular file";
  }
}

// The path a link's target stands for: a relative target is relative to the link's folder.
std::string LinkTargetPath(const std::string& link, const std::string& target) {
  if (!target.empty() && target[0] == '/') return target;
  size_t slash = link.find_last_of('/');
  if (slash == std::string::npos) return target;
  return link.substr(0, slash + 1) + target;
}

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Names

namespace {

// One part of a name to look up, and whether it is a stored one (code page 437) or a host one
// (from QUORAX_DRIVE_<letter>, as the host spells it).
struct NamePart {
  std::string text;
  bool stored;
};

void AppendParts(const std::string& path, bool stored, std::vector<NamePart>* parts) {
  for (size_t begin = 0; begin <= path.size();) {
    size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    if (end > begin) parts->push_back({path.substr(begin, end - begin), stored});
    begin = end + 1;
  }
}

}  // namespace

bool Files::FindEntry(const std::string& folder, const std::string& part,
                      std::string* found) const {
  std::string exact = JoinPath(folder, part);
  FileInfo info;
  if (fs_.Stat(exact, &info) == 0) {
    *found = exact;
    return true;
  }
  std::vector<std::string> names;
  if (fs_.ListDirectory(folder.empty() ? "." : folder, &names) != 0) return false;
  std::sort(names.begin(), names.end());
  for (const std::string& entry : names) {
    if (EqualsIgnoringCase(entry, part)) {
      *found = JoinPath(folder, entry);
      return true;
    }
  }
  return false;
}

std::string Files::HostPath(std::string_view name) const {
  std::string root;
  std::string rest;
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') {
    char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    std::string variable = std::string("QUORAX_DRIVE_") + drive;
    std::optional<std::string> mapped = env_.Get(variable);
    if (!mapped || mapped->empty()) {
      throw RunError(kErrorPathNotFound, std::string(name) + ": drive " + drive +
                                             ": has no host folder; set " + variable +
                                             " to the folder that stands for drive " + drive + ":");
    }
    root = *mapped;
    if (root.back() != '/') root += '/';
    rest = std::string(name.substr(2));
    std::replace(rest.begin(), rest.end(), '\\', '/');
    rest.erase(0, std::min(rest.size(), rest.find_first_not_of('/')));
  } else {
    rest = std::string(name);
    std::replace(rest.begin(), rest.end(), '\\', '/');
  }
  const std::string path = root + rest;
  if (path.empty()) return path;

  // Look every part up as written first, then without regard to case, as DOS would find it. A
  // stored part is tried with its code page 437 characters in UTF-8, then with its bytes as they
  // are (a board copied from DOS may carry them so); a new name takes the UTF-8 spelling.
  bool absolute = path[0] == '/';
  bool trailing_slash = path.size() > 1 && path.back() == '/';
  std::vector<NamePart> parts;
  AppendParts(root, false, &parts);
  AppendParts(rest, true, &parts);
  std::string current = absolute ? "/" : "";
  bool folder_exists = true;
  for (const NamePart& part : parts) {
    std::string spelled = part.stored ? Cp437NameToUtf8(part.text) : part.text;
    std::string candidate = JoinPath(current, spelled);
    if (folder_exists && part.text != "." && part.text != "..") {
      folder_exists = FindEntry(current, spelled, &candidate) ||
                      (spelled != part.text && FindEntry(current, part.text, &candidate));
      if (!folder_exists) candidate = JoinPath(current, spelled);
    }
    current = candidate;
  }
  if (current.empty()) current = ".";
  if (trailing_slash && current.back() != '/') current += '/';
  return current;
}

std::string Files::FinalTarget(const std::string& host, int* error) const {
  std::string path = host;
  *error = 0;
  for (int links = 0;; ++links) {
    std::string target;
    int result = fs_.ReadLink(path, &target);
    // No link, or nothing there.
    if (result == EINVAL || result == ENOENT || result == ENOTDIR) return path;
    if (result != 0) {
      *error = result;
      return path;
    }
    if (links == kMaxLinks) {
      *error = ELOOP;
      return path;
    }
    path = LinkTargetPath(path, target);
  }
}

// ---------------------------------------------------------------------------------------------
// Failures

void Files::RefuseSpecialFile(std::string_view name) const {
  std::string host = HostPath(name);
  if (!host.empty()) RefuseSpecialFile(name, host);
}

void Files::RefuseSpecialFile(std::string_view name, const std::string& host) const {
  FileInfo info;
  if (fs_.Stat(host, &info) != 0) return;
  if (info.type == FileType::kRegular || info.type == FileType::kDirectory) return;
  int error = 0;
  std::string target = FinalTarget(host, &error);
  throw RunError(kErrorAccessDenied, DescribeLink(name, host, target) + " is " +
                                         TypeName(info.type) +
                                         ", not a file (QUORAX reads and writes regular files "
                                         "only)");
}

void Files::FailOpen(std::string_view name, const std::string& host, int error) const {
  if (error != ENOENT) RefuseSpecialFile(name, host);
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
    case kNotARegularFile:
      throw RunError(kErrorAccessDenied, Describe(name, host) + " is not a regular file");
    default:
      throw RunError(kErrorAccessDenied,
                     Describe(name, host) + ": access denied (" + Reason(error) + ")");
  }
}

void Files::FailCreate(std::string_view name, const std::string& host, int error) const {
  if (error == kNotARegularFile) FailOpen(name, host, error);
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
  // A FIFO, a device or a socket is there, and is no file: taking it for missing would have a
  // new file made in its place.
  if (error != 0 && error != ENOENT) RefuseSpecialFile(name, host);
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
    if (copy_) copy_->WriteBlock(std::string_view(buffer_.data() + end_, static_cast<size_t>(n)));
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

Files::WriteTarget Files::FindWriteTarget(std::string_view name) {
  WriteTarget target;
  target.host = HostPath(name);
  if (target.host.empty()) FailCreate(name, target.host, ENOENT);
  // Through a link the file it ends at is replaced, so that the link stays a link.
  int error = 0;
  target.path = FinalTarget(target.host, &error);
  if (error != 0) FailCreate(name, target.host, error);
  target.name = DescribeLink(name, target.host, target.path);
  error = fs_.Stat(target.path, &target.info);
  target.exists = error == 0;
  if (!target.exists && target.path != target.host && (error == ENOENT || error == ENOTDIR)) {
    throw RunError(kErrorFileNotFound,
                   target.name + " is a link to a file that does not exist; make " +
                       HostNameToCp437(target.path) + " or put the file in the link's place");
  }
  if (target.exists) {
    if (target.info.is_directory) FailCreate(name, target.host, EISDIR);
    RefuseSpecialFile(name, target.host);
    if (int refused = fs_.CheckWritable(target.path)) FailCreate(name, target.host, refused);
  }
  return target;
}

void Files::CheckCanCreate(std::string_view name) {
  WriteTarget target = FindWriteTarget(name);
  const std::string folder = DirectoryOf(target.path);
  FileInfo info;
  int error = fs_.Stat(folder, &info);
  if (error == 0 && !info.is_directory) error = ENOTDIR;
  if (error == ENOENT || error == ENOTDIR) {
    throw RunError(kErrorPathNotFound, target.name + ": path not found: the folder " +
                                           HostNameToCp437(folder) +
                                           (error == ENOENT ? " does not exist" : " is no folder"));
  }
  if (error == 0) error = fs_.CheckFolderWritable(folder);
  if (error != 0) {
    throw RunError(kErrorAccessDenied, target.name + ": access denied: no file may be made in " +
                                           HostNameToCp437(folder) + " (" + Reason(error) + ")");
  }
}

std::unique_ptr<PendingFile> Files::CreatePending(std::string_view name, std::string_view source) {
  WriteTarget target = FindWriteTarget(name);
  const std::string folder = DirectoryOf(target.path);
  // A file that replaces another keeps its mode and owner. A new one takes them from the file it
  // is a copy of, so that a copy of a private file stays private; any other new file has the
  // usual mode under the umask and, made by root, the owner and group of its folder.
  FileInfo like;
  bool have_like = target.exists;
  mode_t mode = 0;
  if (target.exists) {
    like = target.info;
    mode = like.mode;
  } else if (!source.empty() && fs_.Stat(HostPath(source), &like) == 0 && !like.is_directory) {
    have_like = true;
    mode = like.mode;
  } else {
    have_like = fs_.Stat(folder, &like) == 0;
  }
  std::string temp;
  std::unique_ptr<WritableFile> file;
  int error = EEXIST;
  // A program killed before its commit leaves its temporary files behind; one of an earlier
  // process of the same number has the name that comes next, and is passed over.
  for (int tries = 0; error == EEXIST && tries < kMaxTempNameTries; ++tries) {
    temp = JoinPath(
        folder == "." && target.path.find('/') == std::string::npos ? std::string() : folder,
        BaseOf(target.path) + "." + std::to_string(getpid()) + "-" +
            std::to_string(++temp_counter_) + ".qxtmp");
    error = fs_.CreateNew(temp, mode, &file);
  }
  if (error != 0) FailCreate(name, target.host, error);
  bool give_owner = have_like && geteuid() == 0;
  return std::make_unique<PendingFile>(*this, target.name, target.path, temp, std::move(file),
                                       give_owner, like.uid, like.gid);
}

void Files::WriteNew(std::string_view name, std::string_view bytes) {
  std::unique_ptr<PendingFile> file = CreatePending(name);
  file->Write(bytes);
  file->Commit();
}

namespace {

FileIdentity IdentityOf(const FileInfo& info) {
  FileIdentity identity;
  identity.device = info.device;
  identity.inode = info.inode;
  identity.size = info.size;
  identity.modified_ns = info.modified_ns;
  identity.changed_ns = info.changed_ns;
  identity.by_content = info.coarse_times;
  return identity;
}

bool SameFileAndTimes(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified_ns == b.modified_ns && a.changed_ns == b.changed_ns;
}

}  // namespace

Files::CopySource Files::WatchCopySource(std::string_view from) {
  // The source as it stands before the first byte is read; the same after the copy means that no
  // write came between (nor a file put in its place).
  CopySource source{std::string(from), HostPath(from), {}};
  FileInfo before;
  if (int error = source.host.empty() ? ENOENT : fs_.Stat(source.host, &before)) {
    FailOpen(from, source.host, error);
  }
  source.identity = IdentityOf(before);
  return source;
}

FileIdentity Files::CheckCopy(const CopySource& source, PendingFile& copy, std::string_view to) {
  FileIdentity identity = source.identity;
  FileInfo after;
  bool changed = fs_.Stat(source.host, &after) != 0 ||
                 !SameFileAndTimes(identity, IdentityOf(after)) || copy.size() != identity.size;
  // Where the times cannot show a write, the content tells.
  if (!changed && identity.by_content) {
    identity.checksum = copy.checksum();
    changed = FileChecksum(*this, source.host, identity.checksum_form) != identity.checksum;
  }
  if (changed) {
    std::string target = copy.name();
    copy.Discard();
    throw FileChanged(kErrorDiskWrite, Describe(source.name, source.host) +
                                           " changed while it was copied to " + target + "; " +
                                           std::string(to) + " was left as it was");
  }
  return identity;
}

FileIdentity Files::CopyChecked(std::string_view from, std::string_view to, Durability durability) {
  const CopySource source = WatchCopySource(from);
  std::string opened_host;
  std::unique_ptr<ReadableFile> in = OpenFile(from, FileSystem::Access::kRead, &opened_host);
  std::unique_ptr<PendingFile> out = CreatePending(to, from);
  // The copy's checksum tells only where the times cannot.
  if (!source.identity.by_content) out->ForgoChecksum();
  auto block = std::make_unique_for_overwrite<char[]>(kBlockSize);
  for (;;) {
    int error = 0;
    int64_t n = in->Read(block.get(), kBlockSize, &error);
    if (n < 0) FailRead(Describe(from, source.host), error);
    if (n == 0) break;
    out->Write(std::string_view(block.get(), static_cast<size_t>(n)));
  }
  if (int error = in->Close()) FailRead(Describe(from, source.host), error);
  in.reset();

  const FileIdentity identity = CheckCopy(source, *out, to);
  out->Commit(durability);
  return identity;
}

bool Files::IsUnchanged(const std::string& path, const FileIdentity& identity) {
  if (identity.by_content) {
    FileInfo info;
    int error = fs_.Stat(path, &info);
    if (error == ENOENT) return false;
    if (error != 0) FailOpen(path, path, error);
    if (FileChecksum(*this, path, identity.checksum_form) != identity.checksum) return false;
  }
  // Looked at last, closest to what the caller does next.
  FileInfo now;
  return fs_.Stat(path, &now) == 0 && SameFileAndTimes(identity, IdentityOf(now));
}

void Files::DeferSync(std::string path, std::string name, std::unique_ptr<WritableFile> file) {
  // An older file of the same path was replaced by this one: nothing relies on it any more.
  std::erase_if(deferred_, [&](const DeferredFile& older) { return older.path == path; });
  deferred_.push_back(DeferredFile{std::move(path), std::move(name), std::move(file)});
}

std::vector<std::string> Files::SyncDeferredFiles() {
  std::vector<DeferredFile> files = std::move(deferred_);
  deferred_.clear();
  std::vector<std::string> folders;
  for (DeferredFile& deferred : files) {
    if (int error = deferred.file->Sync()) FailWrite(deferred.name, error);
    if (int error = deferred.file->Close()) FailWrite(deferred.name, error);
    std::string folder = DirectoryOf(deferred.path);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  }
  return folders;
}

std::string Files::FolderOf(const std::string& path) { return DirectoryOf(path); }

bool Files::IsTemporaryName(std::string_view name) {
  constexpr std::string_view kSuffix = ".qxtmp";
  if (!name.ends_with(kSuffix)) return false;
  name.remove_suffix(kSuffix.size());
  // "<target>.<process>-<number>": digits, a dash, digits, after the target's name and a dot.
  size_t dash = name.find_last_of('-');
  if (dash == std::string_view::npos || dash + 1 == name.size()) return false;
  if (name.find_first_not_of("0123456789", dash + 1) != std::string_view::npos) return false;
  size_t dot = name.find_last_of('.', dash);
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == dash) return false;
  return name.substr(dot + 1, dash - dot - 1).find_first_not_of("0123456789") ==
         std::string_view::npos;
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
    WriteOut(bytes);
  } else {
    if (buffer_.capacity() < kBlockSize) buffer_.reserve(kBlockSize);
    buffer_.append(bytes);
  }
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
  if (int error = file_->Write(bytes.data(), bytes.size())) FailWrite(error);
  flushed_ += static_cast<int64_t>(bytes.size());
  if (flushed_ - write_back_from_ >= kWriteBackStretch) {
    file_->StartWriteBack(write_back_from_, flushed_ - write_back_from_);
    write_back_from_ = flushed_;
  }
}

void PendingFile::Flush() {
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
    const int64_t last = std::min<int64_t>((end + 7) / 8 * 8, written_);
    const std::string old_words = ReadAt(first, static_cast<size_t>(last - first));
    std::string new_words = old_words;
    new_words.replace(static_cast<size_t>(offset - first), bytes.size(), bytes);
    checksum_.Replace(static_cast<uint64_t>(first), old_words, new_words);
  }
  if (int error = file_->WriteAt(bytes.data(), bytes.size(), offset)) FailWrite(error);
  written_ = std::max<int64_t>(written_, end);
  synced_ = false;
}

uint64_t PendingFile::checksum() {
  Flush();
  if (checksum_stale_ || !keep_checksum_) return FileChecksum(files_, temp_);
  return checksum_.Value();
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
  std::string().swap(buffer_);  // nothing more is written: the buffer's memory goes
  if (error != 0) FailWrite(error);
  finished_ = true;
}

void PendingFile::CloseUnsynced() {
  if (finished_) return;
  Flush();
  int error = file_->Close();
  file_.reset();
  std::string().swap(buffer_);
  if (error != 0) FailWrite(error);
  finished_ = true;
}

void PendingFile::Commit(Durability durability) {
  if (durability == Durability::kNow) {
    Finish();
  } else {
    Flush();
  }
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
  if (durability == Durability::kDeferred) {
    finished_ = true;
    files_.DeferSync(target_, name_, std::move(file_));
    return;
  }
  if (int error = files_.fs().SyncDirectory(DirectoryOf(target_))) Files::FailWrite(name_, error);
}

int PendingFile::Discard() {
  if (committed_) return 0;
  file_.reset();
  int error = files_.fs().Remove(temp_);
  ReleaseTempFile(temp_slot_);
  temp_slot_ = -1;
  committed_ = true;  // nothing is left to do
  return error == ENOENT ? 0 : error;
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
