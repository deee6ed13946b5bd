/*
 * Builds the bulletin's list from a top list and the facts of a run, and checks the result field
 * by field. The same input goes through both run modes: maintenance lists by points as of a date,
 * an award run by period over a number of days.
 */
#include "ranking/shown_lists.h"

#include <gtest/gtest.h>

#include "support/context_fixture.h"

namespace quorax {
namespace {

class ShownListsTest : public testing::ContextTest {
 protected:
  ShownListsTest() {
    state_.config = ConfigRecord::Defaults();
    // A contest of 7 days with 4 left has run for 7 - 4 = 3 days, the number the award list gives.
    state_.award.contest_days = 7;
    state_.award.days_left = 4;
  }
};

// The bulletin's own list as every output of a list is made from it.
TEST_F(ShownListsTest, TheBulletinsListKeepsItsPlacesAndTellsTheEmptyOnes) {
  // Slots count from 1 here and from 0 in the shown list, so top[1] becomes places[0]. Slot 3
  // stays unset: it must still appear, marked as not filled.
  TopList top;
  top[1] = TopEntry{"VELVET WIZARD", 3780, "Grand Master"};
  top[2] = TopEntry{"DARK NINJA", 12, "Veteran"};
  for (RunMode mode : {RunMode::kMaintenance, RunMode::kAward}) {
    state_.run_mode = mode;
    Context ctx = MakeContext();
    const ListRunFacts facts = RunFactsOf(ctx, false, 41, Date{2027, 1, 5});
    const ShownList list = ShownBulletinList(ctx, top, 3, facts);
    EXPECT_EQ(list.name, "bulletin");
    EXPECT_EQ(list.title, "QUORAX Version 2.2 User Ranking Utility");
    EXPECT_EQ(list.date, "1/5/27");
    EXPECT_EQ(list.users, 41);
    ASSERT_EQ(list.places.size(), 3u);
    EXPECT_EQ(list.places[0].name, "VELVET WIZARD");
    EXPECT_EQ(list.places[0].count, 3780);
    EXPECT_EQ(list.places[1].rank_name, "Veteran");
    EXPECT_TRUE(list.places[1].filled);
    EXPECT_FALSE(list.places[2].filled);
    EXPECT_EQ(list.places[2].name, "No User Ranked");
    if (mode == RunMode::kAward) {
      EXPECT_EQ(list.by, "period");
      EXPECT_EQ(list.days, 3);
      EXPECT_EQ(list.subtitle, "Userbase Rankings for the past 3 days");
    } else {
      EXPECT_EQ(list.by, "points");
      EXPECT_EQ(list.days, 0);
      EXPECT_EQ(list.subtitle, "Userbase Rankings as of 1/5/27");
    }
  }
}

}  // namespace
}  // namespace quorax
