// The files themselves, by their host paths: what puts a file written anew in place and what the
// commit of a run does with its files on the disk. Files (files.h) is the file layer by DOS
// names; this is the narrow part of it that the pending files and the commit work through.
#ifndef QUORAX_PLATFORM_FILES_HOST_FILES_H_
#define QUORAX_PLATFORM_FILES_HOST_FILES_H_

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_reader.h"
#include "platform/files/file_system.h"

namespace quorax {

// Host paths are the paths Files::HostPath gives and the paths made from them. Failures are
// reported under the name given, or the path.
class HostFiles {
 public:
  explicit HostFiles(FileSystem& fs) : fs_(fs) {}
  HostFiles(const HostFiles&) = delete;
  HostFiles& operator=(const HostFiles&) = delete;

  // Looks up what is at `path`, links followed: 0, or the errno of the failure (ENOENT when
  // nothing is there).
  int Stat(const std::string& path, FileInfo* info) const;
  // What is at `path`; a path that cannot be looked up stops with the runtime error of an open
  // of it that failed.
  FileInfo InfoOf(const std::string& path) const;
  // The path that `host` ends at once its symbolic links are followed (`host` itself when it is
  // no link); `*error` is set when a link cannot be read or the links go round.
  std::string FinalTarget(const std::string& host, int* error) const;
  // For `name` at `host`, which is not there (ENOENT): stops with runtime error 2, naming the
  // target, when it is a link to nothing; otherwise tells whether the folder it would be in is.
  bool MissingFileHasFolder(std::string_view name, const std::string& host) const;
  // Opens the file at `path` for reading; its failures name the path.
  std::unique_ptr<FileReader> OpenReader(const std::string& path);

  // Renames `from` over `to`, putting a file in place: a refusal of the host stops with runtime
  // error 5, any other failure with 101, naming `name`.
  void Rename(const std::string& from, const std::string& to, std::string_view name);
  // The same: 0, or the errno of the failure.
  int TryRename(const std::string& from, const std::string& to);
  // Gives the file at `path` that owner and group, where this process may (root only); a refusal
  // leaves the file as it is.
  void GiveOwner(const std::string& path, uid_t uid, gid_t gid);
  // Removes the file at `path`: 0, or the errno of the failure (ENOENT when it was not there).
  int TryRemove(const std::string& path);
  // Removes the file at `path`, if it is there; a failure stops with runtime error 101 naming
  // `name`.
  void Remove(const std::string& path, std::string_view name);
  // Syncs the folder at `path`, so that the renames and removals in it are on the disk; a failure
  // stops with runtime error 101 naming `name`.
  void SyncFolder(const std::string& path, std::string_view name);
  // The same, telling a failure by false.
  bool TrySyncFolder(const std::string& path);
  // The names in the folder at `path`; nullopt when it cannot be listed.
  std::optional<std::vector<std::string>> ListFolder(const std::string& path);

  // Takes a file put in place unsynced (PendingFile::Commit), replacing an older one of the same
  // path, which the new one replaced.
  void DeferSync(std::string path, std::string name, std::unique_ptr<WritableFile> file);
  // Syncs the files put in place with Durability::kDeferred since the last call, and returns
  // their folders, which the caller syncs (or has synced by what it does next) before anything
  // relies on those files being on the disk. A failure stops with runtime error 101.
  std::vector<std::string> SyncDeferredFiles();

  // Whether `name` is the name of a temporary file of a pending write,
  // "<target>.<process>-<number>.qxtmp".
  static bool IsTemporaryName(std::string_view name);

 private:
  // The file layer reports its failures by host path through these; so does the scratch file.
  friend class Files;
  friend class ScratchFile;

  // Stops with the runtime error for a failed open or creation of `name` at `host`.
  [[noreturn]] void FailOpen(std::string_view name, const std::string& host, int error) const;
  [[noreturn]] void FailCreate(std::string_view name, const std::string& host, int error) const;
  // Stops with runtime error 5, naming what it is, when `host` is a FIFO, a device or a socket.
  void RefuseSpecialFile(std::string_view name, const std::string& host) const;

  // A file put in place whose sync waits for SyncDeferredFiles.
  struct DeferredFile {
    std::string path;
    std::string name;
    std::unique_ptr<WritableFile> file;
  };

  FileSystem& fs_;
  std::vector<DeferredFile> deferred_;
};

}  // namespace quorax

#endif  // QUORAX_PLATFORM_FILES_HOST_FILES_H_
