#include "ranking/user_change.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ranking/ranking_board_fixture.h"

namespace quorax {
namespace {

using Kind = UserChange::Kind;

// A user of the default settings' layout: the rank name in sysop-defined text 3, which the
// credits edition first fills with the points; the period points in FilePoints.
UserRecord Before() {
  UserRecord user = testing::MakeUser("Ann", 40);
  user.SetSysopString(3, "Bronze");
  user.SetFilePoints(40);
  user.SetCredits(500);
  return user;
}

TEST(UserChangeTest, TellsChangesOfPointsFromChangesBeyondThem) {
  struct Case {
    const char* what;
    std::function<void(UserRecord&)> change;
    Kind kind;
    int16_t sysop_string_number = 3;
    const Edition* edition = &CreditsEdition();
  };
  const std::vector<Case> cases = {
      {"nothing", [](UserRecord&) {}, Kind::kUnchanged},
      {"the period points", [](UserRecord& u) { u.SetFilePoints(41); }, Kind::kPointsOnly},
      // The points text is written and then overwritten by a shorter rank name: the digits past
      // the name's end are no change of the name.
      {"a longer points text under the same rank name",
       [](UserRecord& u) {
         u.SetSysopString(3, "1234567");
         u.SetSysopString(3, "Bronze");
       },
       Kind::kPointsOnly},
      {"the points text beside a rank name in City/State",
       [](UserRecord& u) { u.SetSysopString(3, "41"); }, Kind::kPointsOnly, 0},
      {"the rank name", [](UserRecord& u) { u.SetSysopString(3, "Silver"); }, Kind::kMore},
      {"the rank name in City/State", [](UserRecord& u) { u.SetCityState("Silver"); }, Kind::kMore,
       0},
      {"the SL", [](UserRecord& u) { u.SetSl(30); }, Kind::kMore},
      {"the DSL", [](UserRecord& u) { u.SetDsl(30); }, Kind::kMore},
      {"an access flag",
       [](UserRecord& u) {
         AccessFlagSet flags = u.AccessFlags();
         flags.Add('C');
         u.SetAccessFlags(flags);
       },
       Kind::kMore},
      {"the credits paid", [](UserRecord& u) { u.SetCredits(510); }, Kind::kMore},
      // In the file-points edition the period points go into Credits, the awards into FilePoints.
      {"the period points of the file-points edition", [](UserRecord& u) { u.SetCredits(41); },
       Kind::kPointsOnly, 3, &FilePointsEdition()},
      {"the file points paid", [](UserRecord& u) { u.SetFilePoints(45); }, Kind::kMore, 3,
       &FilePointsEdition()},
      // The points text is the credits edition's only.
      {"sysop-defined text 3 in the file-points edition",
       [](UserRecord& u) { u.SetSysopString(3, "41"); }, Kind::kMore, 0, &FilePointsEdition()},
      {"a byte the run never writes", [](UserRecord& u) { u.bytes()[1000] ^= 1; }, Kind::kMore},
  };
  for (const Case& c : cases) {
    UserRecord before = Before();
    UserRecord after = before;
    c.change(after);
    ConfigRecord config = ConfigRecord::Defaults();
    config.sysop_string_number = c.sysop_string_number;
    UserChange change =
        DescribeChange(7, before, after, RankedUser{41, 41, {}}, config, *c.edition);
    EXPECT_EQ(change.kind, c.kind) << c.what;
  }
}

TEST(UserChangeTest, SaysWhatChangedFromBeforeToAfter) {
  UserRecord before = Before();
  StatusFlagSet status;
  status.SetBit(0, true);  // L
  status.SetBit(7, true);  // E
  before.SetStatusFlags(status);
  UserRecord after = before;
  after.SetSysopString(3, "Silver");
  after.SetSl(60);
  AccessFlagSet access;
  access.Add('A');
  access.Add('D');
  after.SetAccessFlags(access);
  status.SetBit(7, false);
  status.SetBit(1, true);  // C
  after.SetStatusFlags(status);

  UserChange change = DescribeChange(12, before, after, RankedUser{61, 5, {10, -3}},
                                     ConfigRecord::Defaults(), CreditsEdition());
  EXPECT_EQ(change.kind, Kind::kMore);
  EXPECT_EQ(change.number, 12);
  EXPECT_EQ(change.name, "Ann");
  EXPECT_EQ(change.points, 61);
  EXPECT_EQ(change.period_points, 5);
  EXPECT_EQ(change.rank_before, "Bronze");
  EXPECT_EQ(change.rank_after, "Silver");
  EXPECT_EQ(change.sl_before, 10);
  EXPECT_EQ(change.sl_after, 60);
  EXPECT_EQ(change.dsl_before, 10);
  EXPECT_EQ(change.dsl_after, 10);
  EXPECT_EQ(change.access_added, "AD");
  EXPECT_EQ(change.status_added, "C");
  EXPECT_EQ(change.status_removed, "E");
  EXPECT_EQ(change.paid.per_post, 10);
  EXPECT_EQ(change.paid.per_point, -3);
}

}  // namespace
}  // namespace quorax
