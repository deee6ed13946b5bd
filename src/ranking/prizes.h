// The prizes of a contest's last day: the three users with the most period points.
#ifndef QUORAX_RANKING_PRIZES_H_
#define QUORAX_RANKING_PRIZES_H_

#include <array>
#include <cstdint>
#include <vector>

#include "data/award_record.h"
#include "data/edition.h"
#include "data/user_layout.h"
#include "platform/files/files.h"

namespace quorax {

// Places 1 to 3 of the contest, kept during the pass as user-file record positions.
class PrizeWinners {
 public:
  static constexpr int kPlaces = 3;

  // Offers the ranked user at record `position`; only period points above 0 can win, and among
  // equal points the earlier record keeps the better place.
  void Consider(int64_t position, int16_t period_points);

  int count() const { return count_; }
  // The record position of place `place` (1 to count()).
  int64_t position(int place) const { return places_[place - 1].position; }

 private:
  struct Place {
    int64_t position = 0;
    int16_t period_points = 0;
  };
  std::array<Place, kPlaces> places_{};
  int count_ = 0;
};

// Adds the first, second and third prize to the award currency of the winners' records (of
// `layout`) in the user file being written (only the places filled are paid). Returns the record
// positions of the records that changed.
std::vector<int64_t> PayPrizes(PendingFile& users, const PrizeWinners& winners,
                               const AwardRecord& award, const Edition& edition,
                               const UserLayout& layout = kR1567Users);

}  // namespace quorax

#endif  // QUORAX_RANKING_PRIZES_H_
