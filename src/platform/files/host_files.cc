/*
 * Carries out file operations on host paths through the FileSystem it is given, and turns the
 * errno that comes back either into a runtime error naming the file or into a plain result for a
 * caller that decides for itself. It also keeps files that were put in place before their sync:
 * DeferSync collects them still open, and SyncDeferredFiles syncs and closes them. That second
 * step leaves their folders unsynced and returns them, so the caller has to finish the job.
 */
#include "platform/files/host_files.h"

#include <algorithm>
#include <cerrno>

#include "platform/files/file_errors.h"
#include "platform/files/host_paths.h"

namespace quorax {

namespace {

// As many links as the system itself follows in one name.
constexpr int kMaxLinks = 40;

}  // namespace

int HostFiles::Stat(const std::string& path, FileInfo* info) const { return fs_.Stat(path, info); }

FileInfo HostFiles::InfoOf(const std::string& path) const {
  FileInfo info;
  if (int error = fs_.Stat(path, &info)) FailOpen(path, path, error);
  return info;
}

std::unique_ptr<FileReader> HostFiles::OpenReader(const std::string& path) {
  std::unique_ptr<ReadableFile> file;
  if (int error = fs_.Open(path, FileSystem::Access::kRead, &file)) FailOpen(path, path, error);
  return std::make_unique<FileReader>(path, path, std::move(file));
}

void HostFiles::Rename(const std::string& from, const std::string& to, std::string_view name) {
  if (int error = fs_.Rename(from, to)) FailRename(name, error);
}

int HostFiles::TryRename(const std::string& from, const std::string& to) {
  return fs_.Rename(from, to);
}

void HostFiles::GiveOwner(const std::string& path, uid_t uid, gid_t gid) {
  fs_.Chown(path, uid, gid);
}

int HostFiles::TryRemove(const std::string& path) { return fs_.Remove(path); }

void HostFiles::Remove(const std::string& path, std::string_view name) {
  int error = fs_.Remove(path);
  if (error != 0 && error != ENOENT) FailWrite(name, error);
}

void HostFiles::SyncFolder(const std::string& path, std::string_view name) {
  if (int error = fs_.SyncDirectory(path)) FailWrite(name, error);
}

bool HostFiles::TrySyncFolder(const std::string& path) { return fs_.SyncDirectory(path) == 0; }

std::optional<std::vector<std::string>> HostFiles::ListFolder(const std::string& path) {
  std::vector<std::string> names;
  if (fs_.ListDirectory(path, &names) != 0) return std::nullopt;
  return names;
}

void HostFiles::DeferSync(std::string path, std::string name, std::unique_ptr<WritableFile> file) {
  // An older file of the same path was replaced by this one: nothing relies on it any more.
  std::erase_if(deferred_, [&](const DeferredFile& older) { return older.path == path; });
  // The comparison above still needs path, so it is moved from only here.
  deferred_.push_back(DeferredFile{std::move(path), std::move(name), std::move(file)});
}

std::vector<std::string> HostFiles::SyncDeferredFiles() {
  // The list is emptied before the first sync, so a call made after a failure does not start on
  // the same files again.
  std::vector<DeferredFile> files = std::move(deferred_);
  deferred_.clear();
  std::vector<std::string> folders;
  for (DeferredFile& deferred : files) {
    if (int error = deferred.file->Sync()) FailWrite(deferred.name, error);
    if (int error = deferred.file->Close()) FailWrite(deferred.name, error);
    std::string folder = FolderOf(deferred.path);
    // Files of one folder give it once, in the order first met: /a/x, /a/y and /b/z return /a and
    // /b.
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  }
  return folders;
}

// Follows links in the last part of the path only. A link to nothing is no error here: the missing
// path it names is returned with *error at 0. On a real error the result is the link where the
// walk stopped.
std::string HostFiles::FinalTarget(const std::string& host, int* error) const {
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
    // links counts those already followed, so 40 links in a row still resolve and meeting a 41st
    // gives ELOOP.
    if (links == kMaxLinks) {
      *error = ELOOP;
      return path;
    }
    path = LinkTargetPath(path, target);
  }
}

bool HostFiles::IsTemporaryName(std::string_view name) {
  constexpr std::string_view kSuffix = ".qxtmp";
  if (!name.ends_with(kSuffix)) return false;
  name.remove_suffix(kSuffix.size());
  // "<target>.<process>-<number>": digits, a dash, digits, after the target's name and a dot.
  size_t dash = name.find_last_of('-');
  if (dash == std::string_view::npos || dash + 1 == name.size()) return false;
  if (name.find_first_not_of("0123456789", dash + 1) != std::string_view::npos) return false;
  // The search runs back from the dash, so dots and dashes in the target's own name do no harm:
  // A-1.DAT.123-4.qxtmp gives 123 as the process and 4 as the number. A dot at position 0 would
  // leave no target name.
  size_t dot = name.find_last_of('.', dash);
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == dash) return false;
  return name.substr(dot + 1, dash - dot - 1).find_first_not_of("0123456789") ==
         std::string_view::npos;
}

}  // namespace quorax
