// Award runs over several days: the countdown, the award file, the period points and the prizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ranking/ranking_board_fixture.h"

namespace quorax {
namespace {

using testing::FieldsOf;
using testing::MakeUser;
using testing::ReadBytes;
using testing::TrackFields;

class ContestRunTest : public testing::RankingBoardTest {
 protected:
  ContestRunTest() {
    state_.award.contest_days = 3;
    state_.award.days_left = 4;  // just reset: the next award run is the first day
    WriteAwardFile();
  }
  // Adds `posts` to every user of USERS.DAT, as the callers of a day would.
  void AddPosts(const std::vector<uint16_t>& posts) {
    std::vector<UserRecord> users = Users();
    for (size_t k = 0; k < users.size(); ++k) {
      users[k].SetPosts(static_cast<uint16_t>(users[k].Posts() + posts[k]));
    }
    WriteUsers(users);
  }
  int8_t DaysLeftInFile() { return static_cast<int8_t>(ReadBytes(dir_.File("QUORAX.AWD"))[2]); }
  std::vector<int32_t> Credits() {
    std::vector<int32_t> credits;
    for (const UserRecord& user : Users()) credits.push_back(user.Credits());
    return credits;
  }
};

TEST_F(ContestRunTest, ContestRunsItsDaysPaysTheWinnersAndRestarts) {
  state_.award.first_prize = 300;
  state_.award.second_prize = 200;
  state_.award.third_prize = 100;
  state_.config.top_user_count = 1;  // prizes go to three places whatever the list shows
  WriteAwardFile();
  UserRecord sysop = MakeUser("Sysop", 0);
  sysop.SetSl(255);
  WriteUsers({MakeUser("Ann", 10), MakeUser("Bob", 10), sysop, MakeUser("Cid", 10),
              MakeUser("Dee", 10), MakeUser("Eve", 10)});

  // Day 1: every start is taken, nobody has gained anything.
  RankingOutcome day1 = Run(RunMode::kAward);
  EXPECT_EQ(day1.list[1].user_name, "No User Ranked");
  EXPECT_EQ(DaysLeftInFile(), 3);
  EXPECT_EQ(FieldsOf(Tracks()[0]), (TrackFields{"Ann", 10, 10, 0}));

  // Days 2 and 3; a maintenance run between them neither counts down nor rewrites the file.
  AddPosts({5, 1, 90, 2, 8, 0});
  Run(RunMode::kAward);
  EXPECT_EQ(DaysLeftInFile(), 2);
  std::string award_file = ReadBytes(dir_.File("QUORAX.AWD"));
  Run(RunMode::kMaintenance);
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.AWD")), award_file);
  AddPosts({0, 6, 90, 3, 0, 0});
  RankingOutcome day3 = Run(RunMode::kAward);
  EXPECT_EQ(DaysLeftInFile(), 1);
  EXPECT_EQ(day3.list[1].user_name, "Dee");  // 8 gained since day 1
  EXPECT_EQ(day3.list[1].points, 8);
  EXPECT_EQ(Credits(), (std::vector<int32_t>(6, 0)));

  // Day 4 begins with DaysLeft 0: the last day. Gains since day 1: Ann 5, Bob 7, Cid 5, Dee 8,
  // Eve 0; the sysop is excluded whatever he posted.
  Run(RunMode::kAward);
  EXPECT_EQ(DaysLeftInFile(), 0);
  RankingOutcome last = Run(RunMode::kAward);
  EXPECT_TRUE(last.contest_restarted);
  EXPECT_EQ(DaysLeftInFile(), 4);
  EXPECT_EQ(Credits(), (std::vector<int32_t>{100, 200, 0, 0, 300, 0}));
  EXPECT_EQ(last.list[1].user_name, "Dee");
  EXPECT_EQ(state_.run_mode, RunMode::kAward);

  // The next run is the first day of the next period: new start points, no prizes.
  AddPosts({4, 0, 0, 0, 0, 0});
  RankingOutcome next = Run(RunMode::kAward);
  EXPECT_FALSE(next.contest_restarted);
  EXPECT_EQ(DaysLeftInFile(), 3);
  EXPECT_EQ(FieldsOf(Tracks()[0]), (TrackFields{"Ann", 19, 19, 0}));
  EXPECT_EQ(Credits(), (std::vector<int32_t>{100, 200, 0, 0, 300, 0}));
}

TEST_F(ContestRunTest, ContestWithoutRestartEndsAndLaterAwardRunsChangeNothing) {
  state_.award.SetAutoRestart(false);
  state_.award.days_left = 0;
  state_.award.first_prize = 50;
  WriteAwardFile();
  WriteUsers({MakeUser("Ann", 10)});
  RankingOutcome last = Run(RunMode::kAward);
  EXPECT_FALSE(last.contest_restarted);
  EXPECT_EQ(state_.run_mode, RunMode::kMaintenance);  // the bulletin of this run is the plain one
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.AWD"))[2], '\xFF');
  EXPECT_EQ(Users()[0].Credits(), 50);  // start points 0: all ten points gained

  Run(RunMode::kAward);
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.AWD"))[2], '\xFF');
  EXPECT_EQ(Users()[0].Credits(), 50);
  EXPECT_EQ(FieldsOf(Tracks()[0]), (TrackFields{"Ann", 10, 0, 10}));
}

TEST_F(ContestRunTest, NoContestKeepsDaysLeftAt127AndStillPaysTheAwards) {
  state_.award.contest_days = 0;
  state_.award.days_left = 127;
  state_.award.credits_per_post = 3;
  WriteAwardFile();
  WriteUsers({MakeUser("Ann", 10)});
  RankingOutcome first = Run(RunMode::kAward);
  AddPosts({4});
  RankingOutcome second = Run(RunMode::kAward);
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.AWD"))[2], '\x7F');
  EXPECT_EQ(second.list[1].user_name, "No User Ranked");
  EXPECT_EQ(Users()[0].FilePoints(), 0);
  EXPECT_EQ(Users()[0].Credits(), 12);
  EXPECT_FALSE(first.contest_restarted || second.contest_restarted);
}

// A user who counts with 0 points (state flag 2) keeps the awards the contest step paid, but is
// paid for the same points once only: the tracking record keeps the period points the award was
// paid on, not the 0 the user counts with.
TEST_F(ContestRunTest, AUserCountedWithZeroPointsIsNotPaidAgainForTheSamePoints) {
  state_.award.credits_per_point = 3;
  WriteAwardFile();
  UserRecord zeroed = MakeUser("Zed", 400);
  zeroed.SetStateFlags(2);
  zeroed.SetCredits(1000);
  WriteUsers({zeroed, MakeUser("Ann", 50)});
  for (int run = 1; run <= 3; ++run) {
    Run(RunMode::kMaintenance);
    EXPECT_EQ(Users()[0].Credits(), 1000) << "after run " << run;
    EXPECT_EQ(Users()[0].FilePoints(), 0);
  }
  // Points gained later are paid once, as for anyone.
  std::vector<UserRecord> users = Users();
  users[0].SetPosts(410);
  WriteUsers(users);
  Run(RunMode::kMaintenance);
  EXPECT_EQ(Users()[0].Credits(), 1000 + 3 * 10);
  Run(RunMode::kMaintenance);
  EXPECT_EQ(Users()[0].Credits(), 1000 + 3 * 10);
}

TEST_F(ContestRunTest, PrizesSkipExcludedAndZeroedUsersAndPayOnlyThePlacesFilled) {
  state_.award.days_left = 0;
  state_.award.first_prize = 30000;
  state_.award.second_prize = -5;
  state_.award.third_prize = 7;
  WriteAwardFile();
  UserRecord sysop = MakeUser("Sysop", 500);
  sysop.SetDsl(250);
  UserRecord zeroed = MakeUser("Zed", 400);
  zeroed.SetStateFlags(2);
  UserRecord tied_first = MakeUser("Ann", 20);
  tied_first.SetFilePoints(10000);
  UserRecord tied_second = MakeUser("Bob", 20);
  tied_second.SetCredits(2147483647);
  WriteUsers({sysop, zeroed, tied_first, tied_second, MakeUser("Cid", 0)});

  Run(RunMode::kAward, FilePointsEdition());
  std::vector<UserRecord> users = Users();
  EXPECT_EQ(users[0].Credits(), sysop.Credits());  // excluded: untouched
  EXPECT_EQ(users[1].FilePoints(), 0);
  // Ann and Bob tie at 20: Ann, the earlier record, takes first place. File points wrap at 16
  // bits; the period points sit in Credits.
  EXPECT_EQ(users[2].FilePoints(), static_cast<int16_t>(10000 + 30000));
  EXPECT_EQ(users[2].Credits(), 20);
  EXPECT_EQ(users[3].FilePoints(), -5);
  EXPECT_EQ(users[4].FilePoints(), 0);  // no points gained: no third place

  state_.award.days_left = 0;
  WriteUsers({sysop, zeroed, tied_first, tied_second, MakeUser("Cid", 0)});
  Run(RunMode::kAward, CreditsEdition());
  users = Users();
  EXPECT_EQ(users[2].Credits(), 30000);
  EXPECT_EQ(users[3].Credits(), 2147483647 - 5);
  EXPECT_EQ(users[2].FilePoints(), 20);
}

}  // namespace
}  // namespace quorax
