// What a ranking run changed in one user's record, as the report of the run tells it.
#ifndef QUORAX_RANKING_USER_CHANGE_H_
#define QUORAX_RANKING_USER_CHANGE_H_

#include <cstdint>
#include <string>

#include "data/config_record.h"
#include "data/edition.h"
#include "data/user_record.h"
#include "ranking/contest.h"

namespace quorax {

// What the ranking of one user gave it besides its record.
struct RankedUser {
  int16_t points = 0;
  int16_t period_points = 0;
  ContestAwards paid;
};

struct UserChange {
  // kPointsOnly: only the points kept in the record changed (the period points' field, and the
  // points text of the credits edition); kMore: anything else as well.
  enum class Kind { kUnchanged, kPointsOnly, kMore };

  Kind kind = Kind::kUnchanged;
  int64_t number = 0;  // the user number: the record's position in USERS.DAT
  std::string name;    // code page 437, as all the texts here
  int16_t points = 0;
  int16_t period_points = 0;
  // The text of the rank-name field before and after ("" when the setting names no field).
  std::string rank_before;
  std::string rank_after;
  uint8_t sl_before = 0;
  uint8_t sl_after = 0;
  uint8_t dsl_before = 0;
  uint8_t dsl_after = 0;
  // The field of the record that keeps the period points: "file points" (the credits edition),
  // "credits" (the file-points edition), or "" where the records have none (the Y2K alphas' in
  // the credits edition); its value before and after.
  std::string period_field;
  int32_t period_field_before = 0;
  int32_t period_field_after = 0;
  // The credits edition's points text, sysop-defined text 3, before and after, unless that text
  // is the rank name's field (then `rank_before` and `rank_after` tell it).
  bool has_points_text = false;
  std::string points_text_before;
  std::string points_text_after;
  std::string access_added;  // letters A to Z
  std::string status_added;  // letters of the status flag table
  std::string status_removed;
  ContestAwards paid;
};

// What the run changed from `before` to `after`, the record of user `number` as it was read and
// as it is written, with what its ranking gave it. Bytes of text fields beyond their length are
// not counted as a change of the text.
UserChange DescribeChange(int64_t number, const UserRecord& before, const UserRecord& after,
                          const RankedUser& ranked, const ConfigRecord& config,
                          const Edition& edition);

}  // namespace quorax

#endif  // QUORAX_RANKING_USER_CHANGE_H_
