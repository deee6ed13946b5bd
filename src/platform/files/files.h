// File access of the programs: DOS names, whole records, and files written anew atomically.
// Files is defined by concern: its names in dos_names.cc, its failures in file_errors.cc, its
// reads in file_reader.cc, its writes in files.cc; the files it opens are PendingFile
// (pending_file.h), FileReader and RecordReader (file_reader.h), InPlaceFile (in_place_file.h).
// Below it, HostFiles (host_files.h) works on the files by their host paths, for the pending
// files and the commit of a run.
#ifndef QUORAX_PLATFORM_FILES_FILES_H_
#define QUORAX_PLATFORM_FILES_FILES_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/files/checksum.h"
#include "platform/files/file_reader.h"
#include "platform/files/file_system.h"
#include "platform/files/host_files.h"
#include "platform/files/in_place_file.h"
#include "platform/files/pending_file.h"
#include "platform/run_error.h"

namespace quorax {

// Which file a path held and how it stood, to tell later whether it was written since: the same
// file (device and inode), the same size, the same times of its last write and status change.
// Where the times may not show a write (FileInfo::coarse_times), the checksum of the content
// decides as well.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified_ns = 0;
  int64_t changed_ns = 0;
  bool by_content = false;
  uint64_t checksum = 0;  // of the content, when by_content
  ChecksumForm checksum_form = ChecksumForm::kWordSum;

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A file that changed while the program worked from it, for example USERS.DAT written by the
// board during a copy: runtime error 101 to whoever does not look for it.
class FileChanged : public RunError {
 public:
  using RunError::RunError;
};

// The programs' file layer. Names are DOS names: a drive letter maps to the host folder named by
// QUORAX_DRIVE_<letter>, backslashes separate folders, and every part of a name matches without
// regard to case. Failures stop the program with a RunError naming the file.
class Files {
 public:
  Files(FileSystem& fs, const Environment& env) : fs_(fs), env_(env) {}

  // The host path of a DOS name. Stops with runtime error 3 when a drive letter has no mapping.
  std::string HostPath(std::string_view name) const;
  // True when the file can be opened for reading and writing; nothing is reported. An open that
  // fails for another reason than the file's absence or its permissions (an I/O error, too many
  // open files) stops with its runtime error, so that a file that is there is never created anew.
  bool FileExists(std::string_view name);
  // Opens the file, reads exactly `size` bytes from its start and closes it; a shorter file stops
  // with runtime error 100.
  std::string ReadRecord(std::string_view name, size_t size, FileSystem::Access access);
  // Opens the file, reads up to `limit` bytes from its start (all of a shorter file) and closes it.
  std::string ReadPrefix(std::string_view name, size_t limit, FileSystem::Access access);
  // Reads the whole file.
  std::string ReadAll(std::string_view name, FileSystem::Access access);
  // The size of the file in bytes. It is opened for reading first, so that a file that cannot be
  // read stops with the runtime error of its open.
  int64_t FileSize(std::string_view name);
  // Opens an existing file to change bytes of it in place; nullptr when there is no such file.
  // Any other failure stops with the runtime error of a failed open.
  std::unique_ptr<InPlaceFile> OpenInPlace(std::string_view name);
  // Opens a file of `record_size`-byte records for reading in order.
  std::unique_ptr<RecordReader> OpenRecords(std::string_view name, size_t record_size,
                                            FileSystem::Access access);
  // Opens a file for reading in order and at any position; its failures name it as `name` is
  // written. A file that cannot be opened stops with the runtime error of its open.
  std::unique_ptr<FileReader> OpenReader(std::string_view name, FileSystem::Access access);
  // Starts writing `name` anew. A target that exists but may not be written (read-only, a
  // folder, a FIFO or a device) stops with runtime error 5 before anything is written. Through a
  // symbolic link the link's final target is written, and a link to nothing stops with runtime
  // error 2. A new file takes its mode and owner from `source` (the file it is a copy of) when
  // one is named and there.
  std::unique_ptr<PendingFile> CreatePending(std::string_view name, std::string_view source = {});
  // Stops with the runtime error that writing `name` anew would meet before its first byte: what
  // CreatePending refuses, a folder that is missing (runtime error 3) or in which this process may
  // make no file (runtime error 5). Nothing is made or changed.
  void CheckCanCreate(std::string_view name);
  // Stops with runtime error 5, naming what it is, when `name` is a FIFO, a device or a socket
  // (after links are followed): such a file is never read or written.
  void RefuseSpecialFile(std::string_view name) const;
  // Writes `bytes` as the whole new content of `name`, replacing it atomically.
  void WriteNew(std::string_view name, std::string_view bytes);
  // Copies `from` to `to` (replacing `to` atomically) and checks that the copy is whole: every
  // write succeeded (runtime error 101 otherwise), and `from` is the same file of the same size
  // and times after the copy as before, and as many bytes were read as it holds (FileChanged
  // otherwise). Where the times cannot show a write, `from` is read once more for its checksum.
  // On failure `to` stays as it was. Returns the identity of `from` whose bytes the copy holds,
  // with their checksum where the times cannot be trusted.
  FileIdentity CopyChecked(std::string_view from, std::string_view to,
                           Durability durability = Durability::kNow);
  // The two ends of the check of CopyChecked, for a copy made on the way by a reader of its own
  // (RecordReader::CopyTo). WatchCopySource takes the identity of `from` before its first byte is
  // read (a file that is not there stops with the runtime error of its open); CheckCopy, once
  // everything read went into `copy` (the new `to`), checks that `copy` holds the whole of the
  // source as it still stands, as CopyChecked does, and returns its identity. A copy that is not
  // whole is removed, and FileChanged is thrown.
  struct CopySource {
    std::string name;  // as given
    std::string host;
    FileIdentity identity;
  };
  CopySource WatchCopySource(std::string_view from);
  FileIdentity CheckCopy(const CopySource& source, PendingFile& copy, std::string_view to);
  // True when the host path `path` is still the file `identity` describes, unchanged (its content
  // is read for the checksum when the identity asks for it). False when it is missing.
  bool IsUnchanged(const std::string& path, const FileIdentity& identity);

  // Looks up what is at the DOS name `name`, links followed: 0, or the errno of the failure
  // (ENOENT when nothing is there). HostFiles::Stat looks up a host path.
  int StatName(std::string_view name, FileInfo* info) const;

  const Environment& env() const { return env_; }
  // The files by their host paths, on the same file system.
  HostFiles& host() { return host_; }
  const HostFiles& host() const { return host_; }

  // "NAME", or "NAME (host file PATH)" when the host path says more.
  std::string DisplayName(std::string_view name) const;

 private:
  // The scratch file is made on the file system itself.
  friend class ScratchFile;

  // Where a file written anew goes.
  struct WriteTarget {
    std::string host;  // the host path of the name
    std::string path;  // the file replaced: `host`, or the final target of the link `host` is
    std::string name;  // the name as reports give it
    bool exists = false;
    FileInfo info;  // of `path`, when it exists
  };

  std::unique_ptr<ReadableFile> OpenFile(std::string_view name, FileSystem::Access access,
                                         std::string* host);
  // Stops with runtime error 3 for `name` when `value`, the value of the variable `variable` that
  // maps its drive `drive`, is no folder: a folder that is not there, a file, or a name with
  // blanks around it. The message names the variable and its value.
  void CheckDriveFolder(std::string_view name, char drive, const std::string& variable,
                        const std::string& value) const;
  // Finds the entry `part` of `folder`, as written or without regard to case.
  bool FindEntry(const std::string& folder, const std::string& part, std::string* found) const;
  WriteTarget FindWriteTarget(std::string_view name);

  FileSystem& fs_;
  const Environment& env_;
  HostFiles host_{fs_};
  int temp_counter_ = 0;
};

}  // namespace quorax

#endif  // QUORAX_PLATFORM_FILES_FILES_H_
