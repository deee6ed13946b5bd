// How long a contest lasts, as the README tells the sysop: the award runs of a contest, the
// bulletin's subtitle of each, the day that pays, and a maintenance run between award runs
// whose per-point awards the next award run takes back. Each run of the built program is held
// against the README's own lines, so that the README cannot tell a cycle the program does not
// run.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/sample_board.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::MakeSampleBoard;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::TempDir;
using testing::WriteBytes;

// The README's section on the contest's length, up to the next section.
std::string ContestLengthSection() {
  const std::string readme = ReadBytes(QUORAX_README);
  const size_t begin = readme.find("### How long a contest lasts");
  EXPECT_NE(begin, std::string::npos) << "the README has no section on the contest's length";
  if (begin == std::string::npos) return "";
  // Its words with one blank between them, as they read whatever their line breaks.
  const std::string section = readme.substr(begin, readme.find("\n### ", begin + 1) - begin);
  return std::regex_replace(section, std::regex(R"(\s+)"), " ");
}

// A sample board (a contest that pays per post and per point, three prizes, restarted
// automatically) whose contest is `days` days long and starts with the next award run.
void MakeBoard(const TempDir& dir, int days) {
  ASSERT_TRUE(MakeSampleBoard(dir.path(), 20));
  std::string award = ReadBytes(dir.File("QUORAX.AWD"));
  award[2] = static_cast<char>(days + 1);  // days left: the contest was reset
  award[3] = static_cast<char>(days);
  WriteBytes(dir.File("QUORAX.AWD"), award);
}

// One award run as its report shows it.
struct AwardDay {
  std::string days_left;  // "8 -> 7"
  std::string subtitle;   // "for the past 0 days"
  bool pays = false;      // the contest's last day, which pays the prizes
};

AwardDay RunAwardDay(const TempDir& dir) {
  ProgramResult run = RunBuiltProgram("quorax", {"/A", "--report"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  AwardDay day;
  std::smatch found;
  if (std::regex_search(run.out, found, std::regex(R"(days left (\d+ -> \d+))"))) {
    day.days_left = found[1].str();
  }
  if (std::regex_search(run.out, found, std::regex(R"(for the past \d+ days)"))) {
    day.subtitle = found.str();
  }
  EXPECT_FALSE(day.days_left.empty() || day.subtitle.empty()) << run.out;
  day.pays = run.out.find("days left " + day.days_left + ": its last day") != std::string::npos;
  return day;
}

TEST(ContestLengthE2eTest, SevenDaysWithRestartAreTheNineAwardRunsTheReadmeTabulates) {
  TempDir dir;
  MakeBoard(dir, 7);
  std::vector<AwardDay> runs;
  for (int run = 1; run <= 10; ++run) runs.push_back(RunAwardDay(dir));
  for (size_t k = 0; k < runs.size(); ++k) EXPECT_EQ(runs[k].pays, k == 8) << "run " << k + 1;
  // The table's rows, as the runs fill them in.
  auto row = [&](const std::string& run, size_t first, size_t last) {
    const std::string days = first == last ? runs[first].days_left
                                           : runs[first].days_left + " ... " + runs[last].days_left;
    const std::string subtitles =
        first == last ? runs[first].subtitle : runs[first].subtitle + " ... " + runs[last].subtitle;
    return "| " + run + " | " + days + " | " + subtitles + " |";
  };
  const std::string section = ContestLengthSection();
  EXPECT_NE(section.find("With 7 days and automatic restart the cycle is 9 award runs"),
            std::string::npos)
      << section;
  for (const std::string& line :
       {row("1", 0, 0), row("2 to 8", 1, 7), row("9", 8, 8), row("10", 9, 9)}) {
    EXPECT_NE(section.find(line), std::string::npos) << line << "\n" << section;
  }
  EXPECT_EQ(runs[8].subtitle, "for the past 8 days");
}

TEST(ContestLengthE2eTest, FiveDaysAreTheReadmesContestAWeek) {
  TempDir dir;
  MakeBoard(dir, 5);
  std::vector<AwardDay> runs;
  for (int run = 1; run <= 8; ++run) runs.push_back(RunAwardDay(dir));
  // The seventh pays, and the eighth is the first day of the next week's contest.
  for (size_t k = 0; k < runs.size(); ++k) EXPECT_EQ(runs[k].pays, k == 6) << "run " << k + 1;
  EXPECT_EQ(runs[7].days_left, runs[0].days_left);
  const std::string section = ContestLengthSection();
  EXPECT_NE(section.find("set the days to **5** (7 award runs: the first takes the starting "
                         "points, the seventh pays, and its bulletin says \"" +
                         runs[6].subtitle + "\")"),
            std::string::npos)
      << section;
}

// The per-point awards of a user in a JSON report, by user number.
std::vector<std::pair<int, int>> PerPointAwards(const std::string& report) {
  std::vector<std::pair<int, int>> awards;
  const size_t users = report.find("\"users\":[");
  EXPECT_NE(users, std::string::npos) << report;
  const std::string json = report.substr(users, report.find("\"counts\":") - users);
  const std::regex user(R"re("number":(\d+),.*?"per_point":(-?\d+))re");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), user); it != std::sregex_iterator();
       ++it) {
    awards.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
  }
  return awards;
}

TEST(ContestLengthE2eTest, TheFirstAwardRunAfterAMaintenanceRunTakesItsPerPointAwardsBack) {
  TempDir dir;
  MakeBoard(dir, 7);
  ASSERT_EQ(RunBuiltProgram("quorax", {"/A"}, dir.path()).status, 0);  // the first day
  ProgramResult maintenance = RunBuiltProgram("quorax", {"/M", "--report=json"}, dir.path());
  ProgramResult award = RunBuiltProgram("quorax", {"/A", "--report=json"}, dir.path());
  ASSERT_EQ(maintenance.status, 0) << maintenance.err;
  ASSERT_EQ(award.status, 0) << award.err;
  const auto paid = PerPointAwards(maintenance.out);
  auto taken_back = PerPointAwards(award.out);
  ASSERT_FALSE(paid.empty()) << maintenance.out;
  int paid_in_all = 0;
  for (auto& [number, per_point] : taken_back) per_point = -per_point;
  for (const auto& [number, per_point] : paid) paid_in_all += per_point;
  EXPECT_GT(paid_in_all, 0);
  EXPECT_EQ(taken_back, paid);
  EXPECT_NE(ContestLengthSection().find("the first `/A` after it takes those awards back again"),
            std::string::npos);
}

}  // namespace
}  // namespace quorax
