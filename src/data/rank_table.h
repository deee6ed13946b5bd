// The rank ladder: 48-byte rank records, the 100-slot table, loading and ordering.
#ifndef QUORAX_DATA_RANK_TABLE_H_
#define QUORAX_DATA_RANK_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "data/flag_sets.h"
#include "data/text_field.h"

namespace quorax {

struct RankRecord {
  static constexpr size_t kSize = 48;

  FixedText<36> name;          // 0
  int16_t points_needed = 0;   // 37; 0 marks a rank for removal
  uint8_t sl = 0;              // 39
  uint8_t dsl = 0;             // 40
  AccessFlagSet access_flags;  // 41
  StatusFlagSet status_flags;  // 45

  // "Basic Access", 1 point, SL 50, DSL 50, no flags.
  static RankRecord Default();
  static RankRecord Decode(std::span<const uint8_t, kSize> record);
  std::array<uint8_t, kSize> Encode() const;

  friend bool operator==(const RankRecord&, const RankRecord&) = default;
};

inline constexpr int kMaxRanks = 100;

// Slots 1 to kMaxRanks; slot 0 is never used. The number in use is the RankCount of the
// configuration. Slots after it keep what they hold.
struct RankTable {
  std::array<RankRecord, kMaxRanks + 1> slots{};

  RankRecord& operator[](int k) { return slots[k]; }
  const RankRecord& operator[](int k) const { return slots[k]; }
};

// Orders ranks 1 to `rank_count` by points needed, highest first (equal ones keep their order),
// then cuts `rank_count` at the first rank that needs 0 points.
void SortRanks(RankTable& table, uint8_t& rank_count);

}  // namespace quorax

#endif  // QUORAX_DATA_RANK_TABLE_H_
