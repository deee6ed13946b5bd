// The host file system behind one small interface, so that tests can make any operation fail
// (platform/faulty_file_system.h).
#ifndef QUORAX_PLATFORM_FILES_FILE_SYSTEM_H_
#define QUORAX_PLATFORM_FILES_FILE_SYSTEM_H_

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorax {

// Every operation returns 0 or the errno of its failure; a read or write returns the errno of a
// failure through `error`.
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Reads up to `size` bytes; returns the count read (0 at the end), or -1 with `*error` set.
  virtual int64_t Read(void* buffer, size_t size, int* error) = 0;
  // Reads up to `size` bytes at `offset`, leaving the position of Read alone; returns the count
  // read (0 past the end), or -1 with `*error` set.
  virtual int64_t ReadAt(void* buffer, size_t size, int64_t offset, int* error) = 0;
  virtual int Close() = 0;
};

class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // Writes all `size` bytes at the end of what was written so far, or fails.
  virtual int Write(const void* data, size_t size) = 0;
  // Writes all `size` bytes at `offset`, leaving the write position of Write alone.
  virtual int WriteAt(const void* data, size_t size, int64_t offset) = 0;
  // Reads up to `size` bytes at `offset` of what was written; returns the count or -1 with
  // `*error` set.
  virtual int64_t ReadAt(void* buffer, size_t size, int64_t offset, int* error) = 0;
  virtual int Sync() = 0;
  // Has the disk start writing the `size` bytes at `offset`, without waiting for them: a hint
  // that makes the later Sync shorter. Nothing is reported; Sync reports any failure.
  virtual void StartWriteBack(int64_t /*offset*/, int64_t /*size*/) {}
  virtual int Close() = 0;
};

// What a path names, once symbolic links are followed.
enum class FileType {
  kRegular,
  kDirectory,
  kFifo,
  kCharacterDevice,
  kBlockDevice,
  kSocket,
  kOther
};

struct FileInfo {
  bool is_directory = false;
  FileType type = FileType::kRegular;
  int64_t size = 0;
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  // Which file it is, and when its content and its status last changed (nanoseconds since the
  // epoch): a write into the file changes both times.
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t modified_ns = 0;
  int64_t changed_ns = 0;
  // The times may not change on the next write: the file system keeps coarse times (FAT, exFAT,
  // NTFS, network and FUSE file systems, or times without nanoseconds), or the file was changed
  // within the current tick of the clock that stamps them.
  bool coarse_times = false;
};

// What Open and CheckWritable return for a path that is neither a regular file nor a folder (a
// FIFO, a device, a socket): such a file is never read or written, as a FIFO would block and a
// device would never end.
inline constexpr int kNotARegularFile = -1;

class FileSystem {
 public:
  enum class Access { kRead, kReadWrite };

  virtual ~FileSystem() = default;
  // Opens an existing regular file, without blocking (a folder fails with EISDIR, anything else
  // that is no regular file with kNotARegularFile).
  virtual int Open(const std::string& path, Access access, std::unique_ptr<ReadableFile>* file) = 0;
  // Creates a new file that must not exist yet, open for reading and writing, with the given
  // permission bits (0: the default 0666 less the umask). On a file system that keeps no modes
  // (FAT and the like) the file has the mode of the mount.
  virtual int CreateNew(const std::string& path, mode_t mode,
                        std::unique_ptr<WritableFile>* file) = 0;
  // Opens an existing regular file for reading and writing in place, through the positioned
  // reads and writes of WritableFile; refuses anything else as Open does.
  virtual int OpenInPlace(const std::string& path, std::unique_ptr<WritableFile>* file) = 0;
  // Opens an existing file for writing, without changing it, to learn whether it may be replaced.
  virtual int CheckWritable(const std::string& path) = 0;
  // Whether new files may be made in `directory` by this process (EACCES, EROFS, ... when not),
  // learnt without making anything.
  virtual int CheckFolderWritable(const std::string& directory) = 0;
  // Follows links.
  virtual int Stat(const std::string& path, FileInfo* info) = 0;
  // The target of a symbolic link as it is stored; EINVAL when `path` is no link.
  virtual int ReadLink(const std::string& path, std::string* target) = 0;
  // Gives a new file the owner of the file it replaces (only possible for root; failure is fine).
  virtual int Chown(const std::string& path, uid_t uid, gid_t gid) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Remove(const std::string& path) = 0;
  virtual int SyncDirectory(const std::string& directory) = 0;
  virtual int ListDirectory(const std::string& directory, std::vector<std::string>* names) = 0;
};

// The file system of the host.
class RealFileSystem : public FileSystem {
 public:
  int Open(const std::string& path, Access access, std::unique_ptr<ReadableFile>* file) override;
  int CreateNew(const std::string& path, mode_t mode, std::unique_ptr<WritableFile>* file) override;
  int OpenInPlace(const std::string& path, std::unique_ptr<WritableFile>* file) override;
  int CheckWritable(const std::string& path) override;
  int CheckFolderWritable(const std::string& directory) override;
  int Stat(const std::string& path, FileInfo* info) override;
  int ReadLink(const std::string& path, std::string* target) override;
  int Chown(const std::string& path, uid_t uid, gid_t gid) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  int SyncDirectory(const std::string& directory) override;
  int ListDirectory(const std::string& directory, std::vector<std::string>* names) override;
};

}  // namespace quorax

#endif  // QUORAX_PLATFORM_FILES_FILE_SYSTEM_H_
