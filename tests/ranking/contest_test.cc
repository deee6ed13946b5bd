/*
 * Checks the contest arithmetic of a ranking run against hand-worked numbers: turning a user's
 * total into period points and paying for the gain, counting down the contest's days, and choosing
 * and paying up to three prize winners. Most tests work on records built in memory; the prize
 * payment test goes through a real file. The days_left value ties the steps together: the
 * countdown restarts it at contest_days + 1, which ApplyContest takes as the first day, when start
 * points are taken anew. The edition decides which user field receives the currency and which the
 * period points, so both editions are exercised.
 */
#include "ranking/contest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/endian.h"
#include "ranking/prizes.h"
#include "ranking/ranking_board_fixture.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using ::quorax::testing::MakeTrack;
using ::quorax::testing::ReadBytes;
using ::quorax::testing::ScopedChdir;
using ::quorax::testing::TempDir;

// Both pay rates are zero unless a test passes them, so by default ApplyContest moves no currency
// and a case can look at the points alone. Fields not named here keep their defaults, and the
// restart test below relies on this.
AwardRecord Award(int8_t contest_days, int8_t days_left, uint8_t per_post = 0,
                  uint8_t per_point = 0) {
  AwardRecord award = AwardRecord::Defaults();
  award.contest_days = contest_days;
  award.days_left = days_left;
  award.credits_per_post = per_post;
  award.credits_per_point = per_point;
  return award;
}

// The balances of 1000 credits and 100 file points are the bases of the expected sums below;
// changing them shifts those results. The two differ, so a payment into the wrong field shows.
UserRecord User(const std::string& name, uint16_t posts) {
  UserRecord user;
  user.SetUserName(name);
  user.SetPosts(posts);
  user.SetCredits(1000);
  user.SetFilePoints(100);
  return user;
}

TEST(ApplyContestTest, StartPointsAreTakenOnTheFirstDayAndWhileThereIsNoContest) {
  struct Case {
    int8_t contest_days;
    int8_t days_left;
    bool award_run;
    int16_t start_points;   // after the step
    int16_t period_points;  // of 90 points
  };
  // Every case begins with start points 40 and 90 points now. Where new start points are taken
  // they become 90, and an award run yields 90 - 90 = 0; otherwise the 40 stays and it yields 90 -
  // 40 = 50. A maintenance run yields the full 90 either way.
  const Case cases[] = {
      {7, 8, true, 90, 0},    // first day
      {7, 5, true, 40, 50},   // later day: points since the start
      {7, 0, true, 40, 50},   // last day
      {7, 5, false, 40, 90},  // maintenance run: all the points
      {7, 8, false, 90, 90},  // a maintenance run on the first day takes start points too
      {0, 127, true, 90, 0},  // no contest
      {-1, 0, true, 90, 0},   // DaysLeft equal to ContestDays + 1, compared as signed numbers
  };
  for (const Case& c : cases) {
    UserRecord user = User("Ann", 0);
    TrackRecord track = MakeTrack("Bob", 0, 40, 0);
    int16_t period = ApplyContest(user, 90, track, Award(c.contest_days, c.days_left), c.award_run,
                                  CreditsEdition());
    // The braces widen int8_t to int, since a stream would print it as a character.
    EXPECT_EQ(track.start_points, c.start_points) << int{c.contest_days} << " " << int{c.days_left};
    EXPECT_EQ(period, c.period_points) << int{c.contest_days} << " " << int{c.days_left};
    // The period points replace the 100 file points that User set; they are not added to them.
    EXPECT_EQ(user.FilePoints(), c.period_points);
  }
}

TEST(ApplyContestTest, AwardsPayTheGainSinceTheLastRunOfTheSameUser) {
  struct Case {
    const char* what;
    std::string track_name;
    uint16_t posts;
    int16_t last_period;
    int32_t credits;
  };
  // Two credits a post, three a point; 60 points now, start 10: period points 50.
  const Case cases[] = {
      {"posts up", "Ann", 30, 50, 1000 + 2 * 5},
      {"posts down", "Ann", 20, 50, 1000 - 2 * 5},
      {"points up", "Ann", 25, 40, 1000 + 3 * 10},
      {"period began again", "Ann", 25, 80, 1000 - 3 * 30},
      {"another user's record", "Anne", 30, 0, 1000},
      {"case differs", "ANN", 30, 0, 1000},
  };
  for (const Case& c : cases) {
    UserRecord user = User("Ann", c.posts);
    // The tracking record holds 25 posts, so the post gain is c.posts - 25, and the point gain is
    // 50 - last_period, which may be negative and then takes credits back. The name must match
    // exactly, case included: "ANN" would otherwise earn 2 * 5 + 3 * 50 = 160 credits.
    TrackRecord track = MakeTrack(c.track_name, 25, 10, c.last_period);
    ApplyContest(user, 60, track, Award(7, 3, 2, 3), true, CreditsEdition());
    EXPECT_EQ(user.Credits(), c.credits) << c.what;
    EXPECT_EQ(user.FilePoints(), 50) << c.what;
  }
}

TEST(ApplyContestTest, EditionsSwapTheCurrencyAndThePeriodPointsFields) {
  UserRecord credits_user = User("Ann", 30);
  TrackRecord track = MakeTrack("Ann", 25, 100, 0);
  // The period points are 40 - 100 = -60, and the gain of 5 posts pays 5. In this edition the
  // payment goes to the credits and the -60 to the file points; the second half expects the
  // reverse.
  ApplyContest(credits_user, 40, track, Award(7, 3, 1, 0), true, CreditsEdition());
  EXPECT_EQ(credits_user.Credits(), 1005);
  EXPECT_EQ(credits_user.FilePoints(), -60);

  UserRecord fp_user = User("Ann", 30);
  track = MakeTrack("Ann", 25, 100, 0);
  ApplyContest(fp_user, 40, track, Award(7, 3, 1, 0), true, FilePointsEdition());
  EXPECT_EQ(fp_user.FilePoints(), 105);
  EXPECT_EQ(fp_user.Credits(), -60);  // sign-extended
  // The raw read covers all four bytes of the field. Had only the low 16 bits been written over
  // the old 1000, it would read 0x0000FFC4, or 65476.
  EXPECT_EQ(LoadU32(fp_user.bytes().data() + fp_user.layout().credits), 0xFFFFFFC4u);
}

TEST(ApplyContestTest, CurrencySumsWrapAtTheirWidth) {
  UserRecord user;
  user.SetFilePoints(32767);
  AddToCurrency(user, FilePointsEdition(), 2);
  // 32767 + 2 = 32769, which is -32767 in 16 signed bits.
  EXPECT_EQ(user.FilePoints(), -32767);
  AddToCurrency(user, FilePointsEdition(), 70000);
  // The sum is 37233, past the 16-bit limit, so it wraps to 37233 - 65536 = -28303.
  EXPECT_EQ(user.FilePoints(), static_cast<int16_t>(-32767 + 70000));
  user.SetCredits(2147483647);
  AddToCurrency(user, CreditsEdition(), 1);
  EXPECT_EQ(user.Credits(), -2147483647 - 1);
}

// The boards of 1.18a to 1.35 keep the file points in 32 bits, the Y2K alphas none at all.
TEST(ApplyContestTest, TheCurrencyAndPeriodPointsFieldsOfLaterReleases) {
  UserRecord wide(kR562Users);
  wide.SetFilePoints(32767);
  AddToCurrency(wide, FilePointsEdition(), 70000);
  EXPECT_EQ(wide.FilePoints(), 102767);
  StorePeriodPoints(wide, CreditsEdition(), -9);
  EXPECT_EQ(LoadU32(wide.data() + 530), 0xFFFFFFF7u);

  UserRecord y2k(kY2kUsers);
  y2k.SetCredits(5);
  const UserRecord before = y2k;
  // The credits edition keeps period points in the file points field, which this layout lacks, so
  // the store must leave every byte alone. The file points edition uses the credits field, where
  // 1234 replaces the 5.
  StorePeriodPoints(y2k, CreditsEdition(), 1234);
  EXPECT_EQ(y2k.bytes(), before.bytes());
  StorePeriodPoints(y2k, FilePointsEdition(), 1234);
  EXPECT_EQ(y2k.Credits(), 1234);
}

// The posts gained since the tracking record, from the low 16 bits of both counts: exact for
// fewer than 32768 posts between two runs, whatever the counts themselves.
TEST(ApplyContestTest, ThePostGainIsASixteenBitDifference) {
  struct Case {
    int32_t posts;
    int32_t last_posts;  // the full count of the run before
    int32_t gain;
  };
  const Case cases[] = {
      {30, 25, 5},        {20, 25, -5},          {40010, 40000, 10}, {100010, 100000, 10},
      {65540, 65530, 10}, {32767 + 5, 32767, 5}, {0, 0, 0},          {100000, 100010, -10}};
  for (const Case& c : cases) {
    // 40000 is kept as -25536 and the low half of 40010 reads as -25526, so the difference is
    // still 10. With 32772 after 32767 the raw difference is -32764 - 32767 = -65531, which wraps
    // to 5.
    const auto last = static_cast<int16_t>(c.last_posts);  // as QUORAX.USR keeps it
    EXPECT_EQ(PostGain(c.posts, last), c.gain) << c.posts << " after " << c.last_posts;
  }
  // In the award, on a board of 1.18a to 1.35, and on one of 1567-byte records, whose 16-bit
  // count reads as negative in the tracking record from 32768 posts on.
  UserRecord user(kR562Users);
  user.SetUserName("Ann");
  user.SetPosts(100010);
  TrackRecord track = MakeTrack("Ann", static_cast<int16_t>(100000), 0, 0);
  // Points, start points and last period are all zero, so only the posts pay: 10 * 2 = 20, on a
  // record whose credits were never set.
  ApplyContest(user, 0, track, Award(7, 3, 2, 0), true, CreditsEdition());
  EXPECT_EQ(user.Credits(), 20);
  UserRecord narrow = User("Ann", 40010);
  track = MakeTrack("Ann", static_cast<int16_t>(40000), 0, 0);
  ApplyContest(narrow, 0, track, Award(7, 3, 3, 0), true, CreditsEdition());
  EXPECT_EQ(narrow.Credits(), 1000 + 3 * 10);
}

// The day table of a seven-day contest from its reset, over two periods.
TEST(CountDownTest, DaysRunDownThenRestartOrEnd) {
  AwardRecord award = Award(7, 8);
  RunMode mode = RunMode::kAward;
  std::vector<int> days;
  std::vector<bool> restarts;
  for (int run = 1; run <= 10; ++run) {
    restarts.push_back(CountDownDays(award, mode));
    days.push_back(award.days_left);
  }
  // Run 9 finds 0 days left and restarts at 8, which is contest_days + 1, and it alone returns
  // true. Run 10 then counts on to 7.
  EXPECT_EQ(days, (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0, 8, 7}));
  EXPECT_EQ(restarts, (std::vector<bool>{false, false, false, false, false, false, false, false,
                                         true, false}));
  EXPECT_EQ(mode, RunMode::kAward);

  AwardRecord no_restart = Award(7, 0);
  no_restart.SetAutoRestart(false);
  // Without a restart the step after day 0 goes to -1 and turns the award run into a maintenance
  // run through the mode argument.
  EXPECT_FALSE(CountDownDays(no_restart, mode));
  EXPECT_EQ(no_restart.days_left, -1);
  EXPECT_EQ(mode, RunMode::kMaintenance);
  // The mode is set back to show that -1 by itself turns later award runs into maintenance runs,
  // and that the count does not go on to -2.
  mode = RunMode::kAward;
  EXPECT_FALSE(CountDownDays(no_restart, mode));  // an ended contest stays ended
  EXPECT_EQ(no_restart.days_left, -1);
  EXPECT_EQ(mode, RunMode::kMaintenance);

  AwardRecord no_contest = Award(0, 127);
  mode = RunMode::kAward;
  EXPECT_FALSE(CountDownDays(no_contest, mode));
  EXPECT_EQ(no_contest.days_left, 127);
  // With contest_days 0 the count is put back to 127 whatever it held, and the run stays an award
  // run.
  no_contest.days_left = 0;  // hand-edited
  EXPECT_FALSE(CountDownDays(no_contest, mode));
  EXPECT_EQ(no_contest.days_left, 127);
  EXPECT_EQ(mode, RunMode::kAward);
}

TEST(PrizeWinnersTest, HighestPositivePointsWinWithTheEarlierRecordFirstOnTies) {
  PrizeWinners winners;
  // Positions count from 1, so the value at index 0 belongs to record 1. After record 6 the
  // leaders are records 4, 6 and 2; the 70 of record 8 then moves in front and pushes record 2
  // out.
  const int16_t period_points[] = {0, 30, -5, 50, 30, 50, 10, 70};
  for (int64_t position = 1; position <= 8; ++position) {
    winners.Consider(position, period_points[position - 1]);
  }
  ASSERT_EQ(winners.count(), 3);
  EXPECT_EQ(winners.position(1), 8);  // 70
  EXPECT_EQ(winners.position(2), 4);  // 50, earlier than record 6
  EXPECT_EQ(winners.position(3), 6);  // 50

  // Zero and negative points win nothing, so fewer than three places may be filled and count()
  // tells how many there are.
  PrizeWinners few;
  few.Consider(1, 0);
  few.Consider(2, 5);
  few.Consider(3, -1);
  few.Consider(4, 5);
  ASSERT_EQ(few.count(), 2);
  EXPECT_EQ(few.position(1), 2);
  EXPECT_EQ(few.position(2), 4);
}

TEST(PrizeWinnersTest, PrizesGoIntoTheWinnersRecordsOfThePendingFile) {
  TempDir dir;
  ScopedChdir chdir(dir.path());
  RealFileSystem fs;
  MapEnvironment env;
  Files files(fs, env);
  // Each pass writes its own USERS.DAT, and the second commit replaces the file of the first.
  for (const Edition* edition : {&CreditsEdition(), &FilePointsEdition()}) {
    std::unique_ptr<PendingFile> out = files.CreatePending("USERS.DAT");
    for (int k = 0; k < 5; ++k) {
      UserRecord user = User("user " + std::to_string(k), 0);
      // Close to the 16-bit limit of 32767, so that in the file points edition both prizes wrap.
      user.SetFilePoints(32760);
      out->Write(CharView(user.bytes().data(), UserRecord::kSize));
    }
    PrizeWinners winners;
    // Considered out of rank order: record 1 with 90 points still takes the first prize and record
    // 3 the second. With two winners the third prize of 7 goes to nobody.
    winners.Consider(3, 40);
    winners.Consider(1, 90);
    AwardRecord award = Award(7, 0);
    award.first_prize = 500;
    award.second_prize = 20;
    award.third_prize = 7;
    // The prizes are written into the pending file before Commit, so USERS.DAT appears with them
    // already paid.
    PayPrizes(*out, winners, award, *edition);
    out->Commit();
    std::string bytes = ReadBytes(dir.File("USERS.DAT"));
    ASSERT_EQ(bytes.size(), 5 * UserRecord::kSize);
    std::vector<int32_t> credits;
    std::vector<int16_t> file_points;
    for (int k = 0; k < 5; ++k) {
      UserRecord user(ByteData(bytes) + k * UserRecord::kSize);
      EXPECT_EQ(user.UserName(), "user " + std::to_string(k));
      credits.push_back(user.Credits());
      file_points.push_back(user.FilePoints());
    }
    if (edition->currency == Currency::kCredits) {
      // Position 1 is the second record of the file, at index 1, because the record at index 0 is
      // position 0. Hence 1000 + 500 at index 1 and 1000 + 20 at index 3.
      EXPECT_EQ(credits, (std::vector<int32_t>{1000, 1500, 1000, 1020, 1000}));
      EXPECT_EQ(file_points, (std::vector<int16_t>(5, 32760)));
    } else {
      EXPECT_EQ(credits, (std::vector<int32_t>(5, 1000)));
      // 32760 + 500 = 33260 wraps to -32276, and 32760 + 20 = 32780 wraps to -32756.
      EXPECT_EQ(file_points,
                (std::vector<int16_t>{32760, static_cast<int16_t>(33260), 32760, -32756, 32760}));
    }
  }
}

}  // namespace
}  // namespace quorax
