// The contest of award runs: period points, the per-post and per-point awards, and the countdown
// of the contest's days.
#ifndef QUORAX_RANKING_CONTEST_H_
#define QUORAX_RANKING_CONTEST_H_

#include <cstdint>
#include <memory>
#include <string>

#include "data/award_record.h"
#include "data/edition.h"
#include "data/state.h"
#include "data/user_record.h"
#include "platform/files/files.h"
#include "ranking/track_record.h"

namespace quorax {

// Adds `amount` to the edition's award currency: Credits with 32-bit wrap, or FilePoints with the
// wrap of its width (16 bits, or 32 on the boards of 1.18a to 1.35).
void AddToCurrency(UserRecord& user, const Edition& edition, int32_t amount);
// Stores the period points in the edition's field for them: FilePoints (sign-extended where it
// is 32-bit; nowhere in a layout without it), or Credits sign-extended.
void StorePeriodPoints(UserRecord& user, const Edition& edition, int16_t period_points);

// The posts made since the tracking record was written: `posts` - `last_posts` formed from the
// low 16 bits of both as a signed 16-bit difference, which the 16-bit LastPosts of the tracking
// record allows, exact for fewer than 32768 posts between two runs.
int32_t PostGain(int32_t posts, int16_t last_posts);

// The awards the contest step paid one user, as added to the award currency.
struct ContestAwards {
  int32_t per_post = 0;
  int32_t per_point = 0;
};

// The contest step of one ranked user: takes the start points when a period begins, computes and
// stores the period points, and pays the per-post and per-point awards when the tracking record
// follows this user (told in `paid` when given). Returns the period points.
int16_t ApplyContest(UserRecord& user, int16_t points, TrackRecord& track, const AwardRecord& award,
                     bool award_run, const Edition& edition, ContestAwards* paid = nullptr);

// Counts one contest day down: restarts the contest, or ends it and sets the run mode back to
// maintenance (/M). Returns whether the contest restarted.
bool CountDownDays(AwardRecord& award, RunMode& run_mode);

// What the countdown of an award run leaves: the new QUORAX.AWD, written but not committed.
struct ContestCountdown {
  bool restarted = false;
  std::unique_ptr<PendingFile> award_file;
};

// Counts the day down in the state and writes the award record to a pending QUORAX.AWD.
ContestCountdown CountDownContest(Context& ctx);

}  // namespace quorax

#endif  // QUORAX_RANKING_CONTEST_H_
