// A user's points: the weighted sum of the activity counts, rounded, plus the marker bonus.
#ifndef QUORAX_RANKING_POINTS_H_
#define QUORAX_RANKING_POINTS_H_

#include <cstdint>

#include "data/config_record.h"
#include "data/user_record.h"

namespace quorax {

// The configured weights of the points as numbers, converted from the configuration's reals once
// for a pass over the users rather than once for each user.
struct PointWeights {
  explicit PointWeights(const ConfigRecord& config);

  double per_post;
  double per_upload;
  bool kb_counted;  // a kilobytes-per-point of 0 counts no kilobytes
  double kb_per_point;
  double per_call;
  double call_post_multiplier;
  double xfer_ratio_multiplier;
};

// The user's points under the configured weights. A sum beyond the range of the configuration's
// real numbers stops with runtime error 205, a rounded sum outside 32 bits with 207.
int16_t ComputePoints(const UserRecord& user, const PointWeights& weights);
inline int16_t ComputePoints(const UserRecord& user, const ConfigRecord& config) {
  return ComputePoints(user, PointWeights(config));
}

// The bonus of the first "+QX=" marker in the user's bonus text (0 to 9999), or 0.
int16_t ReadPointsBonus(const UserRecord& user);

}  // namespace quorax

#endif  // QUORAX_RANKING_POINTS_H_
