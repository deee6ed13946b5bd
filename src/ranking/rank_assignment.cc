#include "ranking/rank_assignment.h"

#include <algorithm>

namespace quorax {

namespace {

// The credits edition keeps the points as text in sysop-defined text 3.
constexpr int kPointsTextNumber = 3;
constexpr int kLastSysopString = 3;

}  // namespace

const RankRecord* FindRank(const RankTable& table, int rank_count, int16_t points) {
  int last = std::min(rank_count, kMaxRanks);
  for (int k = 1; k <= last; ++k) {
    if (table[k].points_needed < points) return &table[k];
  }
  return nullptr;
}

const RankRecord* AssignRank(UserRecord& user, int16_t points, const ConfigRecord& config,
                             const RankTable& table, const Edition& edition) {
  const RankRecord* rank = FindRank(table, config.rank_count, points);
  if (rank == nullptr) return nullptr;

  if (edition.currency == Currency::kCredits) {
    user.SetSysopString(kPointsTextNumber, std::to_string(points));
  }
  // A number that names no field writes no name: offset 172 + 36 n would land on other fields.
  int number = config.sysop_string_number;
  if (number == 0) {
    user.SetCityState(rank->name.view());
  } else if (number >= 1 && number <= kLastSysopString) {
    user.SetSysopString(number, rank->name.view());
  }
  user.SetSl(rank->sl);
  user.SetDsl(rank->dsl);
  user.SetAccessFlags(Union(user.AccessFlags(), rank->access_flags));
  // Every lettered status flag becomes what the rank has; the unlettered places keep the user's
  // value, with the rank's added.
  StatusFlagSet missing;
  AddMissingStatusFlags(missing, rank->status_flags);
  user.SetStatusFlags(Difference(Union(user.StatusFlags(), rank->status_flags), missing));
  return rank;
}

std::string RankNameField(const UserRecord& user, int16_t sysop_string_number,
                          const RankRecord* assigned) {
  if (sysop_string_number == 0) return user.CityState();
  if (sysop_string_number >= 1 && sysop_string_number <= kLastSysopString) {
    return user.SysopString(sysop_string_number);
  }
  return assigned != nullptr ? assigned->name.str() : std::string();
}

}  // namespace quorax
