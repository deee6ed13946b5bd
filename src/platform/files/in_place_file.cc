/*
 * Reads and overwrites parts of an open file at given offsets, turning a failure into a runtime
 * error under the file's name. Close drops the file, so reads and writes must come before it.
 */
#include "platform/files/in_place_file.h"

#include "platform/files/file_errors.h"

namespace quorax {

InPlaceFile::InPlaceFile(std::string name, std::unique_ptr<WritableFile> file)
    : name_(std::move(name)), file_(std::move(file)) {}

InPlaceFile::~InPlaceFile() = default;

int ReadWrittenAt(WritableFile& file, int64_t offset, size_t size, std::string* bytes) {
  bytes->assign(size, '\0');
  size_t got = 0;
  // One read may bring less than was asked for: if 6 of 10 bytes come, the next asks for 4 at
  // offset + 6. Zero bytes means the end of the file.
  while (got < size) {
    int error = 0;
    int64_t n =
        file.ReadAt(bytes->data() + got, size - got, offset + static_cast<int64_t>(got), &error);
    if (n < 0) return error;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes->resize(got);
  return 0;
}

std::string InPlaceFile::ReadAt(int64_t offset, size_t size) {
  std::string bytes;
  if (int error = ReadWrittenAt(*file_, offset, size, &bytes)) FailRead(name_, error);
  return bytes;
}

void InPlaceFile::WriteAt(std::string_view bytes, int64_t offset) {
  if (int error = file_->WriteAt(bytes.data(), bytes.size(), offset)) FailWrite(name_, error);
}

void InPlaceFile::Close() {
  if (!file_) return;
  int error = file_->Close();
  // Dropped before the failure is reported, so a second Close does nothing.
  file_.reset();
  if (error != 0) FailWrite(name_, error);
}

}  // namespace quorax
