// The top lists of QUORAX.INI, run by the built programs on sample boards of every layout: what
// each list holds, its files in both forms (built-in and from a template), when they are
// written, and the QUORAX.INI files a run refuses with nothing touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "data/board_layout.h"
#include "data/user_record.h"
#include "support/board_records.h"
#include "support/renegade_display.h"
#include "support/sample_board.h"
#include "support/test_support.h"

namespace quorax {
namespace {

namespace fs = std::filesystem;

using testing::FilesWithTimes;
using testing::MakeSampleBoard;
using testing::PatchUser;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::ShowAsRenegade;
using testing::StampOf;
using testing::SubtitleDate;
using testing::TempDir;
using testing::WriteBytes;

// The counts of a made-up user; every user of the test boards is ranked (SL and DSL 30).
struct Counts {
  std::string name;
  int32_t posts = 0;
  int32_t calls = 0;
  int32_t uploads = 0;
  int32_t upload_kb = 0;
  int32_t downloads = 0;
  int32_t credits = 0;
  int32_t file_points = 0;
  bool zero_points = false;  // the state flag that counts the user with 0 points
};

// Records 2 on of a board: ties (CAROL and DAVE share their posts), a user counted with 0
// points, counts of 0, and counts beyond 16 bits, which only 1.18a-1.35 records hold.
std::vector<Counts> BoardUsers(bool wide) {
  const int32_t big = wide ? 100000 : 60000;
  return {
      {"ALICE", 500, 40, 12, 9000, 30, 700, 90, false},
      {"BOB", big, 10, 3, 800, 0, 50, 10, false},
      {"CAROL", 900, big, 0, 0, 5, 20, 0, false},
      {"DAVE", 900, 7, 40, 1500000000, 2, 0, 300, false},
      {"ERIN", 800, 900, 900, 4000, big, 100, 20, true},
      {"frank", 0, 3, 1, 100, 1, 30000, 1, false},
  };
}

// A sample board of `layout` whose users after the sysop are BoardUsers, and QUORAX.INI `ini`
// (none when empty).
void MakeBoard(const TempDir& dir, const std::string& layout, const std::string& ini) {
  ASSERT_TRUE(MakeSampleBoard(dir.path(), 0, {"--layout=" + layout, "--force"}));
  fs::remove(dir.File("QUORAX.INI"));
  if (!ini.empty()) WriteBytes(dir.File("QUORAX.INI"), ini);
  const Release release = *ReleaseOfOption(layout);
  const UserLayout& users = UserLayoutOf(release);
  std::string bytes = ReadBytes(dir.File("DATA/USERS.DAT"));
  bytes.resize(users.record_size);  // record 0
  UserRecord sysop(users);
  sysop.SetUserName("SYSOP");
  sysop.SetSl(255);
  sysop.SetDsl(255);
  sysop.SetPosts(9999);
  bytes.append(reinterpret_cast<const char*>(sysop.data()), users.record_size);
  for (const Counts& c : BoardUsers(release == Release::kR562)) {
    UserRecord user(users);
    user.SetUserName(c.name);
    user.SetSl(30);
    user.SetDsl(30);
    user.SetPosts(c.posts);
    user.SetCalls(c.calls);
    user.SetUploads(c.uploads);
    user.SetUploadKb(c.upload_kb);
    user.SetDownloads(c.downloads);
    user.SetCredits(c.credits);
    user.SetFilePoints(c.file_points);
    user.SetStateFlags(c.zero_points ? 2 : 0);
    bytes.append(reinterpret_cast<const char*>(user.data()), users.record_size);
  }
  WriteBytes(dir.File("DATA/USERS.DAT"), bytes);
}

struct Row {
  std::string name;
  std::string count;  // "" in a place no user holds
  friend bool operator==(const Row&, const Row&) = default;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name << "=" << row.count; }

// The places users hold.
std::vector<Row> Filled(std::vector<Row> rows) {
  std::erase_if(rows, [](const Row& row) { return row.count.empty(); });
  return rows;
}

std::string Trim(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

// The places of a list's plain file in the built-in design, or of the bulletin's .ASC: the rows
// "| 1.  | NAME | RANK | COUNT|", name and count.
std::vector<Row> PlainRows(const std::string& bytes) {
  std::vector<Row> rows;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(at, end - at);
    at = end + 2;
    std::vector<std::string> cells;
    for (size_t from = 1; from < line.size();) {
      const size_t bar = line.find('|', from);
      if (bar == std::string::npos) break;
      cells.push_back(Trim(line.substr(from, bar - from)));
      from = bar + 1;
    }
    if (cells.size() != 4 || cells[0].empty() || cells[0].back() != '.') continue;
    rows.push_back({cells[1], cells[3]});
  }
  return rows;
}

// What a list by `by` holds, from the user file as the run left it: the users ranked (record 2
// on), not counted with 0 points, with a count above 0, best first, the earlier one first among
// equals.
std::vector<Row> ExpectedRows(const std::string& users_dat, const UserLayout& layout,
                              const std::string& by, size_t top,
                              const std::vector<std::string>& excluded = {}) {
  struct Entry {
    std::string name;
    int64_t count;
  };
  std::vector<Entry> entries;
  for (size_t at = 2 * layout.record_size; at + layout.record_size <= users_dat.size();
       at += layout.record_size) {
    UserRecord user(layout, reinterpret_cast<const uint8_t*>(users_dat.data()) + at);
    if ((user.StateFlags() & 2) != 0) continue;
    if (std::find(excluded.begin(), excluded.end(), user.UserName()) != excluded.end()) continue;
    const std::map<std::string, int64_t> counts = {
        {"posts", user.Posts()},           {"calls", user.Calls()},
        {"uploads", user.Uploads()},       {"upload-kb", user.UploadKb()},
        {"downloads", user.Downloads()},   {"credits", user.Credits()},
        {"file-points", user.FilePoints()}};
    const int64_t count = counts.at(by);
    if (count > 0) entries.push_back({user.UserName(), count});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.count > b.count; });
  std::vector<Row> rows;
  for (const Entry& entry : entries) {
    if (rows.size() == top) break;
    rows.push_back({entry.name, std::to_string(entry.count)});
  }
  return rows;
}

// A list of `by` into `file`, with the extra keys `more`.
std::string ListSection(const std::string& by, const std::string& file,
                        const std::string& more = "") {
  return "[list " + by + "]\nby = " + by + "\nasc = " + file + "\n" + more + "\n";
}

const char* const kCounts[] = {"posts",     "calls",   "uploads",    "upload-kb",
                               "downloads", "credits", "file-points"};

TEST(TopListsE2eTest, EveryCountOrdersItsListOnBoardsOfEveryLayout) {
  for (const std::string layout : {"r1567", "y2k", "r562"}) {
    SCOPED_TRACE(layout);
    const UserLayout& users = UserLayoutOf(*ReleaseOfOption(layout));
    std::string ini;
    for (const char* by : kCounts) {
      if (std::string(by) == "file-points" && users.file_points_width == 0) continue;
      ini += ListSection(by, std::string(by) + ".asc", "exclude = Frank");
    }
    ini += ListSection("points", "points.asc") + ListSection("period", "period.asc");
    TempDir dir;
    MakeBoard(dir, layout, ini);
    for (const std::string mode : {"/M", "/A"}) {
      SCOPED_TRACE(mode);
      ProgramResult run = RunBuiltProgram("quorax", {mode, "--ascii-bulletin"}, dir.path());
      ASSERT_EQ(run.status, 0) << run.out << run.err;
      const std::string users_dat = ReadBytes(dir.File("DATA/USERS.DAT"));
      for (const char* by : kCounts) {
        if (std::string(by) == "file-points" && users.file_points_width == 0) continue;
        const std::vector<Row> rows = PlainRows(ReadBytes(dir.File(std::string(by) + ".asc")));
        EXPECT_EQ(rows.size(), 10u);
        EXPECT_EQ(Filled(rows), ExpectedRows(users_dat, users, by, 10, {"frank"})) << by;
      }
      // The run's points, and the period's: the bulletin's own list in this run's mode.
      const std::vector<Row> bulletin = PlainRows(ReadBytes(dir.File("MISC/QUORAXS.ASC")));
      std::vector<Row> ranked;
      for (const Row& row : bulletin) {
        if (row.name != "No User Ranked") ranked.push_back(row);
      }
      const std::string same_as_bulletin = mode == "/M" ? "points" : "period";
      EXPECT_EQ(Filled(PlainRows(ReadBytes(dir.File(same_as_bulletin + ".asc")))), ranked);
    }
  }
}

TEST(TopListsE2eTest, CountsBeyond16BitsAreListedAtTheirFullWidthOn562ByteBoards) {
  TempDir dir;
  MakeBoard(dir, "r562", ListSection("posts", "posts.asc") + ListSection("calls", "calls.asc"));
  ProgramResult run = RunBuiltProgram("quorax", {"/M"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(PlainRows(ReadBytes(dir.File("posts.asc")))[0], (Row{"BOB", "100000"}));
  // CAROL and DAVE, tied on 900 posts, in their order in USERS.DAT.
  EXPECT_EQ(PlainRows(ReadBytes(dir.File("posts.asc")))[1], (Row{"CAROL", "900"}));
  EXPECT_EQ(PlainRows(ReadBytes(dir.File("posts.asc")))[2], (Row{"DAVE", "900"}));
  EXPECT_EQ(PlainRows(ReadBytes(dir.File("calls.asc")))[0], (Row{"CAROL", "100000"}));
}

// On the contest's last day the prizes are paid after the pass; a list by credits shows the
// balances with them, as USERS.DAT holds them after the run.
TEST(TopListsE2eTest, AListByCreditsCountsThePrizesOfTheContestsLastDay) {
  TempDir dir;
  MakeBoard(dir, "r1567", ListSection("credits", "credits.asc"));
  ProgramResult run = RunBuiltProgram("quorax", {"/A"}, dir.path());  // the first day
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // FRANK and DAVE gain points, and the next run is the contest's last day.
  PatchUser(dir.path(), 7, [](UserRecord& user) { user.SetPosts(400); });
  PatchUser(dir.path(), 5, [](UserRecord& user) { user.SetPosts(2000); });
  std::string award = ReadBytes(dir.File("QUORAX.AWD"));
  award[2] = 0;  // days left
  WriteBytes(dir.File("QUORAX.AWD"), award);
  run = RunBuiltProgram("quorax", {"/A"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::vector<Row> rows = Filled(PlainRows(ReadBytes(dir.File("credits.asc"))));
  EXPECT_EQ(rows, ExpectedRows(ReadBytes(dir.File("DATA/USERS.DAT")), kR1567Users, "credits", 10));
  // DAVE, who had no credits before the contest, is second with the first prize among them.
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[1].name, "DAVE") << rows[0].name << " " << rows[0].count;
}

TEST(TopListsE2eTest, OnePlaceOrNinetyNineOnABoardOfFewerUsers) {
  TempDir dir;
  MakeBoard(dir, "r1567",
            ListSection("posts", "one.asc", "top = 1") +
                "[list many]\nby = posts\ntop = 99\nempty = Your Name Here\nasc = many.asc\n"
                "ans = many.ans\n");
  ProgramResult run = RunBuiltProgram("quorax", {"/M"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(PlainRows(ReadBytes(dir.File("one.asc"))), (std::vector<Row>{{"BOB", "60000"}}));
  const std::vector<Row> many = PlainRows(ReadBytes(dir.File("many.asc")));
  ASSERT_EQ(many.size(), 99u);
  EXPECT_EQ(many[3], (Row{"ALICE", "500"}));
  EXPECT_EQ(many[4], (Row{"Your Name Here", ""}));
  EXPECT_EQ(many[98], (Row{"Your Name Here", ""}));
  // The ANSI form shows the 99 places too, a line each, the frame around them.
  const testing::RenegadeView ansi = ShowAsRenegade(ReadBytes(dir.File("many.ans")));
  EXPECT_NE(ansi.text.find("99. "), std::string::npos);
  EXPECT_EQ(ansi.codes, std::vector<std::string>());
}

// A template of 30 lines, taller than a screen, with every field: widths, cuts, numbers that do
// not fit, @@, the sysop's own Renegade code, and a '|' of the art right before a name.
std::string TallTemplate() {
  std::string art = "\x1b[0m\x1b[2J\x1b[1;33m@TITLE@|@DATE____@|@@|@USERS@|@DAYS@|\x1b[0m\r\n";
  for (int i = 0; i < 25; ++i) art += "\x1b[0;34m\xB0\xB1\xB2\xDB\x1b[5C\xDB\r\n";
  art += "\x1b[1;37m@PLACE01@.\x1b[1;35m@NAME01@\x1b[0;32m|@RANK01____@\x1b[1;36m@COUNT01@\r\n";
  art += "\x1b[1;37m@PLACE02@.\x1b[1;35m@NAME02______@|@COUNT02@\r\n";
  art += "@PLACE03@.@NAME03@@COUNT03@|09sysop\r\n";
  art +=
      "\x1b[0m\x1a"
      "SAUCE00 left as it is @NAME99@";
  return art;
}

TEST(TopListsE2eTest, ATemplateIsFilledFieldByFieldInBothForms) {
  TempDir dir;
  MakeBoard(dir, "r1567",
            "[list kb]\nby = upload-kb\ntop = 3\ntitle = Kilobytes Uploaded\n"
            "template = KB.TPL\nans = kb.ans\nasc = kb.asc\n");
  WriteBytes(dir.File("KB.TPL"), TallTemplate());
  ProgramResult run = RunBuiltProgram("quorax", {"/M"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  const std::string plain = ReadBytes(dir.File("kb.asc"));
  const size_t first_line_end = plain.find("\r\n");
  const std::string first = plain.substr(0, first_line_end);
  // The title cut to @TITLE@'s 7 columns, the date left-aligned in 10, one @, the users ranked
  // (6 of the 7 users after the sysop: ERIN counts with 0 points but is ranked) right-aligned.
  // After the art's '|' a date of a two-digit month would make a colour code ("|12"): the field
  // then starts after a blank.
  const std::string date = SubtitleDate();
  std::string date_field =
      date.size() >= 2 && std::isdigit(static_cast<unsigned char>(date[1])) ? " " + date : date;
  date_field.resize(10, ' ');
  EXPECT_EQ(first, "Kilobyt|" + date_field + "|@|      6|     0|");
  EXPECT_EQ(ShowAsRenegade(plain).codes, std::vector<std::string>{"|09"});
  std::vector<std::string> lines;
  for (size_t at = 0; at < plain.size();) {
    const size_t end = plain.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(plain.substr(at));
      break;
    }
    lines.push_back(plain.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 29u);
  // A cursor move forward as the blanks it moves over.
  EXPECT_EQ(lines[1], "\xB0\xB1\xB2\xDB     \xDB");
  // DAVE's 1500000000 KB do not fit @COUNT01@'s 9 columns.
  EXPECT_EQ(lines[26], "        1.DAVE    |" + std::string(12, ' ') + "*********");
  EXPECT_EQ(lines[27], "        2.ALICE         |     9000");
  EXPECT_EQ(lines[28], "        3.BOB           800|09sysop");
  EXPECT_EQ(plain.find("SAUCE"), std::string::npos);  // no part of the plain text

  // The ANSI form: the art as drawn, the SAUCE kept, the names in their fields' colours, and no
  // code of Renegade's but the sysop's own.
  const std::string ansi = ReadBytes(dir.File("kb.ans"));
  EXPECT_NE(ansi.find("\x1a"
                      "SAUCE00 left as it is @NAME99@"),
            std::string::npos);
  EXPECT_NE(ansi.find("\x1b[0;34m\xB0\xB1\xB2\xDB\x1b[5C\xDB\r\n"), std::string::npos);
  const testing::RenegadeView view = ShowAsRenegade(ansi.substr(0, ansi.find('\x1a')));
  EXPECT_EQ(view.codes, std::vector<std::string>{"|09"});
  EXPECT_EQ(view.ColorsOf("ALICE        "), std::vector<int>(13, 13));
}

TEST(TopListsE2eTest, NamesWithRenegadeCodesAreShownAsStoredInEveryListForm) {
  TempDir dir;
  MakeBoard(dir, "r1567",
            "[list built]\nby = posts\nans = b.ans\nasc = b.asc\n"
            "[list drawn]\nby = posts\ntemplate = T.TPL\nans = t.ans\nasc = t.asc\n");
  // A '|' of the art before each name, and names that fill their fields to the last column.
  WriteBytes(dir.File("T.TPL"), "\x1b[0;36m|@NAME01________@|@COUNT01@\r\n|@NAME02____@|\r\n");
  PatchUser(dir.path(), 3, [](UserRecord& user) { user.SetUserName("BOB|12MAR%SLEY"); });
  PatchUser(dir.path(), 4, [](UserRecord& user) { user.SetUserName("12CAROL^4KING"); });
  ProgramResult run = RunBuiltProgram("quorax", {"/M"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  for (const char* file : {"b.ans", "t.ans"}) {
    const testing::RenegadeView view = ShowAsRenegade(ReadBytes(dir.File(file)));
    EXPECT_EQ(view.codes, std::vector<std::string>()) << file;
    EXPECT_NE(view.text.find("BOB|12MAR%SLEY"), std::string::npos) << file << view.text;
  }
  // The built-in design shows the names in the user colour (13 in a new QUORAX.CFG), the
  // template in its own (6).
  EXPECT_EQ(ShowAsRenegade(ReadBytes(dir.File("b.ans"))).ColorsOf("BOB|12MAR%SLEY"),
            std::vector<int>(14, 13));
  EXPECT_EQ(ShowAsRenegade(ReadBytes(dir.File("t.ans"))).ColorsOf("BOB|12MAR%SLEY"),
            std::vector<int>(14, 3));
  EXPECT_EQ(ShowAsRenegade(ReadBytes(dir.File("t.ans"))).ColorsOf("12CAROL^4K"),
            std::vector<int>(10, 3));
  for (const char* file : {"b.asc", "t.asc"}) {
    const testing::RenegadeView view = ShowAsRenegade(ReadBytes(dir.File(file)));
    EXPECT_EQ(view.codes, std::vector<std::string>()) << file;
    EXPECT_NE(view.text.find("BOB| 12MAR% SLEY"), std::string::npos) << file << view.text;
  }
  // In the template's plain form the name after the art's '|' starts after a blank.
  EXPECT_NE(ReadBytes(dir.File("t.asc")).find("| 12CAROL^ 4K|"), std::string::npos)
      << ReadBytes(dir.File("t.asc"));
}

TEST(TopListsE2eTest, AListThatDidNotChangeKeepsItsFilesAndADryRunWritesNone) {
  TempDir dir;
  MakeBoard(dir, "r1567",
            "[list built]\nby = calls\nans = MISC\\B.ANS\nasc = MISC\\B.ASC\n"
            "[list drawn]\nby = calls\ntemplate = T.TPL\nans = t.ans\nasc = t.asc\n");
  WriteBytes(dir.File("T.TPL"), "@DATE___@ @NAME01@ @COUNT01@\r\n");
  const std::vector<std::string> outputs = {"MISC/B.ANS", "MISC/B.ASC", "t.ans", "t.asc"};

  // A dry run: nothing written, the lists in the report.
  std::map<std::string, std::string> before = FilesWithTimes(dir.path());
  ProgramResult dry = RunBuiltProgram("quorax", {"/M", "--dry-run"}, dir.path());
  ASSERT_EQ(dry.status, 0) << dry.out << dry.err;
  EXPECT_EQ(FilesWithTimes(dir.path()), before);
  EXPECT_NE(dry.out.find("The list built (by calls), built:"), std::string::npos) << dry.out;
  EXPECT_NE(dry.out.find("    1.  CAROL"), std::string::npos) << dry.out;
  ProgramResult json = RunBuiltProgram("quorax", {"/M", "--dry-run", "--report=json"}, dir.path());
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"lists\":[\n{\"name\":\"built\",\"by\":\"calls\""), std::string::npos)
      << json.out;
  EXPECT_EQ(FilesWithTimes(dir.path()), before);

  ProgramResult run = RunBuiltProgram("quorax", {"/M"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Top lists: 4 created, 0 unchanged"), std::string::npos) << run.out;
  // Another day's date in each file: the date alone is no change.
  std::map<std::string, std::string> stamps;
  for (const std::string& name : outputs) {
    std::string bytes = ReadBytes(dir.File(name));
    const size_t slash = bytes.find('/');
    ASSERT_NE(slash, std::string::npos) << name;
    const size_t date = bytes.rfind(' ', slash) + 1;
    const std::string today = bytes.substr(date, bytes.find_first_of(" \r", slash) - date);
    std::string other = today;
    other[0] = other[0] == '1' ? '2' : '1';
    bytes.replace(date, today.size(), other);
    WriteBytes(dir.File(name), bytes);
    stamps[name] = StampOf(dir.File(name));
  }
  before = FilesWithTimes(dir.path());
  run = RunBuiltProgram("quorax", {"/M"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Top lists: 0 created, 4 unchanged"), std::string::npos) << run.out;
  for (const std::string& name : outputs) EXPECT_EQ(StampOf(dir.File(name)), stamps[name]) << name;

  // A changed list is written anew.
  PatchUser(dir.path(), 2, [](UserRecord& user) { user.SetCalls(70000 - 4535); });
  run = RunBuiltProgram("quorax", {"/M"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Top lists: 4 created, 0 unchanged"), std::string::npos) << run.out;
  EXPECT_NE(ReadBytes(dir.File("t.asc")).find("ALICE        65465"), std::string::npos)
      << ReadBytes(dir.File("t.asc"));
}

TEST(TopListsE2eTest, TheBulletinIsTheSameWithAndWithoutQuoraxIni) {
  TempDir with;
  TempDir without;
  ASSERT_TRUE(MakeSampleBoard(with.path(), 40));
  ASSERT_TRUE(MakeSampleBoard(without.path(), 40));
  fs::remove(without.File("QUORAX.INI"));
  for (const std::string mode : {"/M", "/A"}) {
    ProgramResult a = RunBuiltProgram("quorax", {mode, "--ascii-bulletin"}, with.path());
    ProgramResult b = RunBuiltProgram("quorax", {mode, "--ascii-bulletin"}, without.path());
    ASSERT_EQ(a.status, 0) << a.out << a.err;
    ASSERT_EQ(b.status, 0) << b.out << b.err;
    for (const char* file :
         {"MISC/QUORAXS.ANS", "MISC/QUORAXS.ASC", "DATA/USERS.DAT", "QUORAX.USR", "QUORAX.AWD"}) {
      EXPECT_EQ(ReadBytes(with.File(file)), ReadBytes(without.File(file))) << mode << " " << file;
    }
    // The final screen differs only by the lines of the lists below the bulletin's.
    for (int row = 1; row <= 18; ++row) {
      EXPECT_EQ(testing::ScreenRow(a.out, row), testing::ScreenRow(b.out, row)) << row;
    }
    EXPECT_EQ(testing::ScreenRow(b.out, 20), "");
  }
}

// QUORAX.INI files a run refuses: exit status 2, the line and what is allowed on standard
// error, and every file of the board as it was.
TEST(TopListsE2eTest, AQuoraxIniTheRunCannotActOnStopsItWithNothingTouched) {
  struct Case {
    std::string layout;
    std::string ini;
    std::string message;
  };
  const Case cases[] = {
      {"r1567", "[lists posters]\nasc = P.ASC\n",
       "QUORAX.INI:1: unknown section [lists posters] (allowed: [list NAME], [bulletin])"},
      {"r1567", "[list posters]\nasc = P.ASC\nbye = posts\n",
       "QUORAX.INI:3: unknown key \"bye\" in [list posters] (allowed: by, top, title, empty, "
       "exclude, template, ans, asc, png, html, html-template, json)"},
      {"r1567", "[list posters]\ntop = 120\nasc = P.ASC\n",
       "QUORAX.INI:2: top = 120: \"120\" is no number of places (1 to 99 places)"},
      {"r1567", "; no output\n[list posters]\nby = posts\n",
       "QUORAX.INI:2: [list posters] writes no file (at least one of ans =, asc =, png =, html =, "
       "json =)"},
      {"r1567", "[list a]\nasc = MISC\\P.ASC\n[list b]\nasc = misc/p.asc\n",
       "QUORAX.INI:4: asc = misc/p.asc of [list b] is the file that asc = of [list a] writes, on "
       "line 2 (a file of its own for each output)"},
      {"r1567", "[list a]\ntemplate = NONE.TPL\nasc = P.ASC\n",
       "QUORAX.INI:2: template = NONE.TPL: cannot be read: NONE.TPL: file not found"},
      {"r1567", "[list a]\ntemplate = T.TPL\nasc = P.ASC\n",
       "T.TPL:2:5: unknown field \"@NAME1@\" (@NAME01@ to @NAME99@"},
      {"r1567", "[list a]\ntemplate = T.TPL\ntop = 3\nasc = P.ASC\n",
       "T.TPL:3:1: a field of place 12 in [list a] of 3 places"},
      {"y2k", "[list fp]\nby = file-points\nasc = P.ASC\n",
       "QUORAX.INI:2: by = file-points: the user records of Renegade Y2K alpha hold no file "
       "points"},
      {"r1567", "[list a]\nans = MISC\\QUORAXS.ANS\n",
       "QUORAX.INI:2: ans = MISC\\QUORAXS.ANS is the bulletin's own file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    TempDir dir;
    MakeBoard(dir, c.layout, c.ini);
    const bool fields_test = c.message.starts_with("T.TPL:3");
    WriteBytes(dir.File("T.TPL"),
               fields_test ? "@NAME01@\r\n\r\n@NAME12@\r\n" : "@DATE@\r\nart @NAME1@\r\n");
    for (const std::string mode : {"/M", "/A", "/M --dry-run"}) {
      const std::map<std::string, std::string> before = FilesWithTimes(dir.path());
      std::vector<std::string> args = {mode.substr(0, 2)};
      if (mode.size() > 2) args.push_back("--dry-run");
      ProgramResult run = RunBuiltProgram("quorax", args, dir.path());
      EXPECT_EQ(run.status, 2) << mode << run.out;
      EXPECT_NE(run.err.find(c.message), std::string::npos) << mode << "\n" << run.err;
      EXPECT_EQ(FilesWithTimes(dir.path()), before) << mode;
    }
  }
}

}  // namespace
}  // namespace quorax
