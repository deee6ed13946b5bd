/*
 * Folds a byte stream into 64 bits, one eight-byte word at a time, with the same result however
 * calls to Add split it. Bytes short of a word wait in pending_ for a later Add or for Value.
 */
#include "platform/checksum.h"

#include <memory>

namespace quorax {
namespace {

constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15;
constexpr size_t kBlockSize = 1 << 20;

uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCD;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53;
  x ^= x >> 33;
  return x;
}

uint64_t LoadWord(const uint8_t* bytes) {
  uint64_t word = 0;
  // Lowest byte first on every host: 01 02 and six zeros give 0x0201.
  for (int i = 7; i >= 0; --i) word = (word << 8) | bytes[i];
  return word;
}

}  // namespace

void Checksum::AddWord(uint64_t word) {
  state_ ^= Mix(word + kMultiplier);
  // The rotation and product between words make their order count, which xor alone would not.
  state_ = ((state_ << 27) | (state_ >> 37)) * kMultiplier;
}

void Checksum::Add(std::string_view bytes) {
  const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t size = bytes.size();
  length_ += size;
  // With 3 bytes pending, adding 10 completes a word with five and leaves five pending.
  while (size > 0 && pending_size_ > 0) {
    pending_[pending_size_++] = *in++;
    --size;
    if (pending_size_ == 8) {
      AddWord(LoadWord(pending_));
      pending_size_ = 0;
    }
  }
  for (; size >= 8; in += 8, size -= 8) AddWord(LoadWord(in));
  for (; size > 0; --size) pending_[pending_size_++] = *in++;
}

uint64_t Checksum::Value() const {
  // Finishing a copy leaves this object open to further Add calls.
  Checksum last = *this;
  // The bytes after the last whole word, and the length, so that trailing zeros count.
  uint8_t tail[8] = {};
  for (size_t i = 0; i < pending_size_; ++i) tail[i] = pending_[i];
  last.AddWord(LoadWord(tail));
  last.AddWord(length_);
  return Mix(last.state_);
}

uint64_t FileChecksum(Files& files, const std::string& path) {
  std::unique_ptr<ReadableFile> file;
  if (int error = files.fs().Open(path, FileSystem::Access::kRead, &file)) {
    files.FailOpen(path, path, error);
  }
  std::string block(kBlockSize, '\0');
  Checksum sum;
  for (;;) {
    int error = 0;
    int64_t n = file->Read(block.data(), block.size(), &error);
    if (n < 0) Files::FailRead(path, error);
    // A block shorter than asked for is not the end; a read of zero bytes is.
    if (n == 0) break;
    sum.Add(std::string_view(block.data(), static_cast<size_t>(n)));
  }
  if (int error = file->Close()) Files::FailRead(path, error);
  return sum.Value();
}

}  // namespace quorax
