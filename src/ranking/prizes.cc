/*
 * Keeps a running top three by insertion while the pass ranks users, then adds the prizes to the
 * winners' records already written to the pending user file, so paying has to wait until the last
 * user is written.
 */
#include "ranking/prizes.h"

#include <string>

#include "data/endian.h"
#include "data/user_record.h"
#include "platform/run_error.h"
#include "ranking/contest.h"

namespace quorax {

void PrizeWinners::Consider(int64_t position, int16_t period_points) {
  if (period_points <= 0) return;
  // Climbs from the lowest place past strictly smaller points: with 50, 40, 40 held, 45 lands at
  // index 1, while another 40 stays at index 3 and is dropped.
  int place = count_;
  while (place > 0 && places_[place - 1].period_points < period_points) --place;
  if (place >= kPlaces) return;
  int last = count_ < kPlaces ? count_ : kPlaces - 1;
  // Runs from the bottom up so no entry is overwritten before it moves; in a full table the third
  // drops out.
  for (int k = last; k > place; --k) places_[k] = places_[k - 1];
  places_[place] = Place{position, period_points};
  if (count_ < kPlaces) ++count_;
}

std::vector<int64_t> PayPrizes(PendingFile& users, const PrizeWinners& winners,
                               const AwardRecord& award, const Edition& edition,
                               const UserLayout& layout) {
  const std::array<int16_t, PrizeWinners::kPlaces> prizes = {award.first_prize, award.second_prize,
                                                             award.third_prize};
  std::vector<int64_t> changed;
  for (int place = 1; place <= winners.count(); ++place) {
    // Positions count record 0, so no header offset is added.
    int64_t offset = winners.position(place) * static_cast<int64_t>(layout.record_size);
    std::string bytes = users.ReadAt(offset, layout.record_size);
    if (bytes.size() != layout.record_size) {
      throw RunError(kErrorDiskRead, users.name() + ": the record of a prize winner was not found");
    }
    UserRecord user(layout, ByteData(bytes));
    AddToCurrency(user, edition, prizes[place - 1]);
    const std::string_view paid = CharView(user.data(), user.size());
    users.WriteAt(paid, offset);
    if (paid != bytes) changed.push_back(winners.position(place));
  }
  return changed;
}

}  // namespace quorax
