#include "platform/files/checksum.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "platform/files/host_files.h"

namespace quorax {
namespace {

constexpr uint64_t kGolden = 0x9E3779B97F4A7C15;
// The key of word 0; word i has kFirstKey + i * kGolden, so that equal words at different places
// count differently.
constexpr uint64_t kFirstKey = 0x243F6A8885A308D3;
constexpr uint64_t kLengthKey = 0x13198A2E03707344;
constexpr uint64_t kTermMultiplier = 0xFF51AFD7ED558CCD;
constexpr size_t kLanes = 4;

uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCD;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53;
  x ^= x >> 33;
  return x;
}

// The little-endian word at `bytes`, loaded whole.
uint64_t LoadWord(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// A word of up to 8 bytes, the missing ones zero.
uint64_t LoadPartialWord(const uint8_t* bytes, size_t size) {
  uint8_t padded[8] = {};
  std::copy(bytes, bytes + size, padded);
  return LoadWord(padded);
}

uint64_t KeyOf(uint64_t word_index) { return kFirstKey + word_index * kGolden; }

// The full product of the word, keyed by its place, and an odd constant, folded to 64 bits: one
// multiplication a word, and every bit of the word reaches every bit of the result.
#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 Product;

uint64_t WordTerm(uint64_t keyed) {
  const Product product = static_cast<Product>(keyed) * kTermMultiplier;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}
#else
uint64_t WordTerm(uint64_t keyed) {
  // The same product from 32-bit halves, where the compiler has no 128-bit type.
  const uint64_t a_low = keyed & 0xFFFFFFFF;
  const uint64_t a_high = keyed >> 32;
  const uint64_t b_low = kTermMultiplier & 0xFFFFFFFF;
  const uint64_t b_high = kTermMultiplier >> 32;
  const uint64_t low_low = a_low * b_low;
  const uint64_t middle = a_high * b_low + (low_low >> 32);
  const uint64_t middle2 = a_low * b_high + (middle & 0xFFFFFFFF);
  const uint64_t high = a_high * b_high + (middle >> 32) + (middle2 >> 32);
  return (keyed * kTermMultiplier) ^ high;
}
#endif

uint64_t Term(uint64_t word_index, uint64_t word) { return WordTerm(word ^ KeyOf(word_index)); }

const uint8_t* BytesOf(std::string_view text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

}  // namespace

void Checksum::AddWords(const uint8_t* bytes, size_t count) {
  // Four independent lanes, so that the multiplications of neighbouring words overlap in the
  // processor.
  uint64_t lane0 = 0;
  uint64_t lane1 = 0;
  uint64_t lane2 = 0;
  uint64_t lane3 = 0;
  uint64_t key = KeyOf(words_);
  size_t i = 0;
  for (; i + kLanes <= count; i += kLanes, bytes += 8 * kLanes, key += kLanes * kGolden) {
    lane0 += WordTerm(LoadWord(bytes) ^ key);
    lane1 += WordTerm(LoadWord(bytes + 8) ^ (key + kGolden));
    lane2 += WordTerm(LoadWord(bytes + 16) ^ (key + 2 * kGolden));
    lane3 += WordTerm(LoadWord(bytes + 24) ^ (key + 3 * kGolden));
  }
  for (; i < count; ++i, bytes += 8, key += kGolden) lane0 += WordTerm(LoadWord(bytes) ^ key);
  sum_ += lane0 + lane1 + lane2 + lane3;
  words_ += count;
}

void Checksum::Add(std::string_view text) {
  const uint8_t* in = BytesOf(text);
  size_t size = text.size();
  length_ += size;
  if (tail_size_ > 0) {
    size_t taken = std::min(size, 8 - tail_size_);
    std::copy(in, in + taken, tail_ + tail_size_);
    tail_size_ += taken;
    in += taken;
    size -= taken;
    if (tail_size_ < 8) return;
    AddWords(tail_, 1);
    tail_size_ = 0;
  }
  AddWords(in, size / 8);
  in += size / 8 * 8;
  tail_size_ = size % 8;
  std::copy(in, in + tail_size_, tail_);
}

void Checksum::Replace(uint64_t offset, std::string_view old_bytes, std::string_view new_bytes) {
  const uint8_t* old_in = BytesOf(old_bytes);
  const uint8_t* new_in = BytesOf(new_bytes);
  const size_t size = std::min(old_bytes.size(), new_bytes.size());
  for (size_t at = 0; at < size; at += 8) {
    const uint64_t index = offset / 8 + at / 8;
    const size_t piece = std::min<size_t>(8, size - at);
    if (index < words_) {
      sum_ -= Term(index, LoadPartialWord(old_in + at, piece));
      sum_ += Term(index, LoadPartialWord(new_in + at, piece));
    } else if (index == words_) {
      std::copy(new_in + at, new_in + at + std::min(piece, tail_size_), tail_);
    }
  }
}

uint64_t Checksum::Value() const {
  uint64_t sum = sum_;
  if (tail_size_ > 0) sum += Term(words_, LoadPartialWord(tail_, tail_size_));
  // The length counts, so that trailing zeros do.
  return Mix(sum + Mix(length_ ^ kLengthKey));
}

void ChainedChecksum::AddWord(uint64_t word) {
  state_ ^= Mix(word + kGolden);
  state_ = ((state_ << 27) | (state_ >> 37)) * kGolden;
}

void ChainedChecksum::Add(std::string_view bytes) {
  const uint8_t* in = BytesOf(bytes);
  size_t size = bytes.size();
  length_ += size;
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

uint64_t ChainedChecksum::Value() const {
  ChainedChecksum last = *this;
  // The bytes after the last whole word, and the length, so that trailing zeros count.
  last.AddWord(LoadPartialWord(pending_, pending_size_));
  last.AddWord(length_);
  return Mix(last.state_);
}

uint64_t FileChecksum(HostFiles& host, const std::string& path, ChecksumForm form) {
  std::unique_ptr<FileReader> file = host.OpenReader(path);
  auto block = std::make_unique<char[]>(kFileBlockSize);
  Checksum sum;
  ChainedChecksum chained;
  for (;;) {
    const size_t n = file->Read(block.get(), kFileBlockSize);
    if (n == 0) break;
    const std::string_view bytes(block.get(), n);
    if (form == ChecksumForm::kWordSum) {
      sum.Add(bytes);
    } else {
      chained.Add(bytes);
    }
  }
  file->Close();
  return form == ChecksumForm::kWordSum ? sum.Value() : chained.Value();
}

}  // namespace quorax
