/*
 * Opens files by their DOS names and reads them whole, in part or record by record. Most methods
 * go through OpenFile, which resolves the name and throws when the open fails, so the code after
 * it always has an open file. Reads may return fewer bytes than asked, so the loops go on until
 * they have enough or a read returns 0, the end of the file. FileReader and RecordReader own their
 * file and report failures as RunErrors, while FileExists and OpenInPlace tell of a missing file
 * by their result.
 */
#include "platform/files/file_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/file_errors.h"
#include "platform/files/files.h"
#include "platform/files/in_place_file.h"
#include "platform/files/pending_file.h"
#include "platform/run_error.h"

namespace quorax {

FileReader::FileReader(std::string name, std::string host, std::unique_ptr<ReadableFile> file)
    : name_(std::move(name)), host_(std::move(host)), file_(std::move(file)) {}

FileReader::~FileReader() = default;

size_t FileReader::Read(char* buffer, size_t size) {
  int error = 0;
  int64_t n = file_->Read(buffer, size, &error);
  if (n < 0) FailRead(name_, error);
  return static_cast<size_t>(n);
}

void FileReader::ReadExactlyAt(void* buffer, size_t size, int64_t offset) {
  auto* bytes = static_cast<char*>(buffer);
  size_t got = 0;
  while (got < size) {
    int error = 0;
    // Each round asks only for what is still missing. For 128 bytes at offset 256, a first read of
    // 100 is followed by one of 28 at offset 356.
    int64_t n = file_->ReadAt(bytes + got, size - got, offset + static_cast<int64_t>(got), &error);
    if (n < 0) FailRead(name_, error);
    if (n == 0) FailShortRead(name_);
    got += static_cast<size_t>(n);
  }
}

void FileReader::Close() {
  if (!file_) return;
  int error = file_->Close();
  // Dropped before the error is thrown, so a second Close returns at once and the failure is
  // reported only once.
  file_.reset();
  if (error != 0) FailRead(name_, error);
}

bool Files::FileExists(std::string_view name) {
  std::string host;
  try {
    host = HostPath(name);
  } catch (const RunError&) {
    // A name that cannot be resolved names no file, so the question gets an answer instead of an
    // error.
    return false;
  }
  if (host.empty()) return false;
  std::unique_ptr<ReadableFile> file;
  int error = fs_.Open(host, FileSystem::Access::kReadWrite, &file);
  // A FIFO, a device or a socket is there, and is no file: taking it for missing would have a
  // new file made in its place.
  if (error != 0 && error != ENOENT) host_.RefuseSpecialFile(name, host);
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
      host_.FailOpen(name, host, error);
  }
}

std::unique_ptr<ReadableFile> Files::OpenFile(std::string_view name, FileSystem::Access access,
                                              std::string* host) {
  *host = HostPath(name);
  std::unique_ptr<ReadableFile> file;
  // A name without a host path is reported like a missing file. The caller's host string is set
  // before this, for use in its own error texts.
  int error = host->empty() ? ENOENT : fs_.Open(*host, access, &file);
  if (error != 0) host_.FailOpen(name, *host, error);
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
    if (n < 0) FailRead(DescribeFile(name, host), error);
    // A file shorter than the limit is no error here: the result is cut to the bytes read, and
    // ReadRecord judges by its length.
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (int error = file->Close()) FailRead(DescribeFile(name, host), error);
  bytes.resize(got);
  return bytes;
}

std::string Files::ReadRecord(std::string_view name, size_t size, FileSystem::Access access) {
  std::string bytes = ReadPrefix(name, size, access);
  // Only a file that is too short fails; bytes beyond the record are not read.
  if (bytes.size() < size) FailShortRead(DisplayName(name));
  return bytes;
}

std::string Files::ReadAll(std::string_view name, FileSystem::Access access) {
  std::string host;
  std::unique_ptr<ReadableFile> file = OpenFile(name, access, &host);
  std::string bytes;
  std::string block(kFileBlockSize, '\0');
  // Reads to the end without asking for the size first, so a file that grows or shrinks meanwhile
  // still gives what the reads found.
  for (;;) {
    int error = 0;
    int64_t n = file->Read(block.data(), block.size(), &error);
    if (n < 0) FailRead(DescribeFile(name, host), error);
    if (n == 0) break;
    bytes.append(block.data(), static_cast<size_t>(n));
  }
  if (int error = file->Close()) FailRead(DescribeFile(name, host), error);
  return bytes;
}

int64_t Files::FileSize(std::string_view name) {
  std::string host;
  // Opening first makes a missing or unreadable file fail just as reading it would; the size
  // itself comes from Stat on the path.
  std::unique_ptr<ReadableFile> file = OpenFile(name, FileSystem::Access::kRead, &host);
  FileInfo info;
  int error = fs_.Stat(host, &info);
  file->Close();  // the file was only opened
  if (error != 0) host_.FailOpen(name, host, error);
  return info.size;
}

std::unique_ptr<InPlaceFile> Files::OpenInPlace(std::string_view name) {
  std::string host = HostPath(name);
  std::unique_ptr<WritableFile> file;
  int error = host.empty() ? ENOENT : fs_.OpenInPlace(host, &file);
  // A missing file is an ordinary answer, which the caller must check for; every other failure
  // throws.
  if (error == ENOENT) return nullptr;
  if (error != 0) host_.FailOpen(name, host, error);
  return std::make_unique<InPlaceFile>(DisplayName(name), std::move(file));
}

std::unique_ptr<FileReader> Files::OpenReader(std::string_view name, FileSystem::Access access) {
  std::string host;
  std::unique_ptr<ReadableFile> file = OpenFile(name, access, &host);
  return std::make_unique<FileReader>(std::string(name), host, std::move(file));
}

std::unique_ptr<RecordReader> Files::OpenRecords(std::string_view name, size_t record_size,
                                                 FileSystem::Access access) {
  std::string host;
  std::unique_ptr<ReadableFile> file = OpenFile(name, access, &host);
  return std::make_unique<RecordReader>(DescribeFile(name, host), std::move(file), record_size);
}

RecordReader::RecordReader(std::string name, std::unique_ptr<ReadableFile> file, size_t record_size)
    : name_(std::move(name)), file_(std::move(file)), record_size_(record_size) {
  // The buffer holds a whole number of records, and at least one even when a record is larger than
  // a block. Were the block 1000 bytes, records of 300 would get 900. The record size is a
  // divisor, so it must not be 0.
  size_t records = std::max<size_t>(1, kFileBlockSize / record_size_);
  buffer_.resize(records * record_size_);
}

RecordReader::~RecordReader() = default;

bool RecordReader::Fill() {
  // The unread bytes lie from begin_ up to end_. Moving them to the front makes room to complete a
  // record of which only a part is left; the two ranges can overlap, hence memmove.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  while (!at_end_ && end_ < buffer_.size()) {
    int error = 0;
    int64_t n = file_->Read(buffer_.data() + end_, buffer_.size() - end_, &error);
    if (n < 0) FailRead(name_, error);
    if (n == 0) {
      // Remembered, so that later calls do not read again after the end.
      at_end_ = true;
      break;
    }
    // The copy gets each block as it is read, so it runs ahead of the records handed out by Next
    // and also receives an incomplete record at the end.
    if (copy_) copy_->WriteBlock(std::string_view(buffer_.data() + end_, static_cast<size_t>(n)));
    end_ += static_cast<size_t>(n);
  }
  return end_ - begin_ >= record_size_;
}

bool RecordReader::Next(uint8_t* record) {
  // With records of 100 bytes, a file of 200 gives two and then false; one of 250 gives two and
  // then throws, because 50 bytes are left over.
  if (end_ - begin_ < record_size_ && !Fill()) {
    if (end_ == begin_) return false;
    FailShortRead(name_);
  }
  std::memcpy(record, buffer_.data() + begin_, record_size_);
  begin_ += record_size_;
  return true;
}

// Next refills its buffer from the file, so the records must be read before this. A second call
// does nothing.
void RecordReader::Close() {
  if (!file_) return;
  int error = file_->Close();
  file_.reset();
  if (error != 0) FailRead(name_, error);
}

}  // namespace quorax
