/*
 * Checks the rule that leaves a user out of the ranking. Each test fills a configuration and a
 * user record in memory and passes both to IsExcluded; no files are involved. One list of flags
 * matches only as a whole, while one level at its limit is enough.
 */
#include "ranking/exclusion.h"

#include <gtest/gtest.h>

#include <string>

namespace quorax {
namespace {

struct Case {
  const char* what;
  std::string user_access;
  std::string user_status;
  uint8_t sl;
  uint8_t dsl;
  bool excluded;
};

TEST(ExclusionTest, FlagTestsNeedEveryListedFlagAndLevelTestsIncludeTheLimit) {
  ConfigRecord config = ConfigRecord::Defaults();  // SL and DSL limits 250
  ToggleAccessFlags(config.exclude_access_flags, "AB");
  ToggleStatusFlags(config.exclude_status_flags, "LK");
  const Case cases[] = {
      {"nothing", "", "", 10, 10, false},          {"access A only", "A", "", 10, 10, false},
      {"access A B C", "ABC", "", 10, 10, true},   {"status L only", "", "L", 10, 10, false},
      {"status L K", "", "LK", 10, 10, true},      {"SL 249", "", "", 249, 10, false},
      {"SL at the limit", "", "", 250, 10, true},  {"SL above the limit", "", "", 255, 10, true},
      {"DSL at the limit", "", "", 10, 250, true},
  };
  // The user and both flag sets are built anew for each case, so no flag carries over from the
  // case before.
  for (const Case& c : cases) {
    UserRecord user;
    AccessFlagSet access;
    ToggleAccessFlags(access, c.user_access);
    user.SetAccessFlags(access);
    StatusFlagSet status;
    ToggleStatusFlags(status, c.user_status);
    user.SetStatusFlags(status);
    user.SetSl(c.sl);
    user.SetDsl(c.dsl);
    EXPECT_EQ(IsExcluded(user, config), c.excluded) << c.what;
  }
}

// An empty list has no flag that a user could lack, yet it must not match: even a user with all 26
// access flags stays in.
TEST(ExclusionTest, EmptyFlagListsExcludeNobodyAndLimitZeroExcludesEverybody) {
  ConfigRecord config = ConfigRecord::Defaults();
  UserRecord user;
  ToggleAccessFlags(config.exclude_access_flags, "");
  AccessFlagSet all;
  ToggleAccessFlags(all, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  user.SetAccessFlags(all);
  EXPECT_FALSE(IsExcluded(user, config));
  // A level equal to the limit already excludes, so 0 is met by every value that the unsigned SL
  // byte can hold.
  config.exclude_sl_above = 0;
  EXPECT_TRUE(IsExcluded(UserRecord(), config));
}

}  // namespace
}  // namespace quorax
