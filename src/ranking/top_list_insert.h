// Placing a ranked user in the run's list of the best users.
#ifndef QUORAX_RANKING_TOP_LIST_INSERT_H_
#define QUORAX_RANKING_TOP_LIST_INSERT_H_

#include <cstdint>
#include <string>

#include "data/user_record.h"
#include "ranking/top_list.h"

namespace quorax {

// The number of list places in use: the configured count, at most 15; 0 or less lists nobody.
int TopListLength(int16_t top_user_count);

// The list line of a user: name, period points and rank name (cut to 25 characters).
TopEntry MakeTopEntry(const UserRecord& user, int16_t period_points, const std::string& rank_name);

// Inserts `candidate` into places 1 to `length` before the first entry with fewer points; the
// entry at `length` drops out. Candidates with no more points than that entry stay out.
void InsertTopEntry(TopList& list, int length, TopEntry candidate);

}  // namespace quorax

#endif  // QUORAX_RANKING_TOP_LIST_INSERT_H_
