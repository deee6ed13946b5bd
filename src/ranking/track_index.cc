/*
 * Finds tracking records by name through a sorted table of name hashes, without keeping the
 * records themselves in memory. The first question reads the whole file to build the table, and
 * later ones reuse it without a refresh. Find reads its candidates from the file again, so the
 * reader stays open after Build.
 */
#include "ranking/track_index.h"

#include <algorithm>
#include <limits>

#include "data/text_field.h"

namespace quorax {
namespace {

// Has to agree with the size of TrackRecord's user_name, the field at offset 0.
constexpr size_t kNameCapacity = 36;
constexpr size_t kRecordsPerRead = 4096;

// FNV-1a of the name's characters.
uint32_t HashOf(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (char c : name) {
    // The cast keeps bytes above 127 from being sign-extended into the upper bits of the hash.
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return hash;
}

std::string NameOf(const uint8_t* record) { return ReadTextField(record, kNameCapacity); }

}  // namespace

TrackIndex::TrackIndex(Files& files, std::string_view name) : files_(files), name_(name) {}

TrackIndex::~TrackIndex() = default;

void TrackIndex::Build() {
  built_ = true;
  file_ = files_.OpenReader(name_, FileSystem::Access::kRead);
  FileInfo info;
  // The size only serves to reserve room; the loop below reads until the end whatever it says.
  if (files_.host().Stat(file_->host(), &info) == 0 && info.size > 0) {
    entries_.reserve(static_cast<size_t>(info.size) / TrackRecord::kSize);
  }
  // Read in whole records; what is left after the last whole one is a partial record.
  std::string block(kRecordsPerRead * TrackRecord::kSize, '\0');
  size_t held = 0;
  uint64_t record = 0;
  for (;;) {
    const size_t n = file_->Read(block.data() + held, block.size() - held);
    if (n == 0) break;
    held += n;
    size_t whole = held / TrackRecord::kSize * TrackRecord::kSize;
    for (size_t at = 0; at < whole; at += TrackRecord::kSize, ++record) {
      // Entry keeps record numbers in 32 bits, so records beyond that range are left out of the
      // table.
      if (record > std::numeric_limits<uint32_t>::max()) break;
      const auto* bytes = reinterpret_cast<const uint8_t*>(block.data() + at);
      entries_.push_back(Entry{HashOf(NameOf(bytes)), static_cast<uint32_t>(record)});
    }
    // Moves the cut record to the front for the next read to complete: of 100 bytes held, 86 are
    // two whole records and 14 move.
    std::copy(block.begin() + static_cast<std::ptrdiff_t>(whole),
              block.begin() + static_cast<std::ptrdiff_t>(held), block.begin());
    held -= whole;
  }
  // The record number breaks ties because std::sort does not keep equal entries in order, and Find
  // relies on file order.
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.record < b.record;
  });
}

bool TrackIndex::HoldsRecords() {
  if (!built_) Build();
  return !entries_.empty();
}

std::optional<TrackRecord> TrackIndex::Find(std::string_view user_name) {
  if (!built_) Build();
  const uint32_t hash = HashOf(user_name);
  auto first = std::lower_bound(entries_.begin(), entries_.end(), hash,
                                [](const Entry& entry, uint32_t h) { return entry.hash < h; });
  // Names of the same hash, in file order: the first with the very name is the one.
  for (auto it = first; it != entries_.end() && it->hash == hash; ++it) {
    uint8_t bytes[TrackRecord::kSize];
    // Widened before multiplying: record 100,000,000 starts at byte 4,300,000,000, which 32 bits
    // cannot hold.
    int64_t offset = static_cast<int64_t>(it->record) * static_cast<int64_t>(TrackRecord::kSize);
    file_->ReadExactlyAt(bytes, sizeof bytes, offset);
    if (NameOf(bytes) == user_name) return TrackRecord::Decode(bytes);
  }
  return std::nullopt;
}

}  // namespace quorax
