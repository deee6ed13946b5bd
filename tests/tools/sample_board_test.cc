/*
 * Checks the sample board writer by running its main inside the test process, with string streams
 * for its output, or by calling WriteSampleBoard directly. Boards go into fresh temporary folders
 * and are read back as raw bytes, so sizes, offsets and fields are checked against the files and
 * not against the writer's own view. Further tests cover refused folders and arguments, repeatable
 * output and an output stream that fails. The last two make a board, change into its folder and
 * run the ranking program there with a fixed date, because the board's paths are relative.
 */
#include "tools/sample_board.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/endian.h"
#include "platform/environment.h"
#include "platform/files/file_system.h"
#include "platform/terminal/console.h"
#include "ranking/publishers.h"
#include "shell/program.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::Hex;
using testing::ListDir;
using testing::PathExists;
using testing::ReadBytes;
using testing::ScopedChdir;
using testing::TempDir;
using testing::WriteBytes;

// Runs the program's main with `args`; returns the status and keeps what it printed.
struct MainResult {
  int status;
  std::string out;
  std::string err;
};
MainResult RunMain(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  int status = QxsampleMain(args, out, err);
  return {status, out.str(), err.str()};
}

std::vector<UserRecord> ReadUsers(const std::string& path) {
  std::string bytes = ReadBytes(path);
  // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void. The
  // loop's bound then leaves out a partial record at the end.
  EXPECT_EQ(bytes.size() % UserRecord::kSize, 0u);
  std::vector<UserRecord> users;
  for (size_t at = 0; at + UserRecord::kSize <= bytes.size(); at += UserRecord::kSize) {
    users.emplace_back(ByteData(bytes) + at);
  }
  return users;
}

TEST(SampleBoardTest, WritesABoardThatPointsIntoItsOwnFolder) {
  TempDir dir;
  // Neither "new" nor "board" exists yet, so both levels have to be made.
  const std::string board = dir.File("new/board");
  MainResult result = RunMain({board});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find(board), std::string::npos) << result.out;

  EXPECT_EQ(ListDir(board),
            (std::vector<std::string>{"DATA", "MISC", "POSTERS.TPL", "QUORAX.AWD", "QUORAX.CFG",
                                      "QUORAX.INI", "QUORAX.RNK", "RENEGADE.DAT", "www"}));
  EXPECT_EQ(ListDir(board + "/DATA"), std::vector<std::string>{"USERS.DAT"});
  EXPECT_TRUE(ListDir(board + "/MISC").empty());

  std::string general = ReadBytes(board + "/RENEGADE.DAT");
  ASSERT_EQ(general.size(), 9471u);
  // A length byte of 5 and then the text. The path has no drive or root, which is what keeps the
  // board inside its own folder. The literal is split because the D of DATA would otherwise count
  // as a hex digit of the escape.
  EXPECT_EQ(general.substr(0, 6),
            "\x05"
            "DATA\\");

  std::string config_bytes = ReadBytes(board + "/QUORAX.CFG");
  ASSERT_EQ(config_bytes.size(), ConfigRecord::kSize);
  ConfigRecord config = ConfigRecord::Decode(RecordView<ConfigRecord::kSize>(config_bytes));
  // Starting from the defaults and changing three fields lets the comparison of encoded bytes
  // below also prove that the other fields kept their default values.
  ConfigRecord expected = ConfigRecord::Defaults();
  expected.renegade_path.Set("");
  expected.bulletin_name.Set("MISC\\QUORAXS.ANS");
  expected.rank_count = 8;
  EXPECT_EQ(config.renegade_path.str(), "");
  EXPECT_EQ(config.bulletin_name.str(), "MISC\\QUORAXS.ANS");
  EXPECT_EQ(config.rank_file_name.str(), "QUORAX.RNK");
  EXPECT_EQ(config.Encode(), expected.Encode());

  // 2 per post, 1 per point, 7 days reset to 8 left, prizes 1000/500/250, restart on.
  EXPECT_EQ(ReadBytes(board + "/QUORAX.AWD"), Hex("02 01 08 07 E8 03 F4 01 FA 00 01"));

  std::string rank_bytes = ReadBytes(board + "/QUORAX.RNK");
  ASSERT_EQ(rank_bytes.size(), 8 * RankRecord::kSize);
  // One above the largest signed 16-bit value, so a first rank of even 32767 passes. The strict
  // comparison below also rejects two ranks with equal points.
  int previous = 32768;
  for (size_t at = 0; at < rank_bytes.size(); at += RankRecord::kSize) {
    RankRecord rank = RankRecord::Decode(RecordView<RankRecord::kSize>(rank_bytes, at));
    EXPECT_FALSE(rank.name.str().empty());
    EXPECT_LT(rank.points_needed, previous) << "ranks must come highest points first";
    EXPECT_GT(rank.points_needed, 0);
    // A ranked user must never climb into the exclusion limits.
    EXPECT_LT(rank.sl, 250);
    EXPECT_LT(rank.dsl, 250);
    previous = rank.points_needed;
  }

  std::vector<UserRecord> users = ReadUsers(board + "/DATA/USERS.DAT");
  // Record 0 plus the 50 users written when no count is given. Record 0 belongs to no user and
  // equals a blank record; the sysop is record 1.
  ASSERT_EQ(users.size(), 51u);
  EXPECT_EQ(users[0].bytes(), UserRecord().bytes());
  EXPECT_EQ(users[1].UserName(), "SYSOP");
}

TEST(SampleBoardTest, UsersVaryAsTheRankingNeedsAndTheSummaryCountsThem) {
  TempDir dir;
  SampleBoardSummary summary = WriteSampleBoard(dir.path(), 400);
  std::vector<UserRecord> users = ReadUsers(dir.File("DATA/USERS.DAT"));
  ASSERT_EQ(users.size(), 401u);
  EXPECT_EQ(summary.users, 400);
  EXPECT_EQ(summary.user_file_size, 401 * 1567);

  int excluded = 0, bonus = 0, zero_points = 0, lurkers = 0, heavy = 0;
  std::set<std::string> names;
  std::set<uint32_t> access_sets;
  // Starts at 1 to pass over record 0, so the counts cover the 400 users alone.
  for (size_t i = 1; i < users.size(); ++i) {
    const UserRecord& user = users[i];
    // Names and access flags are gathered before the exclusion test, so the uniqueness check below
    // covers excluded users too.
    names.insert(user.UserName());
    access_sets.insert(LoadU32(user.bytes().data() + user.layout().access_flags));
    if (user.Sl() >= 250 || user.Dsl() >= 250) {
      ++excluded;
      // Excluded users are left out of the counts that follow. The summary has to count the same
      // way: an excluded user with a bonus mark or the zero-points flag must not appear in its
      // with_bonus or zero_points.
      continue;
    }
    std::string bonus_text(CharView(user.bytes().data() + 317, 33));
    if (bonus_text.find("+QX=") != std::string::npos) ++bonus;
    if (user.StateFlags() & 2) ++zero_points;
    if (user.Posts() < 16) ++lurkers;
    if (user.Posts() >= 1000 && user.Uploads() > 0 && user.UploadKb() > 0) ++heavy;
    // With 9999 set aside, the other three parts may reach 22768. A user with 100000 KB, 1000
    // posts and 50 uploads comes to 200 + 1000 + 50 + 9999 = 11249.
    EXPECT_LE(user.UploadKb() / 500 + user.Posts() + user.Uploads() + 9999, 32767)
        << "points must stay within 16 bits";
  }
  EXPECT_EQ(excluded, summary.excluded);
  EXPECT_EQ(bonus, summary.with_bonus);
  EXPECT_EQ(zero_points, summary.zero_points);
  // The sysop alone would make this 1, so more than 1 proves that others are excluded as well.
  EXPECT_GT(excluded, 1);  // the sysop and some co-sysops
  EXPECT_GT(bonus, 0);
  EXPECT_GT(zero_points, 0);
  EXPECT_GT(lurkers, 0);
  EXPECT_GT(heavy, 0);
  // A set drops duplicates, so 400 names means that no two users share one.
  EXPECT_EQ(names.size(), 400u);
  EXPECT_GT(access_sets.size(), 10u);

  // The default board has the same kinds of users.
  TempDir small;
  SampleBoardSummary fifty = WriteSampleBoard(small.path(), kDefaultSampleUsers);
  EXPECT_GT(fifty.excluded, 1);
  EXPECT_GT(fifty.with_bonus, 0);
  EXPECT_GT(fifty.zero_points, 0);
}

TEST(SampleBoardTest, SameArgumentsGiveTheSameBytes) {
  // Separate folders, so equal bytes also show that the folder's path does not leak into the files
  // compared.
  TempDir one, two, big;
  WriteSampleBoard(one.path(), 120);
  WriteSampleBoard(two.path(), 120);
  WriteSampleBoard(big.path(), 300);
  for (const char* name : {"RENEGADE.DAT", "QUORAX.CFG", "QUORAX.AWD", "QUORAX.RNK"}) {
    EXPECT_EQ(ReadBytes(one.File(name)), ReadBytes(two.File(name))) << name;
  }
  std::string users = ReadBytes(one.File("DATA/USERS.DAT"));
  EXPECT_EQ(users, ReadBytes(two.File("DATA/USERS.DAT")));
  // A larger board begins with the users of a smaller one.
  EXPECT_EQ(ReadBytes(big.File("DATA/USERS.DAT")).substr(0, users.size()), users);
}

TEST(SampleBoardTest, RewritesAnExistingBoardAndTakesRecordZeroAlone) {
  TempDir dir;
  WriteSampleBoard(dir.path(), 80);
  // Stands for a file changed since the board was written; its size of 141 bytes afterwards shows
  // that it was replaced.
  WriteBytes(dir.File("QUORAX.CFG"), "edited");
  // Going from 80 users to none must shrink the file from 81 records to one, with no old records
  // left behind it. The folder listing below also shows that no work file stays in DATA.
  MainResult result = RunMain({dir.path(), "0", "--force"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadBytes(dir.File("DATA/USERS.DAT")), std::string(1567, '\0'));
  EXPECT_EQ(ReadBytes(dir.File("QUORAX.CFG")).size(), 141u);
  EXPECT_EQ(ListDir(dir.File("DATA")), std::vector<std::string>{"USERS.DAT"});
}

// Any one file of a board, in any case, keeps qxsample off the folder unless --force is given.
TEST(SampleBoardTest, AFolderHoldingABoardIsLeftAloneWithoutForce) {
  struct Case {
    std::vector<std::string> files;
    // The file the refusal must name, spelled as it is on disk and not in the board's usual
    // capitals.
    std::string named;
  };
  const std::vector<Case> cases = {
      {{"RENEGADE.DAT"}, "RENEGADE.DAT"},
      {{"renegade.dat"}, "renegade.dat"},
      {{"Users.Dat"}, "Users.Dat"},
      {{"data/users.DAT"}, "data/users.DAT"},
      {{"QUORAX.CFG"}, "QUORAX.CFG"},
      {{"quorax.usr"}, "quorax.usr"},
      {{"Quorax.Bk", "NOTES.TXT"}, "Quorax.Bk"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const std::string& file : c.files) {
      // Needed for the case with a folder in its name, "data/users.DAT"; for the others the parent
      // is the temporary folder, which is already there.
      std::filesystem::create_directories(std::filesystem::path(dir.File(file)).parent_path());
      WriteBytes(dir.File(file), "the sysop's own");
    }
    std::vector<std::string> before = ListDir(dir.path());
    MainResult refused = RunMain({dir.path(), "5"});
    EXPECT_EQ(refused.status, 1) << c.named;
    EXPECT_NE(refused.err.find(c.named), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_TRUE(refused.out.empty());
    // A refusal must come before anything is made: the top folder's names stay the same, and the
    // first file keeps its bytes.
    EXPECT_EQ(ListDir(dir.path()), before) << c.named;
    EXPECT_EQ(ReadBytes(dir.File(c.files[0])), "the sysop's own") << c.named;

    MainResult forced = RunMain({dir.path(), "5", "--force"});
    EXPECT_EQ(forced.status, 0) << c.named << forced.err;
    // Five users and record 0. The file is read by its name in capitals, also where the folder
    // began with "data/users.DAT".
    EXPECT_EQ(ReadUsers(dir.File("DATA/USERS.DAT")).size(), 6u) << c.named;
  }
  // Other files, and names that only begin like a board's, are no board.
  TempDir dir;
  // These come close on purpose: a board name with an ending added, a bulletin's name, and
  // USERS.DAT in a folder where it does not count.
  for (const char* file : {"README", "USERS.DAT.OLD", "QUORAXS.ANS", "MISC/USERS.DAT"}) {
    std::filesystem::create_directories(std::filesystem::path(dir.File(file)).parent_path());
    WriteBytes(dir.File(file), "x");
  }
  EXPECT_EQ(RunMain({dir.path(), "5"}).status, 0);
}

TEST(SampleBoardTest, BadArgumentsAndUnwritableFoldersFailClearly) {
  TempDir dir;
  WriteBytes(dir.File("plain-file"), "x");
  struct Case {
    std::vector<std::string> args;
    // Status 2 is for arguments that are refused, 1 for a folder that cannot be made.
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, 2, "usage: qxsample DIR [USERS]"},
      {{dir.File("a"), "10", "extra"}, 2, "usage"},
      {{dir.File("b"), "abc"}, 2, "USERS must be a whole number from 0 to 1000000, not \"abc\""},
      {{dir.File("c"), "-5"}, 2, "not \"-5\""},
      {{dir.File("d"), ""}, 2, "not \"\""},
      {{dir.File("e"), "1000001"}, 2, "not \"1000001\""},
      {{dir.File("f"), "99999999999"}, 2, "not \"99999999999\""},
      {{dir.File("plain-file")}, 1, "cannot create folder " + dir.File("plain-file")},
      {{dir.File("plain-file/board")}, 1, "cannot create folder"},
  };
  // The count cases sit on the edges of the range: 1000001 is one too many, and 99999999999 does
  // not fit in 32 bits, so it must be refused and not wrapped to a smaller number.
  for (const Case& c : cases) {
    MainResult result = RunMain(c.args);
    EXPECT_EQ(result.status, c.status) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty());
  }
  // Nothing was made for the refused arguments.
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"plain-file"});

  // The upper limit itself is allowed, and leading zeros do not make a number invalid.
  EXPECT_EQ(ParseUserCount("1000000"), 1000000);
  EXPECT_EQ(ParseUserCount("007"), 7);
  // Usage that was asked for goes to standard output with status 0; the same text for a missing
  // folder goes to standard error with status 2.
  MainResult help = RunMain({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage"), std::string::npos);
}

// A summary or a usage that standard output cannot take ends with 101, not with a success.
TEST(SampleBoardTest, AnAnswerThatCannotBeWrittenIsAFailure) {
  TempDir dir;
  // Each case pairs the arguments with the ending its message needs: when a board was made before
  // the output failed, the message has to say so.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{dir.File("board")}, "; the board was written"},
      {{"--help"}, ""},
  };
  for (const auto& [args, after] : cases) {
    // A stream without a buffer starts out in the bad state, so nothing sent to it succeeds.
    std::ostream unwritable(nullptr);  // every write fails
    std::ostringstream err;
    EXPECT_EQ(QxsampleMain(args, unwritable, err), 101) << args[0];
    EXPECT_EQ(err.str(),
              "qxsample: Runtime error 101: standard output: the answer could not be written" +
                  after + "\n");
  }
  // The summary comes after the files, so failing to print it does not undo the board.
  EXPECT_TRUE(PathExists(dir.File("board/QUORAX.CFG")));
}

// The boards of later releases: RENEGADE.DAT of the release's size with the data folder where
// the release keeps it, the same users in the release's records, and the node file; a ranking
// run on them tells node 2, whose caller it ranked, and not node 1, the sysop's.
TEST(SampleBoardTest, BoardsOfLaterReleasesAndTheirNodeFiles) {
  struct Case {
    std::string option;
    size_t general_size;
    size_t data_path;
    size_t record;
    size_t posts;  // offset; the counts are 16-bit, or 32-bit in 562-byte records
    std::string node_file;
    size_t node_size;
    size_t node_status;
  };
  const Case cases[] = {
      {"y2k", 9473, 0, 512, 437, "MULT/MULTNODE.DAT", 198, 98},
      {"r562", 11473, 275, 562, 502, "DATA/MULTNODE.DAT", 228, 128},
  };
  // The same 20 users on a board of the default layout, read once as the reference for both later
  // layouts.
  const std::vector<UserRecord> early = [] {
    TempDir dir;
    WriteSampleBoard(dir.path(), 20);
    return ReadUsers(dir.File("DATA/USERS.DAT"));
  }();
  for (const Case& c : cases) {
    TempDir dir;
    MainResult made = RunMain({dir.path(), "20", "--layout=" + c.option, "--multinode"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.out.find("user 2 on node 2"), std::string::npos) << made.out;
    const std::string general = ReadBytes(dir.File("RENEGADE.DAT"));
    ASSERT_EQ(general.size(), c.general_size) << c.option;
    // The data folder's path is a length byte and text in both releases, at offset 0 in one and
    // 275 in the other.
    EXPECT_EQ(general.substr(c.data_path, 6), std::string("\x05") + "DATA\\") << c.option;
    const std::string users = ReadBytes(dir.File("DATA/USERS.DAT"));
    ASSERT_EQ(users.size(), 21 * c.record) << c.option;
    for (size_t k = 1; k <= 20; ++k) {
      // Record k belongs to user k, since record 0 is the blank one. Names are a length byte
      // followed by that many characters.
      const uint8_t* record = ByteData(users) + k * c.record;
      EXPECT_EQ(std::string(CharView(record + 1, record[0])), early[k].UserName()) << k;
      // Reading 16 bits also works for the 32-bit count: the low half comes first, and these
      // counts fit in it.
      EXPECT_EQ(LoadU16(record + c.posts), early[k].Posts()) << k;
    }
    std::string nodes = ReadBytes(dir.File(c.node_file));
    ASSERT_EQ(nodes.size(), 4 * c.node_size) << c.option;
    EXPECT_EQ(LoadU16(ByteData(nodes)), 1);
    // Each node record begins with the number of the user on that node: user 1 on node 1, user 2
    // on node 2.
    EXPECT_EQ(LoadU16(ByteData(nodes) + c.node_size), 2);

    // Declared after `dir`, so it is destroyed first and the process has left the folder before
    // the folder is removed.
    ScopedChdir chdir(dir.path());
    RealFileSystem fs;
    MapEnvironment env;
    Files files(fs, env);
    FixedClock clock(Date{2026, 12, 22});
    ScriptedConsole console;
    State state;
    BoardPublisher publisher(files, console);
    Context ctx{state, console, files, clock, CreditsEdition(), publisher};
    RunProgram(ctx, {"/M"});
    nodes = ReadBytes(c.node_file);
    EXPECT_EQ(nodes[c.node_status], 0x01) << c.option;                // the sysop: unchanged
    // Node 2's status lies one record further on, at 198 + 98 = 296 for y2k. The run adds 0x04 to
    // the 0x01 already there; without the addition node 2 would look the same as node 1.
    EXPECT_EQ(nodes[c.node_size + c.node_status], 0x05) << c.option;  // NUpdate
    EXPECT_NE(ReadBytes("DATA/USERS.DAT"), users);
  }
}

// The board is made for a ranking run straight away, in either mode, from its own folder.
TEST(SampleBoardTest, RankingRunsWorkOnTheBoardAsItIs) {
  TempDir dir;
  WriteSampleBoard(dir.path(), kDefaultSampleUsers);
  ScopedChdir chdir(dir.path());
  const std::string users_before = ReadBytes("DATA/USERS.DAT");
  // Both modes run on the same board, the second on what the first left. The objects are built
  // anew each time, so only the files carry over.
  for (const char* mode : {"/M", "/A"}) {
    RealFileSystem fs;
    MapEnvironment env;
    Files files(fs, env);
    FixedClock clock(Date{2026, 12, 22});
    ScriptedConsole console;
    State state;
    BoardPublisher publisher(files, console);
    Context ctx{state, console, files, clock, CreditsEdition(), publisher};
    RunProgram(ctx, {mode});
    EXPECT_EQ(RunModeText(state.run_mode), mode);
    std::string bulletin = ReadBytes("MISC/QUORAXS.ANS");
    EXPECT_NE(bulletin.find("Userbase Rankings"), std::string::npos) << mode;
    // The ranked copy holds as many bytes as the user file, and neither run may change the size of
    // the user file itself.
    EXPECT_EQ(ReadBytes("DATA/USERS.RNK").size(), users_before.size());
    EXPECT_EQ(ReadBytes("DATA/USERS.DAT").size(), users_before.size());
  }
  // The first award run is the contest's first day: one day of the 7 is counted down.
  EXPECT_EQ(ReadBytes("QUORAX.AWD")[2], 7);
  EXPECT_NE(ReadBytes("DATA/USERS.DAT"), users_before);
}

}  // namespace
}  // namespace quorax
