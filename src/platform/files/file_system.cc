#include "platform/files/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <string>

namespace quorax {
namespace {

int Errno() { return errno != 0 ? errno : EIO; }

// Reads up to `size` bytes at `offset` of `fd`: the count read, or -1 with `*error` set.
int64_t ReadAtOffset(int fd, void* buffer, size_t size, int64_t offset, int* error) {
  for (;;) {
    ssize_t n = pread(fd, buffer, size, offset);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    *error = Errno();
    return -1;
  }
}

// Where WriteAll writes: after what was written so far, not at an offset.
constexpr int64_t kAtTheEnd = -1;

// Writes all `size` bytes at `offset` of `fd`, or at its end (kAtTheEnd): 0, or the errno of the
// failure (ENOSPC for a write that took nothing).
int WriteAll(int fd, const void* data, size_t size, int64_t offset) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = offset == kAtTheEnd ? write(fd, p, size) : pwrite(fd, p, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Errno();
    }
    if (n == 0) return ENOSPC;
    p += n;
    size -= static_cast<size_t>(n);
    if (offset != kAtTheEnd) offset += n;
  }
  return 0;
}

// Closes `*fd`, which no longer names the file: 0, or the errno of the failure.
int CloseDescriptor(int* fd) {
  const int closing = *fd;
  *fd = -1;
  return close(closing) == 0 ? 0 : Errno();
}

// The magic number of FUSE file systems (fuse, fuseblk), as statfs gives it.
constexpr uint32_t kFuseType = 0x65735546;

// The magic number of a file system, in the 32 bits it has (f_type is wider on some hosts).
uint32_t FileSystemType(const struct statfs& info) {
  return static_cast<uint32_t>(static_cast<uint64_t>(info.f_type) & 0xFFFFFFFF);
}

// Whether positioned reads and writes of `fd` go through a handle of their own. fusefat (the
// FUSE driver of FAT) keeps a position for each open handle and moves it wrongly when a read or
// write lies before it: the bytes are read from, or written to, the wrong place. A handle opened
// afresh for the operation stands at the file's start, from which every place lies ahead.
bool NeedsFreshHandles(int fd) {
  struct statfs info;
  return fstatfs(fd, &info) == 0 && FileSystemType(info) == kFuseType;
}

// A descriptor of the open file `fd` of its own, for reading or writing (-1 when none can be
// opened: then `fd` itself serves).
int FreshHandle(int fd, int flags) {
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  return open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY);
}

int64_t ReadAtFresh(int fd, bool fresh, void* buffer, size_t size, int64_t offset, int* error) {
  const int handle = fresh ? FreshHandle(fd, O_RDONLY) : -1;
  if (handle < 0) return ReadAtOffset(fd, buffer, size, offset, error);
  const int64_t n = ReadAtOffset(handle, buffer, size, offset, error);
  close(handle);
  return n;
}

int WriteAtFresh(int fd, bool fresh, const void* data, size_t size, int64_t offset) {
  const int handle = fresh ? FreshHandle(fd, O_WRONLY) : -1;
  if (handle < 0) return WriteAll(fd, data, size, offset);
  const int error = WriteAll(handle, data, size, offset);
  const int closed = close(handle) == 0 ? 0 : Errno();
  return error != 0 ? error : closed;
}

class RealReadableFile : public ReadableFile {
 public:
  explicit RealReadableFile(int fd) : fd_(fd), fresh_handles_(NeedsFreshHandles(fd)) {}
  ~RealReadableFile() override {
    if (fd_ >= 0) close(fd_);
  }

  int64_t Read(void* buffer, size_t size, int* error) override {
    for (;;) {
      ssize_t n = read(fd_, buffer, size);
      if (n >= 0) return n;
      if (errno == EINTR) continue;
      *error = Errno();
      return -1;
    }
  }

  int64_t ReadAt(void* buffer, size_t size, int64_t offset, int* error) override {
    return ReadAtFresh(fd_, fresh_handles_, buffer, size, offset, error);
  }

  int Close() override { return CloseDescriptor(&fd_); }

 private:
  int fd_;
  const bool fresh_handles_;
};

class RealWritableFile : public WritableFile {
 public:
  explicit RealWritableFile(int fd) : fd_(fd), fresh_handles_(NeedsFreshHandles(fd)) {}
  ~RealWritableFile() override {
    if (fd_ >= 0) close(fd_);
  }

  int Write(const void* data, size_t size) override { return WriteAll(fd_, data, size, kAtTheEnd); }

  int WriteAt(const void* data, size_t size, int64_t offset) override {
    return WriteAtFresh(fd_, fresh_handles_, data, size, offset);
  }

  int64_t ReadAt(void* buffer, size_t size, int64_t offset, int* error) override {
    return ReadAtFresh(fd_, fresh_handles_, buffer, size, offset, error);
  }

  int Sync() override { return fsync(fd_) == 0 ? 0 : Errno(); }

  void StartWriteBack(int64_t offset, int64_t size) override {
    // Linux only; elsewhere the sync writes everything.
#ifdef SYNC_FILE_RANGE_WRITE
    sync_file_range(fd_, offset, size, SYNC_FILE_RANGE_WRITE);
#else
    (void)offset;
    (void)size;
#endif
  }

  int Close() override { return CloseDescriptor(&fd_); }

 private:
  int fd_;
  const bool fresh_handles_;
};

int64_t Nanoseconds(const timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// The statfs types of the file systems that keep no Unix modes (the mount decides them for every
// file), whose times are coarse too: FAT (2 s), exFAT (10 ms), NTFS, SMB and CIFS.
constexpr uint32_t kModelessFileSystems[] = {
    0x4D44,      // msdos, vfat
    0x2011BAB0,  // exfat
    0x5346544E,  // ntfs, ntfs3
    0x517B,      // smb
    0xFF534D42,  // cifs
    0xFE534D42,  // smb2
};

// The others whose times are kept too loosely to show every write: FUSE (ntfs-3g, exfat-fuse,
// sshfs), NFS (times of the server, attributes cached by the client) and 9P.
constexpr uint32_t kLooseTimeFileSystems[] = {
    kFuseType,
    0x6969,      // nfs
    0x01021997,  // v9fs
};

template <size_t N>
bool IsOneOf(const struct statfs& info, const uint32_t (&types)[N]) {
  const uint32_t type = FileSystemType(info);
  return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

// Whether the file system of `path` keeps times too coarse, or too loosely, to show every write.
// A file system that cannot be asked counts as one.
bool KeepsCoarseTimes(const std::string& path) {
  struct statfs info;
  if (statfs(path.c_str(), &info) != 0) return true;
  return IsOneOf(info, kModelessFileSystems) || IsOneOf(info, kLooseTimeFileSystems);
}

// Whether a mode change that failed with `error` on the open file `fd` only says that its file
// system keeps no Unix modes: it implements no mode change (ENOSYS, as fusefat; EOPNOTSUPP), or
// refuses one (EPERM) while being FAT, exFAT, NTFS or an SMB share. An EPERM elsewhere is a real
// refusal.
bool KeepsNoModes(int fd, int error) {
  if (error == ENOSYS || error == EOPNOTSUPP) return true;
  if (error != EPERM) return false;
  struct statfs info;
  return fstatfs(fd, &info) == 0 && IsOneOf(info, kModelessFileSystems);
}

}  // namespace

namespace {

FileType TypeOf(mode_t mode) {
  if (S_ISREG(mode)) return FileType::kRegular;
  if (S_ISDIR(mode)) return FileType::kDirectory;
  if (S_ISFIFO(mode)) return FileType::kFifo;
  if (S_ISCHR(mode)) return FileType::kCharacterDevice;
  if (S_ISBLK(mode)) return FileType::kBlockDevice;
  if (S_ISSOCK(mode)) return FileType::kSocket;
  return FileType::kOther;
}

// 0 for a regular file, EISDIR for a folder, kNotARegularFile for anything else.
int RegularFileCheck(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  return S_ISDIR(mode) ? EISDIR : kNotARegularFile;
}

// Opens `path` with `flags` only when it is a regular file, and never blocks: a FIFO or a device
// is refused before it is opened, and once more on what was opened, in case the path was
// replaced in between. Returns the descriptor, or -1 with `*error` set.
int OpenRegularFile(const std::string& path, int flags, int* error) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (int refused = RegularFileCheck(st.st_mode)) {
      *error = refused;
      return -1;
    }
  }
  int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = Errno();
    return -1;
  }
  int refused = fstat(fd, &st) == 0 ? RegularFileCheck(st.st_mode) : Errno();
  // Reads and writes of the regular file may wait for the disk as usual.
  if (refused == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) refused = Errno();
  if (refused != 0) {
    close(fd);
    *error = refused;
    return -1;
  }
  return fd;
}

}  // namespace

int RealFileSystem::Open(const std::string& path, Access access,
                         std::unique_ptr<ReadableFile>* file) {
  int error = 0;
  int fd = OpenRegularFile(path, access == Access::kReadWrite ? O_RDWR : O_RDONLY, &error);
  if (fd < 0) return error;
  *file = std::make_unique<RealReadableFile>(fd);
  return 0;
}

int RealFileSystem::CreateNew(const std::string& path, mode_t mode,
                              std::unique_ptr<WritableFile>* file) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return Errno();
  if (mode != 0 && fchmod(fd, mode) != 0) {
    // A file system without modes gives the file the mode of its mount, whatever is asked.
    if (int error = Errno(); !KeepsNoModes(fd, error)) {
      close(fd);
      unlink(path.c_str());
      return error;
    }
  }
  *file = std::make_unique<RealWritableFile>(fd);
  return 0;
}

int RealFileSystem::OpenInPlace(const std::string& path, std::unique_ptr<WritableFile>* file) {
  int error = 0;
  int fd = OpenRegularFile(path, O_RDWR, &error);
  if (fd < 0) return error;
  *file = std::make_unique<RealWritableFile>(fd);
  return 0;
}

int RealFileSystem::CheckWritable(const std::string& path) {
  int error = 0;
  int fd = OpenRegularFile(path, O_WRONLY, &error);
  if (fd < 0) return error;
  close(fd);
  return 0;
}

int RealFileSystem::CheckFolderWritable(const std::string& directory) {
  // The effective ids decide, as they do when a file is created there.
  return faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : Errno();
}

int RealFileSystem::Stat(const std::string& path, FileInfo* info) {
  // The clock that stamps the files' times, read first: a time from its current tick may be given
  // again to a write that comes after this look-up.
  timespec tick{};
  clock_gettime(CLOCK_REALTIME_COARSE, &tick);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return Errno();
  info->is_directory = S_ISDIR(st.st_mode);
  info->type = TypeOf(st.st_mode);
  info->size = st.st_size;
  info->mode = st.st_mode & 07777;
  info->uid = st.st_uid;
  info->gid = st.st_gid;
  info->device = st.st_dev;
  info->inode = st.st_ino;
  info->modified_ns = Nanoseconds(st.st_mtim);
  info->changed_ns = Nanoseconds(st.st_ctim);
  info->coarse_times = false;
  if (S_ISREG(st.st_mode)) {
    info->coarse_times = (st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0) ||
                         std::max(info->modified_ns, info->changed_ns) >= Nanoseconds(tick) ||
                         KeepsCoarseTimes(path);
  }
  return 0;
}

int RealFileSystem::ReadLink(const std::string& path, std::string* target) {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return Errno();
    if (static_cast<size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<size_t>(n));
      *target = std::move(buffer);
      return 0;
    }
    buffer.resize(buffer.size() * 2);  // the target may have been cut: read it again
  }
}

int RealFileSystem::Chown(const std::string& path, uid_t uid, gid_t gid) {
  return chown(path.c_str(), uid, gid) == 0 ? 0 : Errno();
}

int RealFileSystem::Rename(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : Errno();
}

int RealFileSystem::Remove(const std::string& path) {
  return unlink(path.c_str()) == 0 ? 0 : Errno();
}

int RealFileSystem::SyncDirectory(const std::string& directory) {
  int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Errno();
  int result = fsync(fd) == 0 ? 0 : Errno();
  close(fd);
  // Some file systems cannot sync a folder; the rename is done all the same.
  if (result == EINVAL || result == EROFS) result = 0;
  return result;
}

int RealFileSystem::ListDirectory(const std::string& directory, std::vector<std::string>* names) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return Errno();
  names->clear();
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names->push_back(name);
  }
  closedir(dir);
  return 0;
}

}  // namespace quorax
