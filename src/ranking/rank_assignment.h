// Giving a ranked user the rank that the points reach: its name, levels and flags.
#ifndef QUORAX_RANKING_RANK_ASSIGNMENT_H_
#define QUORAX_RANKING_RANK_ASSIGNMENT_H_

#include <cstdint>
#include <string>

#include "data/config_record.h"
#include "data/edition.h"
#include "data/rank_table.h"
#include "data/user_record.h"

namespace quorax {

// The first of ranks 1 to `rank_count` (highest first) that needs fewer points than `points`,
// or nullptr.
const RankRecord* FindRank(const RankTable& table, int rank_count, int16_t points);

// Gives the user the rank that `points` reach, when there is one: the points text (credits
// edition), the rank name, the levels and the flags. Returns the rank, or nullptr when none
// qualifies and the record was left as it was.
const RankRecord* AssignRank(UserRecord& user, int16_t points, const ConfigRecord& config,
                             const RankTable& table, const Edition& edition);

// The user's rank name as the top list shows it: the text of the rank-name field chosen by
// `sysop_string_number`, or, for a number that names no field, the assigned rank's name (empty
// without one).
std::string RankNameField(const UserRecord& user, int16_t sysop_string_number,
                          const RankRecord* assigned);

}  // namespace quorax

#endif  // QUORAX_RANKING_RANK_ASSIGNMENT_H_
