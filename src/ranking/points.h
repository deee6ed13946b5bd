// A user's points: the weighted sum of the activity counts, rounded, plus the marker bonus.
#ifndef QUORAX_RANKING_POINTS_H_
#define QUORAX_RANKING_POINTS_H_

#include <cstdint>

#include "data/config_record.h"
#include "data/user_record.h"

namespace quorax {

// The user's points under the configured weights. A sum beyond the range of the configuration's
// real numbers stops with runtime error 205, a rounded sum outside 32 bits with 207.
int16_t ComputePoints(const UserRecord& user, const ConfigRecord& config);

// The bonus of the first "+QX=" marker in the user's bonus text (0 to 9999), or 0.
int16_t ReadPointsBonus(const UserRecord& user);

}  // namespace quorax

#endif  // QUORAX_RANKING_POINTS_H_
