// Files open for reading through the file layer: in order and at any position (FileReader), or
// record by record in large blocks (RecordReader). A failure stops with runtime error 100 naming
// the file.
#ifndef QUORAX_PLATFORM_FILES_FILE_READER_H_
#define QUORAX_PLATFORM_FILES_FILE_READER_H_

#include <cstdint>
#include <memory>
#include <string>

#include "platform/files/file_system.h"

namespace quorax {

class PendingFile;

// Files are read and written in blocks of this size: large enough that a system call costs little
// per byte, small enough to stay in the processor's cache.
inline constexpr size_t kFileBlockSize = 256 * 1024;

class FileReader {
 public:
  // `name`: the file as reports name it; `host`: its host path.
  FileReader(std::string name, std::string host, std::unique_ptr<ReadableFile> file);
  ~FileReader();

  // Reads up to `size` bytes from where the last Read ended; 0 at the end of the file.
  size_t Read(char* buffer, size_t size);
  // Reads exactly `size` bytes at `offset`, leaving the position of Read alone; a file that ends
  // before them stops with runtime error 100.
  void ReadExactlyAt(void* buffer, size_t size, int64_t offset);
  void Close();

  const std::string& host() const { return host_; }

 private:
  std::string name_;
  std::string host_;
  std::unique_ptr<ReadableFile> file_;
};

// Reads a file of fixed-size records in order, in large blocks.
class RecordReader {
 public:
  RecordReader(std::string name, std::unique_ptr<ReadableFile> file, size_t record_size);
  ~RecordReader();

  // Reads the next record into `record` (record_size bytes); false at the end of the file.
  // A file that ends inside a record, or a read that fails, stops with runtime error 100.
  bool Next(uint8_t* record);
  void Close();
  // Has every block read from now on appended to `copy` as well, as it is read: the file is
  // copied on the way, without a read of its own.
  void CopyTo(PendingFile* copy) { copy_ = copy; }

 private:
  bool Fill();

  std::string name_;
  std::unique_ptr<ReadableFile> file_;
  size_t record_size_;
  PendingFile* copy_ = nullptr;
  std::string buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool at_end_ = false;
};

}  // namespace quorax

#endif  // QUORAX_PLATFORM_FILES_FILE_READER_H_
