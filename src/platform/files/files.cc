#include "platform/files/files.h"

#include <unistd.h>

#include <cerrno>

#include "platform/cp437.h"
#include "platform/files/checksum.h"
#include "platform/files/file_errors.h"
#include "platform/files/host_paths.h"
#include "platform/run_error.h"

namespace quorax {

namespace {

constexpr int kMaxTempNameTries = 1000;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Writing

Files::WriteTarget Files::FindWriteTarget(std::string_view name) {
  WriteTarget target;
  target.host = HostPath(name);
  if (target.host.empty()) host_.FailCreate(name, target.host, ENOENT);
  // Through a link the file it ends at is replaced, so that the link stays a link.
  int error = 0;
  target.path = host_.FinalTarget(target.host, &error);
  if (error != 0) host_.FailCreate(name, target.host, error);
  target.name = DescribeLink(name, target.host, target.path);
  error = fs_.Stat(target.path, &target.info);
  target.exists = error == 0;
  if (!target.exists && target.path != target.host && (error == ENOENT || error == ENOTDIR)) {
    FailDanglingLink(name, target.host, target.path);
  }
  if (target.exists) {
    if (target.info.is_directory) host_.FailCreate(name, target.host, EISDIR);
    host_.RefuseSpecialFile(name, target.host);
    if (int refused = fs_.CheckWritable(target.path)) host_.FailCreate(name, target.host, refused);
  }
  return target;
}

void Files::CheckCanCreate(std::string_view name) {
  WriteTarget target = FindWriteTarget(name);
  const std::string folder = FolderOf(target.path);
  FileInfo info;
  int error = fs_.Stat(folder, &info);
  if (error == 0 && !info.is_directory) error = ENOTDIR;
  if (error == ENOENT || error == ENOTDIR) {
    throw RunError(kErrorPathNotFound, target.name + ": path not found: the folder " +
                                           ShownHostName(folder) +
                                           (error == ENOENT ? " does not exist" : " is no folder"));
  }
  if (error == 0) error = fs_.CheckFolderWritable(folder);
  if (error != 0) {
    throw RunError(kErrorAccessDenied, target.name + ": access denied: no file may be made in " +
                                           ShownHostName(folder) + " (" + ErrorText(error) + ")");
  }
}

std::unique_ptr<PendingFile> Files::CreatePending(std::string_view name, std::string_view source) {
  WriteTarget target = FindWriteTarget(name);
  const std::string folder = FolderOf(target.path);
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
  if (error != 0) host_.FailCreate(name, target.host, error);
  bool give_owner = have_like && geteuid() == 0;
  return std::make_unique<PendingFile>(host_, target.name, target.path, temp, std::move(file),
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
    host_.FailOpen(from, source.host, error);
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
    changed = FileChecksum(host_, source.host, identity.checksum_form) != identity.checksum;
  }
  if (changed) {
    std::string target = copy.name();
    copy.Discard();
    throw FileChanged(kErrorDiskWrite, DescribeFile(source.name, source.host) +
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
  auto block = std::make_unique_for_overwrite<char[]>(kFileBlockSize);
  for (;;) {
    int error = 0;
    int64_t n = in->Read(block.get(), kFileBlockSize, &error);
    if (n < 0) FailRead(DescribeFile(from, source.host), error);
    if (n == 0) break;
    out->Write(std::string_view(block.get(), static_cast<size_t>(n)));
  }
  if (int error = in->Close()) FailRead(DescribeFile(from, source.host), error);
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
    if (error != 0) host_.FailOpen(path, path, error);
    if (FileChecksum(host_, path, identity.checksum_form) != identity.checksum) return false;
  }
  // Looked at last, closest to what the caller does next.
  FileInfo now;
  return fs_.Stat(path, &now) == 0 && SameFileAndTimes(identity, IdentityOf(now));
}

int Files::StatName(std::string_view name, FileInfo* info) const {
  return fs_.Stat(HostPath(name), info);
}

}  // namespace quorax
