// Dry runs and reports of the built programs on sample boards of every release: a dry run leaves
// every file byte for byte and time for time, and reports what the real run after it then does;
// the JSON report is one document that holds the same users; a dry run changes nothing before its
// pass either, starts over when the board writes USERS.DAT, and leaves nothing when stopped.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/award_record.h"
#include "data/endian.h"
#include "data/user_layout.h"
#include "data/user_record.h"
#include "support/sample_board.h"
#include "support/started_program.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::FilesWithTimes;
using testing::MakeSampleBoard;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::ScreenRow;
using testing::StartedProgram;
using testing::TempDir;
using testing::WriteBytes;

constexpr int kExitTryAgain = 75;
constexpr char kUsers[] = "DATA/USERS.DAT";

struct Board {
  const char* layout;  // of qxsample
  const UserLayout& users;
};

void MakeBoard(const TempDir& dir, int users, const Board& board = {"r1567", kR1567Users}) {
  std::vector<std::string> options = {std::string("--layout=") + board.layout};
  if (board.users.release != Release::kR1567) options.push_back("--multinode");
  ASSERT_TRUE(MakeSampleBoard(dir.path(), users, options));
}

// A contest of two days from the next award run, paying for posts and points, with prizes.
void SetShortContest(const TempDir& dir) {
  std::string bytes = ReadBytes(dir.File("QUORAX.AWD"));
  AwardRecord award = AwardRecord::Decode(RecordView<AwardRecord::kSize>(bytes));
  award.contest_days = 2;
  award.days_left = 3;
  award.credits_per_post = 2;
  award.credits_per_point = 1;
  award.first_prize = 300;
  award.second_prize = 200;
  award.third_prize = 100;
  award.SetAutoRestart(true);
  auto encoded = award.Encode();
  WriteBytes(dir.File("QUORAX.AWD"), std::string(CharView(encoded.data(), encoded.size())));
}

// The callers of day `day`: every third user posts, some of them enough to climb a rank.
void Post(const TempDir& dir, const UserLayout& layout, int day) {
  std::string bytes = ReadBytes(dir.File(kUsers));
  for (size_t k = 1; (k + 1) * layout.record_size <= bytes.size(); k += 3) {
    UserRecord user(layout, ByteData(bytes) + k * layout.record_size);
    user.SetPosts(user.Posts() + static_cast<int32_t>(day * k % 90));
    bytes.replace(k * layout.record_size, layout.record_size,
                  std::string(CharView(user.data(), user.size())));
  }
  WriteBytes(dir.File(kUsers), bytes);
}

ProgramResult RunIn(const TempDir& dir, const std::string& program,
                    const std::vector<std::string>& args) {
  return RunBuiltProgram(program, args, dir.path());
}

// The report past its first line, which tells a dry run ("Dry run of ...") from a real one: from
// the line after the one that begins with `first_line`.
std::string ReportBody(const std::string& out, const std::string& first_line) {
  size_t at = out.find("\n" + first_line);
  if (at == std::string::npos) return "(no report)";
  return out.substr(out.find('\n', at + 1));
}

// The user numbers of a table report, in order.
std::vector<int> TableUsers(const std::string& report) {
  std::vector<int> numbers;
  std::istringstream in(report.substr(0, report.find("\nUsers: ")));
  std::string line;
  bool in_table = false;
  while (std::getline(in, line)) {
    if (line.starts_with("------")) {
      in_table = true;
    } else if (in_table && line.size() > 6 && line[5] != ' ') {
      numbers.push_back(std::stoi(line.substr(0, 6)));
    }
  }
  return numbers;
}

TEST(DryRunE2eTest, ADryRunChangesNothingAndReportsWhatTheNextRealRunDoes) {
  const Board boards[] = {{"r1567", kR1567Users}, {"y2k", kY2kUsers}, {"r562", kR562Users}};
  for (const std::string program : {"quorax", "quorax-fp"}) {
    for (const Board& board : boards) {
      // quorax-fp refuses the Y2K boards, whose records have no file points.
      if (program == "quorax-fp" && board.users.release == Release::kY2k) continue;
      TempDir dir;
      MakeBoard(dir, 24, board);
      SetShortContest(dir);
      bool prizes_reported = false;
      // A maintenance run, then a contest of two days through its last day and its restart.
      const char* const modes[] = {"/M", "/A", "/A", "/A", "/A", "/A"};
      for (int day = 0; day < 6; ++day) {
        const std::string mode = modes[day];
        const std::string what =
            program + " " + mode + " on " + board.layout + ", day " + std::to_string(day);
        if (day > 0) Post(dir, board.users, day);
        const auto before = FilesWithTimes(dir.path());
        ProgramResult dry = RunIn(dir, program, {mode, "--dry-run", "--ascii-bulletin"});
        ASSERT_EQ(dry.status, 0) << what << "\n" << dry.out << dry.err;
        EXPECT_EQ(FilesWithTimes(dir.path()), before) << what;
        EXPECT_EQ(ScreenRow(dry.out, 7).substr(21), "Dry run: no file of the board is changed.")
            << what;
        ProgramResult real = RunIn(dir, program, {mode, "--report", "--ascii-bulletin"});
        ASSERT_EQ(real.status, 0) << what << "\n" << real.out << real.err;
        EXPECT_NE(FilesWithTimes(dir.path()), before) << what;
        const std::string body = ReportBody(dry.out, "Dry run of " + program + " " + mode + ": ");
        EXPECT_EQ(ReportBody(real.out, program + " " + mode + ": "), body) << what;
        EXPECT_FALSE(TableUsers(body).empty()) << what << body;
        prizes_reported |= body.find("Prizes of the contest's last day") != std::string::npos;
      }
      EXPECT_TRUE(prizes_reported) << program << " on " << board.layout;
    }
  }
}

TEST(DryRunE2eTest, TheReportShowsThePeriodPointsFieldAndTheNodesTold) {
  // The sample board of 1.18a to 1.35 with its nodes: user 2 on node 2, ranked by the run.
  struct Case {
    const char* program;
    bool multinode;
    const char* user_2;  // the lines of user 2
    const char* nodes;   // the nodes' section
  };
  const Case cases[] = {
      {"quorax", true,
       "     2  ACID ANGEL                                15\n"
       "        rank New User -> Newcomer; SL 24 -> 30; DSL 29 -> 30;\n"
       "        file points 278 -> 15; status -VA12\n",
       "\nNodes told to read their caller's record again, in DATA\\MULTNODE.DAT:\n"
       "  Node    User  Name\n"
       "------  ------  ------------------------------------\n"
       "     2       2  ACID ANGEL\n\n"},
      {"quorax-fp", true,
       "        rank New User -> Newcomer; SL 24 -> 30; DSL 29 -> 30;\n"
       "        credits 599 -> 15; status -VA12\n",
       "     2       2  ACID ANGEL\n\n"},
      {"quorax", false, "        file points 278 -> 15; status -VA12\n",
       "\nNodes: none told; there is no DATA\\MULTNODE.DAT (the multinode setting is off).\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> options = {"--layout=r562"};
    if (c.multinode) options.push_back("--multinode");
    ASSERT_TRUE(MakeSampleBoard(dir.path(), 30, options));
    const std::string what = std::string(c.program) + (c.multinode ? " with nodes" : "");
    const auto before = FilesWithTimes(dir.path());
    ProgramResult dry = RunIn(dir, c.program, {"/M", "--dry-run"});
    ASSERT_EQ(dry.status, 0) << what << dry.err;
    EXPECT_EQ(FilesWithTimes(dir.path()), before) << what;
    ProgramResult real = RunIn(dir, c.program, {"/M", "--report"});
    ASSERT_EQ(real.status, 0) << what << real.err;
    for (const std::string& out : {dry.out, real.out}) {
      EXPECT_NE(out.find(c.user_2), std::string::npos) << what << "\n" << out;
      EXPECT_NE(out.find(c.nodes), std::string::npos) << what << "\n" << out;
    }
  }

  // The JSON report holds the same; the rank name is the settings' field, sysop-defined text 3,
  // so no points text is written.
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(MakeBoard(dir, 30, {"r562", kR562Users}));
  ProgramResult json = RunIn(dir, "quorax", {"/M", "--dry-run", "--report=json"});
  ASSERT_EQ(json.status, 0) << json.err;
  ProgramResult members =
      RunBuiltProgram("/usr/bin/env",
                      {"python3", "-c",
                       "import json, sys\n"
                       "report = json.load(sys.stdin)\n"
                       "user = [u for u in report['users'] if u['number'] == 2][0]\n"
                       "print(user['file_points'], 'credits' in user, 'points_text' in user)\n"
                       "print(report['nodes'])\n"},
                      dir.path(), json.out);
  ASSERT_EQ(members.status, 0) << members.err << json.out;
  EXPECT_EQ(members.out,
            "{'before': 278, 'after': 15} False False\n"
            "{'file': 'DATA\\\\MULTNODE.DAT', 'present': True, 'told': [{'node': 2, 'user': 2, "
            "'name': 'ACID ANGEL'}], 'failed': False}\n");

  // A node file that cannot be opened: the report says so, and the dry run ends with the status
  // of the real run, which has put its files in place and written the bulletin.
  std::filesystem::remove(dir.File("DATA/MULTNODE.DAT"));
  std::filesystem::create_directory(dir.File("DATA/MULTNODE.DAT"));
  const char kFailed[] =
      "\nNodes: none told.\nDATA\\MULTNODE.DAT failed there; the runtime error says how.\n";
  ProgramResult dry = RunIn(dir, "quorax", {"/M", "--dry-run"});
  EXPECT_EQ(dry.status, 5) << dry.err;
  EXPECT_NE(dry.out.find(kFailed), std::string::npos) << dry.out;
  ProgramResult real = RunIn(dir, "quorax", {"/M", "--report"});
  EXPECT_EQ(real.status, 5) << real.err;
  EXPECT_NE(real.out.find(kFailed), std::string::npos) << real.out;
  EXPECT_NE(real.err.find("MULTNODE.DAT"), std::string::npos) << real.err;
  EXPECT_TRUE(testing::PathExists(dir.File("MISC/QUORAXS.ANS")));
}

TEST(DryRunE2eTest, TheJsonReportIsOneDocumentOfTheSameUsers) {
  TempDir dir;
  MakeBoard(dir, 40);
  // A name with an accent: code page 437 on the board, UTF-8 in the document.
  std::string users = ReadBytes(dir.File(kUsers));
  users.replace(UserRecord::kSize * 4, 6,
                "\x05Ren\x82"
                "e");
  WriteBytes(dir.File(kUsers), users);
  for (const char* mode : {"/M", "/A"}) {
    ProgramResult json = RunIn(dir, "quorax", {mode, "--dry-run", "--report=json"});
    ASSERT_EQ(json.status, 0) << mode << "\n" << json.out << json.err;
    // Standard output is the document alone.
    EXPECT_EQ(json.out.substr(0, 12), "{\"program\":\"") << mode;
    ProgramResult parsed =
        RunBuiltProgram("/usr/bin/env", {"python3", "-m", "json.tool"}, dir.path(), json.out);
    EXPECT_EQ(parsed.status, 0) << mode << "\n" << parsed.err << json.out;
    ProgramResult numbers =
        RunBuiltProgram("/usr/bin/env",
                        {"python3", "-c",
                         "import json, sys\n"
                         "report = json.load(sys.stdin)\n"
                         "print(' '.join(str(u['number']) for u in report['users']))\n"
                         "name = [u['name'] for u in report['users'] if u['number'] == 4][0]\n"
                         "sys.stdout.buffer.write(name.encode('utf-8'))\n"},
                        dir.path(), json.out);
    ASSERT_EQ(numbers.status, 0) << numbers.err;

    ProgramResult table = RunIn(dir, "quorax", {mode, "--dry-run"});
    ASSERT_EQ(table.status, 0) << table.err;
    std::string expected;
    for (int number : TableUsers(table.out)) {
      expected += (expected.empty() ? "" : " ") + std::to_string(number);
    }
    EXPECT_EQ(numbers.out, expected +
                               "\nRen\xC3\xA9"
                               "e")
        << mode;
  }
}

TEST(DryRunE2eTest, ADryRunChangesNothingBeforeItsPassEither) {
  TempDir dir;
  MakeBoard(dir, 10);
  // What killed runs left, and settings files that a real maintenance run would create.
  WriteBytes(dir.File("DATA/USERS.DAT.31337-1.qxtmp"), "left by a killed run");
  WriteBytes(dir.File("QUORAX.USR.31337-2.qxtmp"), "left by a killed run");
  std::filesystem::remove(dir.File("QUORAX.AWD"));
  auto before = FilesWithTimes(dir.path());
  ProgramResult dry = RunIn(dir, "quorax", {"/M", "--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.out << dry.err;
  EXPECT_EQ(FilesWithTimes(dir.path()), before);
  EXPECT_EQ(ScreenRow(dry.out, 6).substr(22, 38), "Default Awards Configuration not saved");

  // The commit of an interrupted run, which a real start completes first.
  WriteBytes(dir.File("QUORAX.JNL"), "the intent file of an interrupted commit");
  before = FilesWithTimes(dir.path());
  for (const char* mode : {"/M", "/A"}) {
    ProgramResult stopped = RunIn(dir, "quorax", {mode, "--dry-run"});
    EXPECT_EQ(stopped.status, kExitTryAgain) << mode << stopped.out << stopped.err;
    EXPECT_EQ(ScreenRow(stopped.out, 7),
              "The last run stopped while putting its files in place (QUORAX.JNL); a real");
    EXPECT_EQ(ScreenRow(stopped.out, 8),
              "start completes that first. A dry run changes nothing, so it stops here.");
    EXPECT_NE(stopped.err.find("a real start completes that first"), std::string::npos)
        << stopped.err;
    EXPECT_EQ(stopped.out.find("Dry run of"), std::string::npos) << "no report";
    EXPECT_EQ(FilesWithTimes(dir.path()), before) << mode;
  }

  // A soft stop of a JSON run, whose screen is not printed, is told on standard error.
  std::filesystem::remove(dir.File("QUORAX.JNL"));
  std::filesystem::remove(dir.File("QUORAX.CFG"));
  ProgramResult soft = RunIn(dir, "quorax", {"/M", "--dry-run", "--report=json"});
  EXPECT_EQ(soft.status, 78) << soft.err;
  EXPECT_EQ(soft.out, "");
  EXPECT_NE(soft.err.find("CONFIGURATION FILE NOT FOUND."), std::string::npos) << soft.err;
  EXPECT_NE(soft.err.find("quorax: no report: the run stopped before it ranked the board\n"),
            std::string::npos)
      << soft.err;
}

TEST(DryRunE2eTest, ADryRunStartsOverWhenTheBoardWritesUsersDatAndLeavesNothingWhenStopped) {
  TempDir output;
  {
    TempDir dir;
    MakeBoard(dir, 300);
    ASSERT_EQ(RunIn(dir, "quorax", {"/M"}).status, 0);
    StartedProgram dry("quorax", {"/M", "--dry-run"}, dir.path(), output,
                       {{"QUORAX_TEST_PAUSE", "pass"}});
    ASSERT_TRUE(dry.WaitUntilStopped()) << dry.Output();
    // A caller of record 7 logs off with 900 posts more, as the board saves it.
    std::string users = ReadBytes(dir.File(kUsers));
    const size_t posts = 7 * UserRecord::kSize + kR1567Users.posts;
    uint8_t count[2];
    StoreU16(count, static_cast<uint16_t>(LoadU16(ByteData(users) + posts) + 900));
    users.replace(posts, 2, std::string(CharView(count, 2)));
    WriteBytes(dir.File(kUsers), users);
    auto written = FilesWithTimes(dir.path());
    std::erase_if(written, [](const auto& file) { return file.first.ends_with(".qxtmp"); });
    dry.Continue();
    ASSERT_TRUE(dry.WaitUntilStopped()) << "no second attempt\n" << dry.Output();
    dry.Continue();
    ASSERT_EQ(dry.Wait(), 0) << dry.Output() << dry.Errors();
    EXPECT_EQ(ScreenRow(dry.Output(), 13),
              "USERS.DAT changed meanwhile; starting over from a fresh copy (attempt 2 of 3)");
    EXPECT_EQ(FilesWithTimes(dir.path()), written);
    // The report is that of the fresh copy, once.
    const std::string report = dry.Output();
    EXPECT_EQ(report.find("Dry run of"), report.rfind("Dry run of"));
    ProgramResult real = RunIn(dir, "quorax", {"/M", "--report"});
    EXPECT_EQ(ReportBody(real.out, "quorax /M: "), ReportBody(report, "Dry run of quorax /M: "));
    EXPECT_NE(TableUsers(ReportBody(real.out, "quorax /M: ")), std::vector<int>{});
  }
  TempDir dir;
  MakeBoard(dir, 300);
  const auto before = FilesWithTimes(dir.path());
  StartedProgram dry("quorax", {"/A", "--dry-run"}, dir.path(), output,
                     {{"QUORAX_TEST_PAUSE", "pass"}});
  ASSERT_TRUE(dry.WaitUntilStopped()) << dry.Output();
  dry.Signal(SIGTERM);
  dry.Continue();
  EXPECT_EQ(dry.Wait(), 128 + SIGTERM);
  EXPECT_EQ(dry.Errors(),
            "quorax: stopped by SIGTERM; nothing was committed: the board's files are as they "
            "were before this run.\n");
  EXPECT_EQ(FilesWithTimes(dir.path()), before);
}

}  // namespace
}  // namespace quorax
