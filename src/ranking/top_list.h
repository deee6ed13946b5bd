// The list of the best users of a run, as the bulletin shows it.
#ifndef QUORAX_RANKING_TOP_LIST_H_
#define QUORAX_RANKING_TOP_LIST_H_

#include <array>
#include <cstdint>
#include <string>

namespace quorax {

inline constexpr int kTopListSize = 15;

struct TopEntry {
  std::string user_name = "No User Ranked";  // up to 36 characters
  int16_t points = 0;                        // the listed user's period points
  std::string rank_text = "No Rank";         // up to 25 characters
};

// Entries 1 to 15; entry 0 is never used.
struct TopList {
  std::array<TopEntry, kTopListSize + 1> entries{};

  TopEntry& operator[](int i) { return entries[i]; }
  const TopEntry& operator[](int i) const { return entries[i]; }
};

}  // namespace quorax

#endif  // QUORAX_RANKING_TOP_LIST_H_
