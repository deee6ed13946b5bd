// The rank ladder: 48-byte rank records, the 100-slot table, loading and ordering.
#ifndef QUORAX_DATA_RANK_TABLE_H_
#define QUORAX_DATA_RANK_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "data/flag_sets.h"
#include "data/text_field.h"

namespace quorax {

struct Context;
struct ConfigRecord;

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
  static RankRecord Decode(const uint8_t* bytes);  // kSize bytes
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

// Loads the rank file named by `config.rank_file_name` into the table of `ctx.state`, or
// creates it with the default rank, and sets `config.rank_count`. Writes its message at column
// 22, row 8 in colour 13. A file of more than 100 records stops with runtime error 201.
void LoadRankTable(Context& ctx, ConfigRecord& config);
// Orders ranks 1 to `rank_count` by points needed, highest first (equal ones keep their order),
// then cuts `rank_count` at the first rank that needs 0 points.
void SortRanks(RankTable& table, uint8_t& rank_count);

}  // namespace quorax

#endif  // QUORAX_DATA_RANK_TABLE_H_
