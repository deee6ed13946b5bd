#include "ranking/contest.h"

#include "data/settings_files.h"

namespace quorax {

namespace {

// With no contest set up the countdown keeps DaysLeft here.
constexpr int8_t kNoContestDaysLeft = 127;
constexpr int8_t kContestEndedDaysLeft = -1;

}  // namespace

void AddToCurrency(UserRecord& user, const Edition& edition, int32_t amount) {
  if (edition.currency == Currency::kCredits) {
    uint32_t sum = static_cast<uint32_t>(user.Credits()) + static_cast<uint32_t>(amount);
    user.SetCredits(static_cast<int32_t>(sum));
  } else {
    // The field keeps the low bits of its width: a 16-bit field wraps at 16 bits.
    uint32_t sum = static_cast<uint32_t>(user.FilePoints()) + static_cast<uint32_t>(amount);
    user.SetFilePoints(static_cast<int32_t>(sum));
  }
}

void StorePeriodPoints(UserRecord& user, const Edition& edition, int16_t period_points) {
  if (edition.currency == Currency::kCredits) {
    // Sign-extended into a 32-bit field; a layout without file points keeps them nowhere.
    user.SetFilePoints(period_points);
  } else {
    user.SetCredits(period_points);
  }
}

int32_t PostGain(int32_t posts, int16_t last_posts) {
  return static_cast<int16_t>(static_cast<uint16_t>(posts) - static_cast<uint16_t>(last_posts));
}

int16_t ApplyContest(UserRecord& user, int16_t points, TrackRecord& track, const AwardRecord& award,
                     bool award_run, const Edition& edition, ContestAwards* paid) {
  // A period begins on the first day of a contest, and in every run while there is no contest.
  if (award.contest_days == 0 || award.days_left == award.contest_days + 1) {
    track.start_points = points;
  }
  int16_t period_points = award_run ? static_cast<int16_t>(points - track.start_points) : points;
  StorePeriodPoints(user, edition, period_points);

  // Awards are paid only for what this user gained since the tracking record was written for the
  // same user; a record that followed someone else pays nothing.
  if (track.user_name.Holds(user.UserNameView())) {
    // The tracking record keeps the low 16 bits of the posts: the gain is their 16-bit
    // difference, on the boards of every release.
    ContestAwards awards;
    awards.per_post = award.credits_per_post * PostGain(user.Posts(), track.last_posts);
    AddToCurrency(user, edition, awards.per_post);
    int32_t point_gain = static_cast<int32_t>(period_points) - track.last_period_points;
    awards.per_point = award.credits_per_point * point_gain;
    AddToCurrency(user, edition, awards.per_point);
    if (paid) *paid = awards;
  }
  return period_points;
}

bool CountDownDays(AwardRecord& award, RunMode& run_mode) {
  bool restarted = false;
  award.days_left = static_cast<int8_t>(award.days_left - 1);
  if (award.days_left < 0 && award.AutoRestart()) {
    award.days_left = static_cast<int8_t>(award.contest_days + 1);
    restarted = true;
  } else if (award.days_left < 0) {
    run_mode = RunMode::kMaintenance;
    award.days_left = kContestEndedDaysLeft;
  }
  if (award.contest_days == 0) {
    award.days_left = kNoContestDaysLeft;
    restarted = false;  // without a contest nothing restarted
  }
  return restarted;
}

ContestCountdown CountDownContest(Context& ctx) {
  ContestCountdown countdown;
  countdown.restarted = CountDownDays(ctx.state.award, ctx.state.run_mode);
  countdown.award_file = StartAwardFile(ctx.files, ctx.state.award);
  return countdown;
}

}  // namespace quorax
