#include "ranking/top_list_insert.h"

#include <algorithm>
#include <utility>

namespace quorax {

namespace {

constexpr size_t kUserNameCapacity = 36;
constexpr size_t kRankTextCapacity = 25;

}  // namespace

int TopListLength(int16_t top_user_count) {
  return std::clamp<int>(top_user_count, 0, kTopListSize);
}

TopEntry MakeTopEntry(const UserRecord& user, int16_t period_points, const std::string& rank_name) {
  TopEntry entry;
  entry.user_name = user.UserName().substr(0, kUserNameCapacity);
  entry.points = period_points;
  entry.rank_text = rank_name.substr(0, kRankTextCapacity);
  return entry;
}

void InsertTopEntry(TopList& list, int length, TopEntry candidate) {
  // Every place is compared with the user's own points, not with the candidate of the moment:
  // since the list is ordered, this shifts the lower entries down one place.
  const int16_t points = candidate.points;
  for (int j = 1; j <= std::min(length, kTopListSize); ++j) {
    if (list[j].points < points) std::swap(candidate, list[j]);
  }
}

}  // namespace quorax
