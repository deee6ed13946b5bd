#include "ranking/user_change.h"

#include <cstring>

#include "data/flag_sets.h"
#include "ranking/rank_assignment.h"

namespace quorax {
namespace {

// The credits edition writes the points as text into sysop-defined text 3.
constexpr int kPointsTextNumber = 3;

// The field that receives the rank name: its offset and size, or a size of 0 for a setting that
// names no field.
struct FieldPlace {
  size_t offset = 0;
  size_t size = 0;
};

FieldPlace SysopStringPlace(const UserLayout& layout, int n) {
  return {layout.sysop_strings[static_cast<size_t>(n - 1)], UserRecord::kSysopStringCapacity + 1};
}

FieldPlace RankNamePlace(const UserLayout& layout, int16_t sysop_string_number) {
  if (sysop_string_number == 0) return {layout.city_state, UserRecord::kCityStateCapacity + 1};
  if (sysop_string_number >= 1 && sysop_string_number <= 3) {
    return SysopStringPlace(layout, sysop_string_number);
  }
  return {};
}

void CopyField(UserRecord& to, const UserRecord& from, FieldPlace place) {
  std::memcpy(to.data() + place.offset, from.data() + place.offset, place.size);
}

// Whether `after` is `before` once the fields that hold points are put back as they were: the
// period points' field and the points text; and the rank-name field, whose text stayed the same
// but over which a longer points text may have left other bytes past its end.
bool OnlyPointsDiffer(const UserRecord& before, const UserRecord& after,
                      int16_t sysop_string_number, const Edition& edition) {
  UserRecord rest = after;
  const UserLayout& layout = before.layout();
  if (edition.currency == Currency::kCredits) {
    rest.SetFilePoints(before.FilePoints());
    if (sysop_string_number != kPointsTextNumber) {
      CopyField(rest, before, SysopStringPlace(layout, kPointsTextNumber));
    }
  } else {
    rest.SetCredits(before.Credits());
  }
  if (FieldPlace place = RankNamePlace(layout, sysop_string_number); place.size > 0) {
    CopyField(rest, before, place);
  }
  return std::memcmp(rest.data(), before.data(), before.size()) == 0;
}

std::string RankText(const UserRecord& user, int16_t sysop_string_number) {
  if (sysop_string_number < 0 || sysop_string_number > 3) return "";
  return RankNameField(user, sysop_string_number, nullptr);
}

}  // namespace

UserChange DescribeChange(int64_t number, const UserRecord& before, const UserRecord& after,
                          const RankedUser& ranked, const ConfigRecord& config,
                          const Edition& edition) {
  const int16_t field = config.sysop_string_number;
  UserChange change;
  change.number = number;
  change.name = after.UserName();
  change.points = ranked.points;
  change.period_points = ranked.period_points;
  change.rank_before = RankText(before, field);
  change.rank_after = RankText(after, field);
  change.sl_before = before.Sl();
  change.sl_after = after.Sl();
  change.dsl_before = before.Dsl();
  change.dsl_after = after.Dsl();
  if (edition.currency == Currency::kFilePoints) {
    change.period_field = "credits";
    change.period_field_before = before.Credits();
    change.period_field_after = after.Credits();
  } else if (before.HasFilePoints()) {
    change.period_field = "file points";
    change.period_field_before = before.FilePoints();
    change.period_field_after = after.FilePoints();
  }
  if (edition.currency == Currency::kCredits && field != kPointsTextNumber) {
    change.has_points_text = true;
    change.points_text_before = before.SysopString(kPointsTextNumber);
    change.points_text_after = after.SysopString(kPointsTextNumber);
  }
  change.access_added = AccessLetters(Difference(after.AccessFlags(), before.AccessFlags()));
  change.status_added = StatusLetters(Difference(after.StatusFlags(), before.StatusFlags()));
  change.status_removed = StatusLetters(Difference(before.StatusFlags(), after.StatusFlags()));
  change.paid = ranked.paid;
  if (std::memcmp(before.data(), after.data(), before.size()) == 0) {
    change.kind = UserChange::Kind::kUnchanged;
  } else if (change.rank_before == change.rank_after &&
             OnlyPointsDiffer(before, after, field, edition)) {
    change.kind = UserChange::Kind::kPointsOnly;
  } else {
    change.kind = UserChange::Kind::kMore;
  }
  return change;
}

}  // namespace quorax
