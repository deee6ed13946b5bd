#include "data/rank_table.h"

#include <algorithm>
#include <string>
#include <utility>

#include "data/endian.h"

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

}  // namespace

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
