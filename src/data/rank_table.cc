#include "data/rank_table.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "data/endian.h"
#include "platform/files.h"
#include "platform/run_error.h"

namespace quorax {

namespace {

// Field offsets in a rank record.
constexpr size_t kNameOffset = 0;
constexpr size_t kPointsNeededOffset = 37;
constexpr size_t kSlOffset = 39;
constexpr size_t kDslOffset = 40;
constexpr size_t kAccessFlagsOffset = 41;
constexpr size_t kStatusFlagsOffset = 45;

static_assert(kStatusFlagsOffset + StatusFlagSet::kSize == RankRecord::kSize);

[[noreturn]] void FailTooManyRanks(const std::string& name, int64_t ranks) {
  throw RunError(kErrorRangeCheck, name + " holds " + std::to_string(ranks) + " ranks; at most " +
                                       std::to_string(kMaxRanks) + " are allowed");
}

}  // namespace

int ReadRankFile(Files& files, const std::string& name, RankTable& table) {
  FileInfo info;
  if (files.fs().Stat(files.HostPath(name), &info) == 0) {
    int64_t whole = info.size / static_cast<int64_t>(RankRecord::kSize);
    if (whole > kMaxRanks) FailTooManyRanks(name, whole);
  }
  std::unique_ptr<RecordReader> reader =
      files.OpenRecords(name, RankRecord::kSize, FileSystem::Access::kReadWrite);
  std::array<uint8_t, RankRecord::kSize> record;
  int k = 1;
  while (reader->Next(record.data())) {
    // The file may have grown since its size was taken; the table still ends at slot 100.
    if (k > kMaxRanks) FailTooManyRanks(name, k);
    table[k] = RankRecord::Decode(record);
    ++k;
  }
  reader->Close();
  return k - 1;
}

RankRecord RankRecord::Default() {
  RankRecord rank;
  rank.name.Set("Basic Access");
  rank.points_needed = 1;
  rank.sl = 50;
  rank.dsl = 50;
  return rank;
}

RankRecord RankRecord::Decode(std::span<const uint8_t, kSize> record) {
  const uint8_t* bytes = record.data();
  RankRecord rank;
  rank.name.DecodeFrom(bytes + kNameOffset);
  rank.points_needed = LoadI16(bytes + kPointsNeededOffset);
  rank.sl = bytes[kSlOffset];
  rank.dsl = bytes[kDslOffset];
  rank.access_flags = AccessFlagSet::FromBytes(bytes + kAccessFlagsOffset);
  rank.status_flags = StatusFlagSet::FromBytes(bytes + kStatusFlagsOffset);
  return rank;
}

std::array<uint8_t, RankRecord::kSize> RankRecord::Encode() const {
  std::array<uint8_t, kSize> bytes{};
  uint8_t* p = bytes.data();
  name.EncodeTo(p + kNameOffset);
  StoreI16(p + kPointsNeededOffset, points_needed);
  p[kSlOffset] = sl;
  p[kDslOffset] = dsl;
  access_flags.EncodeTo(p + kAccessFlagsOffset);
  status_flags.EncodeTo(p + kStatusFlagsOffset);
  return bytes;
}

void CreateDefaultRankFile(Files& files, const std::string& name, bool save, RankTable& table) {
  RankRecord rank = RankRecord::Default();
  std::array<uint8_t, RankRecord::kSize> bytes = rank.Encode();
  if (save) files.WriteNew(name, std::string(bytes.begin(), bytes.end()));
  table[1] = rank;
}

void SortRanks(RankTable& table, uint8_t& rank_count) {
  // A count beyond the table's capacity can only come from a damaged file; only the slots that
  // exist are ranks.
  int count = std::min<int>(rank_count, kMaxRanks);
  // After every swap the scan starts again from the top, so equal ranks never pass each other.
  int i = 1;
  while (i < count) {
    if (table[i + 1].points_needed > table[i].points_needed) {
      std::swap(table[i], table[i + 1]);
      i = 1;
    } else {
      ++i;
    }
  }
  // Ranks set to 0 points are removed: the table ends before the first of them.
  for (i = 1; i <= count; ++i) {
    if (table[i].points_needed == 0) {
      count = i - 1;
      break;
    }
  }
  rank_count = static_cast<uint8_t>(count);
}

}  // namespace quorax
