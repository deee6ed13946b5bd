// A checksum of a whole file, to recognise a file written earlier by its content alone.
#ifndef QUORAX_PLATFORM_CHECKSUM_H_
#define QUORAX_PLATFORM_CHECKSUM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace quorax {

// A 64-bit checksum of a byte stream, fed in pieces of any size. Not cryptographic: it tells a
// file from another one that happens to have the same size, not from a forgery.
class Checksum {
 public:
  void Add(std::string_view bytes);
  // The checksum of everything added.
  uint64_t Value() const;

 private:
  void AddWord(uint64_t word);

  uint64_t state_ = 0x243F6A8885A308D3;
  uint64_t length_ = 0;
  uint8_t pending_[8] = {};
  size_t pending_size_ = 0;
};

// Reads the file at host path `path` whole and returns its checksum. A failed open or read stops
// with its runtime error.
uint64_t FileChecksum(Files& files, const std::string& path);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_CHECKSUM_H_
