// An existing file changed in place, a few bytes at a time, through the file layer: a read that
// fails stops with runtime error 100, a write or a close with 101, naming the file.
#ifndef QUORAX_PLATFORM_FILES_IN_PLACE_FILE_H_
#define QUORAX_PLATFORM_FILES_IN_PLACE_FILE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"

namespace quorax {

// Reads up to `size` bytes at `offset` of a file open for writing into `*bytes` (fewer at the end
// of the file): 0, or the errno of a read that failed.
int ReadWrittenAt(WritableFile& file, int64_t offset, size_t size, std::string* bytes);

class InPlaceFile {
 public:
  InPlaceFile(std::string name, std::unique_ptr<WritableFile> file);
  ~InPlaceFile();

  // Reads up to `size` bytes at `offset`: fewer at the end of the file.
  std::string ReadAt(int64_t offset, size_t size);
  // Writes `bytes` at `offset`.
  void WriteAt(std::string_view bytes, int64_t offset);
  void Close();

 private:
  std::string name_;
  std::unique_ptr<WritableFile> file_;
};

}  // namespace quorax

#endif  // QUORAX_PLATFORM_FILES_IN_PLACE_FILE_H_
