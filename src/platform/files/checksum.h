// Checksums of whole files, to recognise a file written earlier by its content alone.
#ifndef QUORAX_PLATFORM_FILES_CHECKSUM_H_
#define QUORAX_PLATFORM_FILES_CHECKSUM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorax {

class HostFiles;

// Which checksum a stored value is: the word-by-word chain of the first intent files, or the
// checksum of independent words that a file gets while it is written.
enum class ChecksumForm : uint8_t { kChained, kWordSum };

// A 64-bit checksum of a byte stream, fed in pieces of any size: the sum over every 8-byte word of
// its product with a constant, keyed by its place in the file, then mixed with the length. The
// words count independently of each other, so that it runs as fast as the memory, and a word
// written over later is taken out and the new one put in without reading the rest of the file
// again. Not cryptographic: it tells a file from another one that happens to have the same size,
// not from a forgery.
class Checksum {
 public:
  void Add(std::string_view bytes);
  // Replaces the bytes at `offset`, a multiple of 8, which the checksum holds already:
  // `old_bytes` by `new_bytes`, of the same size. Bytes past what was added are not held.
  void Replace(uint64_t offset, std::string_view old_bytes, std::string_view new_bytes);
  // The checksum of everything added.
  uint64_t Value() const;
  uint64_t length() const { return length_; }

 private:
  void AddWords(const uint8_t* bytes, size_t count);

  uint64_t sum_ = 0;
  uint64_t length_ = 0;  // words_ whole words, then tail_size_ bytes in tail_
  uint64_t words_ = 0;
  uint8_t tail_[8] = {};
  size_t tail_size_ = 0;
};

// The checksum of the intent files of the first form, one word after the other through a chain.
class ChainedChecksum {
 public:
  void Add(std::string_view bytes);
  uint64_t Value() const;

 private:
  void AddWord(uint64_t word);

  uint64_t state_ = 0x243F6A8885A308D3;
  uint64_t length_ = 0;
  uint8_t pending_[8] = {};
  size_t pending_size_ = 0;
};

// Reads the file at host path `path` whole and returns its checksum of the given form. A failed
// open or read stops with its runtime error.
uint64_t FileChecksum(HostFiles& host, const std::string& path,
                      ChecksumForm form = ChecksumForm::kWordSum);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_FILES_CHECKSUM_H_
