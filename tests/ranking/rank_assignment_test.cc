/*
 * Exercises rank lookup and rank assignment on single in-memory user records. A three-rank table
 * and a default configuration are set up for each test; FindRank picks a rank by points,
 * AssignRank writes its levels, flags and name into the record, and RankNameField reads back the
 * name that the top list shows. The byte comparisons against a copy taken beforehand pin down
 * which offsets an assignment may change.
 */
#include "ranking/rank_assignment.h"

#include <gtest/gtest.h>

#include <string>

namespace quorax {
namespace {

RankRecord Rank(const std::string& name, int16_t points_needed, uint8_t sl, uint8_t dsl) {
  RankRecord rank;
  rank.name.Set(name);
  rank.points_needed = points_needed;
  rank.sl = sl;
  rank.dsl = dsl;
  return rank;
}

class RankAssignmentTest : public ::testing::Test {
 protected:
  RankAssignmentTest() {
    // Ranks stand from slot 1 and in descending order of points. The order matters because the
    // first match wins: with "One" in slot 1, 700 points would stop there.
    table_[1] = Rank("Thousand", 1000, 90, 91);
    table_[2] = Rank("Five Hundred", 500, 60, 61);
    table_[3] = Rank("One", 1, 30, 31);
    config_.rank_count = 3;
  }
  // Record bytes that the program never writes, to see that they come through.
  static UserRecord PatternUser() {
    UserRecord user;
    for (size_t i = 0; i < UserRecord::kSize; ++i) user.bytes()[i] = static_cast<uint8_t>(i * 7);
    // Set after the fill, which would otherwise overwrite the city's length and text with pattern
    // bytes.
    user.SetCityState("Springfield");
    return user;
  }

  ConfigRecord config_ = ConfigRecord::Defaults();
  RankTable table_;
};

TEST_F(RankAssignmentTest, TheFirstRankNeedingFewerPointsWins) {
  struct Case {
    int16_t points;
    const char* rank;  // nullptr: none
  };
  // The comparison is strict: 1000 points do not reach "Thousand", whose need of 1000 is not below
  // them, so the search goes on to 500.
  const Case cases[] = {{2000, "Thousand"},    {1001, "Thousand"}, {1000, "Five Hundred"},
                        {501, "Five Hundred"}, {500, "One"},       {2, "One"},
                        {1, nullptr},          {-5, nullptr}};
  for (const Case& c : cases) {
    const RankRecord* rank = FindRank(table_, config_.rank_count, c.points);
    EXPECT_EQ(rank == nullptr ? std::string("none") : rank->name.str(),
              c.rank == nullptr ? "none" : c.rank)
        << c.points;
  }
  // The count bounds the search, not the table's contents: with 0 no slot is looked at, although
  // three are filled.
  EXPECT_EQ(FindRank(table_, 0, 30000), nullptr);
  table_[4] = Rank("Below zero", -10, 1, 1);
  EXPECT_EQ(FindRank(table_, 4, 0)->name.str(), "Below zero");
}

TEST_F(RankAssignmentTest, AssignedRankSetsLevelsFlagsAndNameInTheCreditsEdition) {
  ToggleAccessFlags(table_[2].access_flags, "DE");
  ToggleStatusFlags(table_[2].status_flags, "C1");
  UserRecord user = PatternUser();
  AccessFlagSet access;
  ToggleAccessFlags(access, "A");
  user.SetAccessFlags(access);
  StatusFlagSet status;
  // Status letters are replaced by the rank's, so L and K go, while access letters are merged: the
  // user's A and the rank's DE give ADE.
  ToggleStatusFlags(status, "LK");  // lettered flags the rank lacks
  status.SetBit(12, true);          // an unlettered place
  user.SetStatusFlags(status);
  UserRecord before = user;

  const RankRecord* rank = AssignRank(user, 700, config_, table_, CreditsEdition());
  ASSERT_EQ(rank, &table_[2]);
  EXPECT_EQ(user.Sl(), 60);
  EXPECT_EQ(user.Dsl(), 61);
  EXPECT_EQ(AccessLetters(user.AccessFlags()), "ADE");
  EXPECT_EQ(StatusLetters(user.StatusFlags()), StatusLetters(table_[2].status_flags));
  EXPECT_TRUE(user.StatusFlags().HasBit(12));
  // The default SysopStringNumber 3: the name overwrites the points text written first.
  EXPECT_EQ(user.SysopString(3), "Five Hundred");
  // Nothing else changed.
  for (size_t i = 0; i < UserRecord::kSize; ++i) {
    // Bytes 373 and 374 lie between the two flag ranges and are not owned, so they must survive
    // like the rest of the pattern.
    bool owned = (i >= 280 && i < 316) || (i >= 370 && i < 373) || (i >= 375 && i < 379) ||
                 i == 451 || i == 452;
    if (!owned) {
      ASSERT_EQ(user.bytes()[i], before.bytes()[i]) << "offset " << i;
    }
  }
}

TEST_F(RankAssignmentTest, RankNameFieldFollowsTheSysopStringNumber) {
  table_[2].name.Set(std::string(36, 'N'));
  struct Case {
    int16_t number;
    std::string sysop3;      // after the assignment (credits edition)
    std::string name_field;  // what the top list reads
  };
  // The 36-character name is cut to the field it lands in: 30 characters for number 0, 35 for 1
  // and 3. Numbers 4 and -1 name no field, so the full name comes from the rank itself.
  const Case cases[] = {
      {0, "700", std::string(30, 'N')},
      {1, "700", std::string(35, 'N')},
      {3, std::string(35, 'N'), std::string(35, 'N')},
      {4, "700", std::string(36, 'N')},
      {-1, "700", std::string(36, 'N')},
  };
  for (const Case& c : cases) {
    config_.sysop_string_number = c.number;
    UserRecord user = PatternUser();
    UserRecord before = user;
    const RankRecord* rank = AssignRank(user, 700, config_, table_, CreditsEdition());
    EXPECT_EQ(user.SysopString(3), c.sysop3) << c.number;
    EXPECT_EQ(RankNameField(user, c.number, rank), c.name_field) << c.number;
    if (c.number < 0 || c.number > 3) {
      // No name is written anywhere: the bonus text and the fields before 172 keep their bytes.
      for (size_t i = 0; i < UserRecord::kSize; ++i) {
        if (i >= 280 && i < 316) continue;   // the points text
        if (i >= 370 && i < 379) continue;   // the flags
        if (i == 451 || i == 452) continue;  // the levels
        ASSERT_EQ(user.bytes()[i], before.bytes()[i]) << i;
      }
    }
  }
  // With the number naming no field and no rank assigned, the list shows no rank name.
  EXPECT_EQ(RankNameField(PatternUser(), 9, nullptr), "");
  // Number 0 reads the city field whatever it holds, so without a rank the user's own city is
  // shown as the rank name.
  EXPECT_EQ(RankNameField(PatternUser(), 0, nullptr), "Springfield");
}

TEST_F(RankAssignmentTest, ShorterNameKeepsTheOldCharactersBeyondItsLength) {
  config_.sysop_string_number = 0;
  UserRecord user = PatternUser();
  user.SetCityState("A long city name here");
  AssignRank(user, 5, config_, table_, CreditsEdition());
  EXPECT_EQ(user.CityState(), "One");
  // Storing "One" sets the length to 3 and replaces "A l"; the other 18 characters stay in the
  // record behind the new end.
  EXPECT_EQ(std::string(user.bytes().begin() + 167, user.bytes().begin() + 188),
            "Oneong city name here");
}

TEST_F(RankAssignmentTest, FilePointsEditionWritesNoPointsText) {
  // Puts the name outside bytes 280 to 315. With the default number 3 the name itself would change
  // them and hide whether a points text was written.
  config_.sysop_string_number = 1;
  UserRecord user = PatternUser();
  UserRecord before = user;
  AssignRank(user, 700, config_, table_, FilePointsEdition());
  EXPECT_EQ(std::string(user.bytes().begin() + 280, user.bytes().begin() + 316),
            std::string(before.bytes().begin() + 280, before.bytes().begin() + 316));
  EXPECT_EQ(user.SysopString(1), "Five Hundred");
}

TEST_F(RankAssignmentTest, NoQualifyingRankLeavesTheRecordAsItWas) {
  UserRecord user = PatternUser();
  UserRecord before = user;
  // One point does not qualify for "One", which needs 1. The byte comparison at the end covers
  // this call and the one with no ranks.
  EXPECT_EQ(AssignRank(user, 1, config_, table_, CreditsEdition()), nullptr);
  config_.rank_count = 0;
  EXPECT_EQ(AssignRank(user, 30000, config_, table_, CreditsEdition()), nullptr);
  EXPECT_EQ(user.bytes(), before.bytes());
}

}  // namespace
}  // namespace quorax
