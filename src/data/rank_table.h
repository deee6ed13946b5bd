// The rank ladder: 48-byte rank records, the 100-slot table, loading and ordering.
#ifndef QUORAX_DATA_RANK_TABLE_H_
#define QUORAX_DATA_RANK_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "data/flag_sets.h"
#include "data/text_field.h"

namespace quorax {

class Files;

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

// Reads the rank file `name` into slots 1 onwards, in file order, and returns the number of
// ranks. A file of more than kMaxRanks records stops with runtime error 201 before anything
// reaches the table; a partial last record stops (runtime error 100) after the whole records
// before it were read.
int ReadRankFile(Files& files, const std::string& name, RankTable& table);
// Puts the default rank in slot 1 of `table`, after writing it as the new rank file `name` when
// `save` (a dry run ranks with the rank it would save, and saves nothing).
void CreateDefaultRankFile(Files& files, const std::string& name, bool save, RankTable& table);
// Orders ranks 1 to `rank_count` by points needed, highest first (equal ones keep their order),
// then cuts `rank_count` at the first rank that needs 0 points.
void SortRanks(RankTable& table, uint8_t& rank_count);

}  // namespace quorax

#endif  // QUORAX_DATA_RANK_TABLE_H_
