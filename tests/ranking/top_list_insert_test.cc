/*
 * Checks how a ranking list of fixed size takes in one user at a time and how its usable length is
 * worked out. The tests insert entries into a fresh TopList in file order and then read its
 * places, which count from 1. A new TopList already holds placeholder texts, so an untouched place
 * can be told from a filled one.
 */
#include "ranking/top_list_insert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorax {
namespace {

TopEntry Entry(const std::string& name, int16_t points) {
  TopEntry entry;
  entry.user_name = name;
  entry.points = points;
  entry.rank_text = "Rank of " + name;
  return entry;
}

std::vector<std::string> Names(const TopList& list) {
  std::vector<std::string> names;
  for (int j = 1; j <= kTopListSize; ++j) names.push_back(list[j].user_name);
  return names;
}

TEST(TopListInsertTest, EqualPointsKeepFileOrderAndTheLastPlaceDropsOut) {
  TopList list;
  for (auto [name, points] : std::vector<std::pair<std::string, int16_t>>{
           {"first", 50}, {"second", 70}, {"third", 60}, {"fourth", 70}}) {
    // After three inserts the points stand at 70, 60, 50. The fourth entry, also 70, goes below
    // the earlier 70, so 60 moves to place 3 and 50 falls out.
    InsertTopEntry(list, 3, Entry(name, points));
  }
  EXPECT_EQ(list[1].user_name, "second");
  EXPECT_EQ(list[2].user_name, "fourth");
  EXPECT_EQ(list[3].user_name, "third");
  EXPECT_EQ(list[3].points, 60);
  EXPECT_EQ(list[3].rank_text, "Rank of third");
  // Places after the length are never changed.
  EXPECT_EQ(list[4].user_name, "No User Ranked");
  EXPECT_EQ(list[4].rank_text, "No Rank");
}

TEST(TopListInsertTest, NoPointsAndLengthZeroListNobody) {
  TopList list;
  InsertTopEntry(list, 10, Entry("zero", 0));
  InsertTopEntry(list, 10, Entry("negative", -4));
  InsertTopEntry(list, 0, Entry("many", 900));
  EXPECT_EQ(Names(list), Names(TopList()));
}

TEST(TopListInsertTest, LengthIsTheConfiguredCountWithinTheList) {
  EXPECT_EQ(TopListLength(10), 10);
  EXPECT_EQ(TopListLength(15), 15);
  EXPECT_EQ(TopListLength(16), 15);
  EXPECT_EQ(TopListLength(32767), 15);
  EXPECT_EQ(TopListLength(0), 0);
  EXPECT_EQ(TopListLength(-3), 0);
}

TEST(TopListInsertTest, EntryCutsTheRankTextToTwentyFiveCharacters) {
  UserRecord user;
  user.SetUserName(std::string(36, 'U'));
  // Making an entry keeps negative points as they are; it is InsertTopEntry that turns such
  // entries away.
  TopEntry entry = MakeTopEntry(user, -12, std::string(35, 'R'));
  EXPECT_EQ(entry.user_name, std::string(36, 'U'));
  EXPECT_EQ(entry.points, -12);
  EXPECT_EQ(entry.rank_text, std::string(25, 'R'));
}

}  // namespace
}  // namespace quorax
