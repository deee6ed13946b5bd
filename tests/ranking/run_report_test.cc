// Dry runs and the report of a run, in-process on small boards: what the report says of each
// user, the prizes, the bulletin's list and the contest, in both forms, and that a dry run leaves
// every file as it was.
#include "ranking/run_report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "ranking/ranking_board_fixture.h"

namespace quorax {
namespace {

using testing::FilesWithTimes;
using testing::MakeRank;
using testing::MakeTrack;
using testing::MakeUser;
using testing::ReadBytes;
using testing::TempDir;

class RunReportTest : public testing::RankingBoardTest {
 protected:
  // One ranking run of `mode` with its report of `kind`; returns the report as printed ("" when
  // it is not whole). A dry run leaves the state as it found it, as it does the files.
  std::string RunReported(RunMode mode, ReportKind kind, bool dry_run,
                          const Edition& edition = CreditsEdition()) {
    const State loaded = state_;
    state_.run_mode = mode;
    state_.dry_run = dry_run;
    RunReport report(files_, kind, "quorax");
    Context ctx{state_, console_, files_, clock_, edition};
    RunRankingPass(ctx, &report);
    if (dry_run) state_ = loaded;
    if (!report.complete()) return "";
    const std::string path = out_.File("report");
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_TRUE(report.CopyTo(fd));
    close(fd);
    return ReadBytes(path);
  }
  // The report past its first line, which tells a dry run from a real one.
  static std::string Body(const std::string& report) {
    const size_t first = report.find('\n', 1);  // after the blank line and the first line
    return report.substr(first);
  }
  static bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
  // The list of users, up to the counts.
  static std::string UserList(const std::string& report) {
    return report.substr(0, report.find("\nUsers: "));
  }

  TempDir out_;
};

TEST_F(RunReportTest, ADryRunLeavesEveryFileAndReportsWhatTheRealRunThenDoes) {
  WriteLastContestDayBoard();  // Ann, Bob and Cid; Ann gained the most points
  std::vector<UserRecord> users = Users();
  for (UserRecord& user : users) user.SetSysopString(3, "Newbie");
  WriteUsers(users);
  const auto before = FilesWithTimes(dir_.path());

  const std::string dry = RunReported(RunMode::kAward, ReportKind::kChanges, true);
  EXPECT_EQ(FilesWithTimes(dir_.path()), before);
  ASSERT_NE(dry, "");
  EXPECT_TRUE(Holds(dry,
                    "\nDry run of quorax /A: nothing was written; a real run makes these "
                    "changes.\n"))
      << dry;
  // Every user climbs to a rank and is paid for its posts; Ann's line, then the prizes.
  EXPECT_TRUE(Holds(dry,
                    "     1  Ann                                       30      29\n"
                    "        rank Newbie -> Gold; SL 10 -> 90; DSL 10 -> 90; file points 0 -> 29;\n"
                    "        credits +10 per post\n"))
      << dry;
  EXPECT_TRUE(Holds(dry,
                    "Prizes of the contest's last day, in credits:\n"
                    " Place    User  Name                                   Prize\n"
                    "     1       1  Ann                                      100\n"
                    "     2       3  Cid                                        0\n"))
      << dry;
  EXPECT_TRUE(Holds(dry,
                    "    1.  Ann                                   Gold                    "
                    "       29\n"))
      << dry;
  EXPECT_TRUE(Holds(dry, "Contest: 5 days; days left 0 -> 6: its last day; it starts again.\n"))
      << dry;

  // Every line fits a terminal of 80 columns (counted in characters, not UTF-8 bytes).
  std::istringstream lines(dry);
  for (std::string line; std::getline(lines, line);) {
    const auto columns = std::count_if(
        line.begin(), line.end(), [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; });
    EXPECT_LE(columns, 79) << line;
  }

  const std::string real = RunReported(RunMode::kAward, ReportKind::kChanges, false);
  EXPECT_TRUE(Holds(real, "\nquorax /A: the changes this run made.\n")) << real;
  EXPECT_EQ(Body(real), Body(dry));
  EXPECT_EQ(Users()[0].Credits(), 10 + 100);
}

TEST_F(RunReportTest, UsersChangedOnlyInTheirPointsAreCountedAndListedWithAll) {
  SetRanks({MakeRank("Gold", 50, 90), MakeRank("Bronze", 1, 30)});
  UserRecord sysop = MakeUser("Sysop", 900);
  sysop.SetSl(255);
  WriteUsers({MakeUser("Ann", 20), MakeUser("Bob", 30), sysop});
  RunReported(RunMode::kMaintenance, ReportKind::kNone, false);
  // Since that run Bob posted: his points change, his rank does not. Ann is as she was.
  std::vector<UserRecord> users = Users();
  users[1].SetPosts(35);
  WriteUsers(users);

  const std::string changes = RunReported(RunMode::kMaintenance, ReportKind::kChanges, true);
  EXPECT_FALSE(Holds(UserList(changes), "Bob")) << changes;
  EXPECT_TRUE(Holds(changes, "No user's rank, levels, flags or credits change.\n")) << changes;
  EXPECT_TRUE(Holds(changes,
                    "Users: 3 in all, 1 left out by the exclusions, 2 ranked:\n"
                    "  0 with changes beyond their points,\n"
                    "  1 changed in their points only (not listed; --report=all lists them),\n"
                    "  1 unchanged.\n"))
      << changes;
  const std::string all = RunReported(RunMode::kMaintenance, ReportKind::kAll, true);
  EXPECT_TRUE(Holds(all,
                    "     2  Bob                                       35\n"
                    "        rank Bronze; SL 30; DSL 30; file points 30 -> 35\n"))
      << all;
  EXPECT_FALSE(Holds(UserList(all), "Ann")) << all;
  EXPECT_TRUE(Holds(all, "Contest: none set up (0 days).\n")) << all;
  // With the rank name in City/State, sysop-defined text 3 holds the points as text.
  state_.config.sysop_string_number = 0;
  const std::string text_3 = RunReported(RunMode::kMaintenance, ReportKind::kAll, true);
  EXPECT_TRUE(Holds(text_3, "file points 30 -> 35; points text Bronze -> 35\n")) << text_3;
  const std::string json_3 = RunReported(RunMode::kMaintenance, ReportKind::kJson, true);
  EXPECT_TRUE(Holds(json_3,
                    "\"file_points\":{\"before\":30,\"after\":35},"
                    "\"points_text\":{\"before\":\"Bronze\",\"after\":\"35\"}"))
      << json_3;
}

TEST_F(RunReportTest, JsonHoldsTheSameInUtf8WithControlBytesEscaped) {
  SetRanks({MakeRank("R\x82gent", 1, 30)});  // "Régent"
  UserRecord zoe = MakeUser("Zo\x82 \"\x01\\", 5);
  zoe.SetSysopString(3, "");
  WriteUsers({zoe});
  const std::string json =
      RunReported(RunMode::kMaintenance, ReportKind::kJson, true, FilePointsEdition());
  EXPECT_EQ(json.substr(0, 1), "{");
  EXPECT_EQ(json.substr(json.size() - 2), "}\n");
  EXPECT_TRUE(Holds(json, "\"edition\":\"file-points\",\"mode\":\"/M\",\"dry_run\":true")) << json;
  EXPECT_TRUE(Holds(json,
                    "{\"number\":1,\"name\":\"Zo\xC3\xA9 \\\"\\u0001\\\\\",\"points\":5,"
                    "\"points_only\":false,\"rank\":{\"before\":\"\",\"after\":\"R\xC3\xA9"
                    "gent\"},\"sl\":{\"before\":10,\"after\":30},"
                    "\"dsl\":{\"before\":10,\"after\":30},\"credits\":{\"before\":0,\"after\":5},"
                    "\"access_added\""))
      << json;
  EXPECT_TRUE(Holds(json,
                    "\"counts\":{\"users\":1,\"left_out\":0,\"changed\":1,"
                    "\"points_only\":0,\"unchanged\":0}"))
      << json;
  EXPECT_TRUE(Holds(json, "\"variant\":\"plain\"")) << json;
  // The table shows the same name with its control byte as '?'.
  const std::string text =
      RunReported(RunMode::kMaintenance, ReportKind::kChanges, true, FilePointsEdition());
  EXPECT_TRUE(Holds(text, "     1  Zo\xC3\xA9 \"?\\ ")) << text;
  EXPECT_TRUE(
      Holds(text, "rank (none) -> R\xC3\xA9gent; SL 10 -> 30; DSL 10 -> 30; credits 0 -> 5\n"))
      << text;
}

}  // namespace
}  // namespace quorax
