// Ranking runs of the built programs on boards of every Renegade release that QUORAX reads, made
// from the published layouts of each release's RENEGADE.DAT, USERS.DAT and MULTNODE.DAT (the
// tables below, written out here apart from the program's own), and the boards it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/award_record.h"
#include "data/endian.h"
#include "data/flag_sets.h"
#include "data/rank_table.h"
#include "support/expect_run_error.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ExpectRunErrorReported;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::ScreenRow;
using testing::TempDir;
using testing::WriteBytes;

namespace fs = std::filesystem;

constexpr size_t kNone = 0;

// One release's files, as its record definitions lay them out.
struct Facts {
  const char* option;  // of --layout
  size_t general_size;
  size_t data_path;  // string[40] (the releases before 1996 read 35 characters of it)
  size_t mult_path;  // string[40], or kNone: MULTNODE.DAT in the data folder (or none)
  size_t node_record;
  size_t node_status;
  size_t record;
  size_t name, city, uds1, uds2, uds3, note;               // string[36], [30], [35] x 3, [35]
  size_t flags, sflags, ar;                                // 3, 2 and 4 bytes
  size_t uk;                                               // s32
  size_t fp, fp_width;                                     // s16 or s32; width 0: no such field
  size_t uploads, downloads, calls, posts, counter_width;  // u16 or s32
  size_t sl, dsl, credits;
};

constexpr Facts kR1567{.option = "r1567",
                       .general_size = 9471,
                       .data_path = 0,
                       .mult_path = kNone,
                       .node_record = 0,
                       .node_status = 0,
                       .record = 1567,
                       .name = 0,
                       .city = 166,
                       .uds1 = 208,
                       .uds2 = 244,
                       .uds3 = 280,
                       .note = 316,
                       .flags = 370,
                       .sflags = 373,
                       .ar = 375,
                       .uk = 409,
                       .fp = 421,
                       .fp_width = 2,
                       .uploads = 423,
                       .downloads = 425,
                       .calls = 427,
                       .posts = 429,
                       .counter_width = 2,
                       .sl = 451,
                       .dsl = 452,
                       .credits = 1551};
constexpr Facts kY2k{.option = "y2k",
                     .general_size = 9473,
                     .data_path = 0,
                     .mult_path = 5910,
                     .node_record = 198,
                     .node_status = 98,
                     .record = 512,
                     .name = 0,
                     .city = 105,
                     .uds1 = 185,
                     .uds2 = 221,
                     .uds3 = 257,
                     .note = 305,
                     .flags = 359,
                     .sflags = 362,
                     .ar = 364,
                     .uk = 399,
                     .fp = 0,
                     .fp_width = 0,
                     .uploads = 431,
                     .downloads = 433,
                     .calls = 435,
                     .posts = 437,
                     .counter_width = 2,
                     .sl = 464,
                     .dsl = 465,
                     .credits = 411};
constexpr Facts kR562{.option = "r562",
                      .general_size = 11392,
                      .data_path = 275,
                      .mult_path = kNone,
                      .node_record = 228,
                      .node_status = 128,
                      .record = 562,
                      .name = 0,
                      .city = 105,
                      .uds1 = 222,
                      .uds2 = 258,
                      .uds3 = 294,
                      .note = 330,
                      .flags = 557,
                      .sflags = 560,
                      .ar = 553,
                      .uk = 490,
                      .fp = 530,
                      .fp_width = 4,
                      .uploads = 482,
                      .downloads = 486,
                      .calls = 498,
                      .posts = 502,
                      .counter_width = 4,
                      .sl = 406,
                      .dsl = 407,
                      .credits = 470};

constexpr uint8_t kNodeUpdate = 0x04;

void PutText(std::string& bytes, size_t at, const std::string& text) {
  bytes[at] = static_cast<char>(text.size());
  bytes.replace(at + 1, text.size(), text);
}
std::string TextAt(const std::string& bytes, size_t at) {
  return bytes.substr(at + 1, static_cast<uint8_t>(bytes[at]));
}
void PutNumber(std::string& bytes, size_t at, size_t width, int64_t value) {
  for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
// The unsigned number of `width` bytes at `at`.
uint32_t NumberAt(const std::string& bytes, size_t at, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i)
    value |= static_cast<uint32_t>(ByteData(bytes)[at + i]) << 8 * i;
  return value;
}
// The signed number of `width` bytes at `at`, sign-extended.
int32_t SignedAt(const std::string& bytes, size_t at, size_t width) {
  uint32_t value = NumberAt(bytes, at, width);
  return width == 2 ? static_cast<int16_t>(value) : static_cast<int32_t>(value);
}

// A user of the sample board. Flags are bit numbers as the files count them.
struct User {
  std::string name{};
  int posts = 0;
  int uploads = 0;
  int upload_kb = 0;
  int calls = 0;
  int downloads = 0;
  int32_t credits = 0;
  int32_t file_points = 0;
  int level = 10;      // SL and DSL
  uint32_t flags = 0;  // the 3 bytes of Flags
  uint16_t state_flags = 0;
  uint32_t access = 0;  // the 4 bytes of AR: bit 1 = A
  std::string note{};
};

// The record of `user`: every byte that no ranking run reads is a pattern, so that bytes carried
// through can be checked.
std::string UserBytes(const Facts& f, const User& user, int number) {
  std::string r(f.record, '\0');
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<char>((i * 7 + number * 31) | 0x40);
  PutText(r, f.name, user.name);
  PutText(r, 37, "Real " + user.name);  // RealName, which no run reads
  PutText(r, f.city, "DALLAS, TX");
  PutText(r, f.uds1, "486DX2-66");
  PutText(r, f.uds2, "");
  PutText(r, f.uds3, "New User");
  r.replace(f.note, 36, std::string(36, '\0'));
  PutText(r, f.note, user.note);
  PutNumber(r, f.flags, 3, user.flags);
  PutNumber(r, f.sflags, 2, user.state_flags);
  PutNumber(r, f.ar, 4, user.access);
  PutNumber(r, f.uk, 4, user.upload_kb);
  if (f.fp_width != 0) PutNumber(r, f.fp, f.fp_width, user.file_points);
  PutNumber(r, f.uploads, f.counter_width, user.uploads);
  PutNumber(r, f.downloads, f.counter_width, user.downloads);
  PutNumber(r, f.calls, f.counter_width, user.calls);
  PutNumber(r, f.posts, f.counter_width, user.posts);
  r[f.sl] = static_cast<char>(user.level);
  r[f.dsl] = static_cast<char>(user.level);
  PutNumber(r, f.credits, 4, user.credits);
  return r;
}

// The users of the board: the sysop (left out by level), ANN with a bonus and a preference bit
// in her Flags, BOB, and CID who is marked deleted.
std::vector<User> BoardUsers() {
  return {{.name = "SYSOP", .posts = 500, .credits = 99999, .file_points = 11, .level = 255},
          {.name = "ANN",
           .posts = 120,
           .uploads = 10,
           .upload_kb = 5000,
           .calls = 50,
           .downloads = 5,
           .credits = 1000,
           .file_points = 7,
           .flags = (1u << 0) | (1u << 12),  // restriction L and the Avatar preference
           .access = 1u << 1,                // A
           .note = "Donor +QX=25"},
          {.name = "BOB", .posts = 40, .credits = 0, .file_points = 3},
          {.name = "CID", .credits = 300, .file_points = 5, .state_flags = 2}};
}

// A board of the release in `dir`: RENEGADE.DAT in C:\RENEGADE\ (drive C: is `dir`), the data
// folder C:\RENEGADE\DATA\ with USERS.DAT, the bulletin folder, and QUORAX's settings in
// `dir`/work.
class ReleaseBoard {
 public:
  explicit ReleaseBoard(const Facts& facts, size_t general_size = 0,
                        const std::vector<User>& users_of_board = BoardUsers())
      : f_(facts), work_(dir_.File("work")) {
    fs::create_directories(dir_.File("RENEGADE/DATA"));
    fs::create_directories(dir_.File("RENEGADE/MISC"));
    fs::create_directories(work_);
    WriteBytes(
        dir_.File("RENEGADE/RENEGADE.DAT"),
        GeneralRecord(general_size ? general_size : f_.general_size, "C:\\RENEGADE\\DATA\\"));
    std::string users(f_.record, '\0');
    for (size_t i = 0; i < users.size(); ++i) users[i] = static_cast<char>(0xA0 ^ (i & 0x3F));
    record0_ = users;
    int number = 1;
    for (const User& user : users_of_board) users += UserBytes(f_, user, number++);
    WriteBytes(UserFile(), users);
    WriteSettings();
  }

  std::string GeneralRecord(size_t size, const std::string& data_path) const {
    std::string general(size, '\x5A');
    if (f_.data_path != 0) PutText(general, 0, "What was your favorite pet's name?");
    general.replace(f_.data_path, 41, std::string(41, '\0'));
    PutText(general, f_.data_path, data_path);
    if (f_.mult_path != kNone) {
      general.replace(f_.mult_path, 41, std::string(41, '\0'));
      PutText(general, f_.mult_path, "C:\\RENEGADE\\MULT\\");
    }
    return general;
  }

  // The sysop on node 1, ANN on node 2, nobody on node 3, CID on node 4.
  void WriteNodeFile() {
    std::string nodes(4 * f_.node_record, '\0');
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i] = static_cast<char>(i * 3);
    const std::vector<std::pair<int, std::string>> callers = {
        {1, "SYSOP"}, {2, "ANN"}, {0, ""}, {4, "CID"}};
    for (size_t n = 0; n < callers.size(); ++n) {
      const size_t at = n * f_.node_record;
      PutNumber(nodes, at, 2, callers[n].first);
      PutText(nodes, at + 2, callers[n].second);
      nodes[at + f_.node_status] = 0x01;  // NActive
    }
    if (f_.mult_path != kNone) fs::create_directories(dir_.File("RENEGADE/MULT"));
    WriteBytes(NodeFile(), nodes);
  }
  std::string NodeFile() const {
    return dir_.File(f_.mult_path != kNone ? "RENEGADE/MULT/MULTNODE.DAT"
                                           : "RENEGADE/DATA/MULTNODE.DAT");
  }
  // The nodes whose NUpdate bit is set, and the node file with those bits cleared.
  std::vector<int> NodesToUpdate(std::string* cleared) const {
    std::string nodes = ReadBytes(NodeFile());
    std::vector<int> marked;
    for (size_t n = 0; n * f_.node_record < nodes.size(); ++n) {
      char& status = nodes[n * f_.node_record + f_.node_status];
      if (status & kNodeUpdate) marked.push_back(static_cast<int>(n + 1));
      status = static_cast<char>(status & ~kNodeUpdate);
    }
    *cleared = nodes;
    return marked;
  }

  ProgramResult Run(const std::string& program, const std::vector<std::string>& args) const {
    return RunBuiltProgram(program, args, work_, "", {{"QUORAX_DRIVE_C", dir_.path()}});
  }

  std::string UserFile() const { return dir_.File("RENEGADE/DATA/USERS.DAT"); }
  std::string Record(int k) const {
    return ReadBytes(UserFile()).substr(static_cast<size_t>(k) * f_.record, f_.record);
  }
  // Adds `more` posts to user `k` of USERS.DAT, as the board does between two runs.
  void AddPosts(int k, int more) {
    std::string users = ReadBytes(UserFile());
    const size_t at = static_cast<size_t>(k) * f_.record + f_.posts;
    PutNumber(users, at, f_.counter_width, NumberAt(users, at, f_.counter_width) + more);
    WriteBytes(UserFile(), users);
  }
  // Every file of the board and its bytes.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
      if (entry.is_regular_file()) {
        files[fs::relative(entry.path(), dir_.path()).string()] = ReadBytes(entry.path().string());
      }
    }
    return files;
  }

  const Facts& f_;
  TempDir dir_;
  std::string work_;
  std::string record0_;

 private:
  void WriteSettings() {
    WriteBytes(work_ + "/QUORAX.CFG", testing::DefaultConfigBytes(2));
    RankRecord gold;
    gold.name.Set("Gold");
    gold.points_needed = 100;
    gold.sl = 90;
    gold.dsl = 91;
    ToggleAccessFlags(gold.access_flags, "C");
    ToggleStatusFlags(gold.status_flags, "4");
    RankRecord bronze;
    bronze.name.Set("Bronze");
    bronze.points_needed = 1;
    bronze.sl = 30;
    bronze.dsl = 31;
    ToggleAccessFlags(bronze.access_flags, "B");
    std::string ranks;
    for (const RankRecord& rank : {gold, bronze}) {
      auto bytes = rank.Encode();
      ranks += CharView(bytes.data(), bytes.size());
    }
    WriteBytes(work_ + "/QUORAX.RNK", ranks);
    // A contest of one day, reset: the next award run is its first day, the one after its last.
    AwardRecord award;
    award.credits_per_post = 2;
    award.credits_per_point = 1;
    award.contest_days = 1;
    award.days_left = 2;
    award.first_prize = 100;
    award.second_prize = 50;
    award.third_prize = 25;
    award.SetAutoRestart(true);
    auto bytes = award.Encode();
    WriteBytes(work_ + "/QUORAX.AWD", std::string(CharView(bytes.data(), bytes.size())));
  }
};

// A tracking record's fields: name, LastPosts, StartPoints, LastPeriodPoints.
std::string Tracks(const std::string& bytes) {
  std::string text;
  for (size_t at = 0; at + 43 <= bytes.size(); at += 43) {
    text += TextAt(bytes, at) + "," + std::to_string(SignedAt(bytes, at + 37, 2)) + "," +
            std::to_string(SignedAt(bytes, at + 39, 2)) + "," +
            std::to_string(SignedAt(bytes, at + 41, 2)) + ";";
  }
  return text;
}

// What a user record holds after a run, field by field.
struct Outcome {
  std::string uds3;
  int sl;
  int dsl;
  uint32_t access;
  uint32_t flags;
  int32_t file_points;  // where the layout has them
  int32_t credits;
  friend bool operator==(const Outcome&, const Outcome&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << "{" << o.uds3 << ", SL " << o.sl << ", DSL " << o.dsl << ", AR " << o.access
               << ", Flags " << o.flags << ", FP " << o.file_points << ", Credits " << o.credits
               << "}";
  }
};

Outcome Decode(const Facts& f, const std::string& r) {
  return {TextAt(r, f.uds3),
          static_cast<uint8_t>(r[f.sl]),
          static_cast<uint8_t>(r[f.dsl]),
          NumberAt(r, f.ar, 4),
          NumberAt(r, f.flags, 3),
          f.fp_width != 0 ? SignedAt(r, f.fp, f.fp_width) : 0,
          SignedAt(r, f.credits, 4)};
}

// The bytes of `after` outside the fields a ranking run writes are those of `before`.
void ExpectCarriedThrough(const Facts& f, const std::string& before, const std::string& after,
                          const std::string& what) {
  ASSERT_EQ(after.size(), before.size()) << what;
  std::vector<std::pair<size_t, size_t>> written = {{f.uds3, 36}, {f.flags, 3}, {f.ar, 4},
                                                    {f.sl, 1},    {f.dsl, 1},   {f.credits, 4}};
  if (f.fp_width != 0) written.push_back({f.fp, f.fp_width});
  for (size_t i = 0; i < before.size(); ++i) {
    bool owned = false;
    for (const auto& [at, size] : written) owned = owned || (i >= at && i < at + size);
    if (!owned) {
      EXPECT_EQ(after[i], before[i]) << what << ": byte " << i;
    }
  }
}

constexpr uint32_t kA = 1u << 1, kB = 1u << 2, kC = 1u << 3;
constexpr uint32_t kAvatar = 1u << 12, kNoDeletion = 1u << 23;

struct Edition {
  const char* program;
  bool credits;
};

// /M, then the three award runs of a one-day contest: its first day, its last day, and the first
// of the restarted one. Between the runs the callers post.
void RunContest(const Facts& f, const Edition& e, std::map<std::string, std::string>* shared) {
  const std::string what = std::string(f.option) + " " + e.program;
  ReleaseBoard board(f);
  const bool nodes = f.node_record != 0;
  if (nodes) board.WriteNodeFile();
  const std::vector<std::string> before_run_a = {board.Record(1), board.Record(2), board.Record(3),
                                                 board.Record(4)};

  struct Step {
    const char* mode;
    std::vector<std::pair<int, int>> posts;  // user, posts added before the run
    std::string tracks;                      // QUORAX.USR after the run
    std::vector<int> nodes_told;
  };
  // The sysop's record never changes, nor CID's after the first run (in the first, the period
  // points of 0 replace CID's file points or credits where the layout keeps them).
  const std::vector<int> first_told =
      f.fp_width == 0 && e.credits ? std::vector<int>{2} : std::vector<int>{2, 4};
  const std::vector<Step> steps = {
      {"/M", {}, ",0,0,0;ANN,120,165,165;BOB,40,40,40;CID,0,0,0;", first_told},
      {"/A", {{2, 10}}, ",0,0,0;ANN,130,175,0;BOB,40,40,0;CID,0,0,0;", {2}},
      {"/A", {{2, 30}, {3, 60}}, ",0,0,0;ANN,160,175,30;BOB,100,40,60;CID,0,0,0;", {2}},
      {"/A", {{2, 5}}, ",0,0,0;ANN,165,175,35;BOB,100,40,60;CID,0,0,0;", {2}},
  };
  int day = 0;
  for (const Step& step : steps) {
    const std::string run = what + " run " + std::to_string(++day) + " " + step.mode;
    for (const auto& [user, more] : step.posts) board.AddPosts(user, more);
    std::vector<std::string> input;
    for (int k = 1; k <= 4; ++k) input.push_back(board.Record(k));
    std::string node_bytes = nodes ? ReadBytes(board.NodeFile()) : "";

    ProgramResult result = board.Run(e.program, {step.mode});
    ASSERT_EQ(result.status, 0) << run << "\n" << result.out << result.err;
    EXPECT_EQ(ScreenRow(result.out, 9).substr(0, 30),
              f.general_size == 9471 ? "" : "                     Files of ")
        << run;
    EXPECT_EQ(Tracks(ReadBytes(board.work_ + "/QUORAX.USR")), step.tracks) << run;
    EXPECT_EQ(board.Record(0), board.record0_) << run;
    for (int k = 1; k <= 4; ++k) {
      ExpectCarriedThrough(f, input[k - 1], board.Record(k), run + " user " + std::to_string(k));
    }
    EXPECT_EQ(board.Record(1), before_run_a[0]) << run << ": the sysop is left out";
    if (nodes) {
      std::string cleared;
      EXPECT_EQ(board.NodesToUpdate(&cleared), step.nodes_told) << run;
      EXPECT_EQ(cleared, node_bytes) << run << ": only NUpdate bits change";
      WriteBytes(board.NodeFile(), cleared);  // the nodes read their callers' records again
    }
    // The same contest on every release leaves the same tracking and award files and bulletin.
    for (const char* file : {"QUORAX.USR", "QUORAX.AWD"}) {
      std::string key = std::string(e.program) + " " + file + " " + std::to_string(day);
      std::string bytes = ReadBytes(board.work_ + "/" + file);
      if (shared->count(key) == 0) (*shared)[key] = bytes;
      EXPECT_EQ(bytes, (*shared)[key]) << run << ": " << file;
    }
    if (std::string(step.mode) == "/A") {
      std::string key = std::string(e.program) + " bulletin " + std::to_string(day);
      std::string bytes = ReadBytes(board.dir_.File("RENEGADE/MISC/QUORAXS.ANS"));
      if (shared->count(key) == 0) (*shared)[key] = bytes;
      EXPECT_EQ(bytes, (*shared)[key]) << run << ": the bulletin";
    }

    if (day == 1) {
      // The maintenance run: ranks and levels, the period points in the edition's field.
      const int32_t fp = f.fp_width == 0 ? 0 : 7;
      const std::vector<Outcome> expected =
          e.credits
              ? std::vector<Outcome>{{"Gold", 90, 91, kA | kC, kAvatar | kNoDeletion,
                                      f.fp_width == 0 ? 0 : 165, 1000},
                                     {"Bronze", 30, 31, kB, 0, f.fp_width == 0 ? 0 : 40, 0},
                                     {"New User", 10, 10, 0, 0, 0, 300}}
              : std::vector<Outcome>{{"Gold", 90, 91, kA | kC, kAvatar | kNoDeletion, fp, 165},
                                     {"Bronze", 30, 31, kB, 0, 3, 40},
                                     {"New User", 10, 10, 0, 0, 5, 0}};
      for (int k = 2; k <= 4; ++k) {
        EXPECT_EQ(Decode(f, board.Record(k)), expected[k - 2]) << run << " user " << k;
      }
    }
  }
  // After the last day: ANN was paid 2 per post and 1 per point gained day by day, and the second
  // prize; BOB the first prize. In the credits edition FilePoints hold the period points.
  const std::vector<Outcome> expected =
      e.credits ? std::vector<Outcome>{{"Gold", 90, 91, kA | kC, kAvatar | kNoDeletion,
                                        f.fp_width == 0 ? 0 : 35, 1010},
                                       {"Bronze", 30, 31, kB, 0, f.fp_width == 0 ? 0 : 60, 240},
                                       {"New User", 10, 10, 0, 0, 0, 300}}
                : std::vector<Outcome>{{"Gold", 90, 91, kA | kC, kAvatar | kNoDeletion, 17, 35},
                                       {"Bronze", 30, 31, kB, 0, 243, 60},
                                       {"New User", 10, 10, 0, 0, 5, 0}};
  for (int k = 2; k <= 4; ++k) {
    EXPECT_EQ(Decode(f, board.Record(k)), expected[k - 2]) << what << " user " << k;
  }
  EXPECT_EQ(NumberAt(ReadBytes(board.work_ + "/QUORAX.AWD"), 2, 1), 2u) << what << ": restarted";
  // The user file of the Y2K alphas has no file points: the credits edition keeps the period
  // points in the tracking file only, and the file-points edition does not run there.
}

TEST(ReleaseBoardsE2eTest, AMaintenanceRunAndAContestGiveTheSameResultOnEveryRelease) {
  std::map<std::string, std::string> shared;
  for (const Facts* f : {&kR1567, &kR562, &kY2k}) {
    for (const Edition& e : {Edition{"quorax", true}, Edition{"quorax-fp", false}}) {
      if (f == &kY2k && !e.credits) continue;
      SCOPED_TRACE(std::string(f->option) + " " + e.program);
      RunContest(*f, e, &shared);
    }
  }
}

// The counts of 1.18a to 1.35 are 32-bit and so are their file points: 100000 posts count as they
// are, the per-post award is formed from the low 16 bits of two runs' posts, a currency of 70000
// does not wrap at 16 bits, and negative period points fill all 32 bits.
TEST(ReleaseBoardsE2eTest, TheWideCountsAndFilePointsOf562ByteRecords) {
  const std::vector<User> users = {
      {.name = "SYSOP", .level = 255},
      {.name = "BIG", .posts = 100000, .credits = 70000, .file_points = 70000},
      {.name = "NEG", .upload_kb = -5000}};
  for (const Edition& e : {Edition{"quorax", true}, Edition{"quorax-fp", false}}) {
    SCOPED_TRACE(e.program);
    ReleaseBoard board(kR562, 0, users);
    // A quarter point a post (the six-byte real 0.25), one point per 500 KB.
    std::string config = testing::DefaultConfigBytes(2);
    config[50] = '\x7F';
    WriteBytes(board.work_ + "/QUORAX.CFG", config);
    auto currency = [&](int k) {
      return SignedAt(board.Record(k), e.credits ? kR562.credits : kR562.fp, 4);
    };
    auto period_points = [&](int k) {
      return SignedAt(board.Record(k), e.credits ? kR562.fp : kR562.credits, 4);
    };

    ASSERT_EQ(board.Run(e.program, {"/M"}).status, 0);
    EXPECT_EQ(period_points(2), 25000);  // 100000 posts x 0.25
    EXPECT_EQ(NumberAt(board.Record(3), e.credits ? kR562.fp : kR562.credits, 4), 0xFFFFFFF7u);
    EXPECT_EQ(currency(2), 70000);
    // Award runs: the first day of the contest, a day later 10 posts more, then 4 more on the
    // last day, which pays BIG the first prize.
    for (int more : {0, 10, 4}) {
      board.AddPosts(2, more);
      ProgramResult result = board.Run(e.program, {"/A"});
      ASSERT_EQ(result.status, 0) << result.err;
    }
    // 70000 - 25000 (the first day takes back the points of the maintenance run), + 2 x 10 + 3,
    // + 2 x 4 + 1, + 100.
    EXPECT_EQ(currency(2), 45132);
    EXPECT_EQ(period_points(2), 4);  // 25004 points, 25000 at the start of the contest
    EXPECT_EQ(currency(3), 9);       // the first day: 1 x (0 - -9)
    EXPECT_EQ(period_points(3), 0);
    // The tracking file keeps its 16-bit LastPosts: the low 16 bits of 100014.
    EXPECT_EQ(Tracks(ReadBytes(board.work_ + "/QUORAX.USR")),
              ",0,0,0;BIG,-31058,25000,4;NEG,0,-9,0;");
  }
}

// A user file of `count` records of `f` (record 0 and the sysop, then copies of ANN).
std::string UserFileOf(const Facts& f, int count) {
  std::string users(f.record, '\0');
  for (int k = 1; k < count; ++k) users += UserBytes(f, BoardUsers()[k == 1 ? 0 : 1], k);
  return users;
}

// Every board QUORAX cannot read stops with runtime error 100 before any file is touched (an
// older USERS.RNK stays as it was), with a detail that says what it found.
TEST(ReleaseBoardsE2eTest, BoardsOfFilesQuoraxCannotReadAreRefusedWithNothingTouched) {
  struct Case {
    std::string what;
    const Facts* facts;
    std::function<void(ReleaseBoard&)> damage;
    std::string program = "quorax";
    std::vector<std::string> args = {"/M"};
    std::string detail = "";
  };
  auto general = [](size_t size) {
    return [size](ReleaseBoard& board) {
      WriteBytes(board.dir_.File("RENEGADE/RENEGADE.DAT"),
                 board.GeneralRecord(size, "C:\\RENEGADE\\DATA\\"));
    };
  };
  auto users = [](std::string bytes) {
    return [bytes](ReleaseBoard& board) { WriteBytes(board.UserFile(), bytes); };
  };
  std::vector<Case> cases;
  for (size_t size : {11323, 11394, 11401, 11404, 11407, 11408, 11474, 12000}) {
    cases.push_back({.what = "RENEGADE.DAT of " + std::to_string(size) + " bytes",
                     .facts = &kR562,
                     .damage = general(size),
                     .detail = "RENEGADE.DAT) is " + std::to_string(size) +
                               " bytes: not a Renegade release QUORAX can read; it reads boards of "
                               "releases before 1996 (9471 bytes), the Y2K alphas (9473) and "
                               "1.18a to 1.35 (11392 to 11473)"});
  }
  for (const Facts* f : {&kR1567, &kY2k, &kR562}) {
    const std::string record = std::to_string(f->record) + "-byte user records";
    cases.push_back({.what = std::string(f->option) + " USERS.DAT 7 bytes over",
                     .facts = f,
                     .damage = users(UserFileOf(*f, 3) + "1234567"),
                     .detail = "USERS.DAT) is " + std::to_string(3 * f->record + 7) +
                               " bytes, not a whole number of " + record});
    cases.push_back({.what = std::string(f->option) + " empty USERS.DAT",
                     .facts = f,
                     .damage = users(""),
                     .detail = "USERS.DAT) is 0 bytes, less than one " + std::to_string(f->record) +
                               "-byte user record ("});
  }
  // 143872 bytes are 281 records of 512 bytes and 256 of 562.
  cases.push_back({.what = "a Y2K user file on a board of 1.18a to 1.35",
                   .facts = &kR562,
                   .damage = users(UserFileOf(kY2k, 281)),
                   .detail = "USERS.DAT): record 1 is no user of Renegade 1.18a to 1.35 (562-byte "
                             "records)"});
  cases.push_back({.what = "a user file of 1.18a to 1.35 on a Y2K board",
                   .facts = &kY2k,
                   .damage = users(UserFileOf(kR562, 256)),
                   .detail = "record 1 is no user of Renegade Y2K alpha (512-byte records)"});
  // 880654 bytes are 562 records of 1567 bytes and 1567 of 562: a board of 1.20 whose
  // RENEGADE.DAT was replaced by one of an old release.
  cases.push_back({.what = "a user file of 1.18a to 1.35 on a board of an old release",
                   .facts = &kR1567,
                   .damage = users(UserFileOf(kR562, 1567)),
                   .detail = "record 1 is no user of Renegade releases before 1996 (1567-byte "
                             "records)"});
  cases.push_back({.what = "record 1 with a City of 78 characters",
                   .facts = &kR562,
                   .damage =
                       [](ReleaseBoard& board) {
                         std::string bytes = ReadBytes(board.UserFile());
                         bytes[562 + 105] = 78;
                         WriteBytes(board.UserFile(), bytes);
                       },
                   .detail = "CityState (offset 105) has a length byte of 78, more than its 30 "
                             "characters"});
  cases.push_back({.what = "no data path at offset 275",
                   .facts = &kR562,
                   .damage =
                       [](ReleaseBoard& board) {
                         WriteBytes(board.dir_.File("RENEGADE/RENEGADE.DAT"),
                                    board.GeneralRecord(11392, ""));
                       },
                   .detail = "holds no folder name where that release keeps the data folder "
                             "(offset 275, length byte 0)"});
  cases.push_back({.what = "a data path holding a control byte",
                   .facts = &kY2k,
                   .damage =
                       [](ReleaseBoard& board) {
                         WriteBytes(board.dir_.File("RENEGADE/RENEGADE.DAT"),
                                    board.GeneralRecord(9473, "C:\\RENEGADE\\DATA\x07\\"));
                       },
                   .detail = "(offset 0, length byte 18)"});
  cases.push_back({.what = "the file-points edition on a Y2K board",
                   .facts = &kY2k,
                   .damage = [](ReleaseBoard&) {},
                   .program = "quorax-fp",
                   .detail = "have no file points"});
  cases.push_back({.what = "--layout=r562 on a RENEGADE.DAT of 9471 bytes",
                   .facts = &kR1567,
                   .damage = [](ReleaseBoard&) {},
                   .args = {"/M", "--layout=r562"},
                   .detail = "is 9471 bytes, shorter than the 11392-byte record of Renegade 1.18a "
                             "to 1.35 that --layout=r562 names"});
  // A Y2K RENEGADE.DAT padded to the size of 1.18a: its data path is not where --layout says.
  cases.push_back({.what = "--layout=r562 on a padded Y2K board",
                   .facts = &kY2k,
                   .damage = general(11392),
                   .args = {"/A", "--layout=r562"},
                   .detail = "(offset 275, length byte 90)"});

  for (const Case& c : cases) {
    for (const char* mode : {"/M", "/A"}) {
      std::vector<std::string> args = c.args;
      args[0] = mode;
      const std::string what = c.what + " " + mode;
      ReleaseBoard board(*c.facts);
      WriteBytes(board.dir_.File("RENEGADE/DATA/USERS.RNK"), "an older copy");
      c.damage(board);
      const std::map<std::string, std::string> before = board.Snapshot();
      ProgramResult result = board.Run(c.program, args);
      SCOPED_TRACE(what);
      ExpectRunErrorReported(result, 100, c.detail);
      EXPECT_EQ(board.Snapshot(), before) << what;
    }
  }
}

// The size of RENEGADE.DAT never decides alone: an old board whose user file has a size that
// 562-byte records could fill too runs when its first user reads as one of its own; a RENEGADE.DAT
// that a newer release padded runs when --layout names the release; and every size that 1.18a to
// 1.35 write is read as theirs.
TEST(ReleaseBoardsE2eTest, BoardsThatTheSizesLeaveOpenRunWhenTheirFilesAgree) {
  struct Case {
    std::string what;
    const Facts* facts;
    size_t general_size;
    std::string users;  // "" for the board's own
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"old board of 562 users", &kR1567, 9471, UserFileOf(kR1567, 562), {"/M"}},
      {"old board, a RENEGADE.DAT of 11322 bytes", &kR1567, 11322, "", {"/M"}},
      {"1.25", &kR562, 11422, "", {"/M"}},
      {"1.25 and 1.30", &kR562, 11471, "", {"/A"}},
      {"1.30 to 1.35", &kR562, 11473, "", {"/M"}},
      {"padded 1.35", &kR562, 11600, "", {"/M", "--layout=r562"}},
      {"padded Y2K", &kY2k, 9500, "", {"/A", "--layout=y2k"}},
  };
  for (const Case& c : cases) {
    ReleaseBoard board(*c.facts, c.general_size);
    if (!c.users.empty()) WriteBytes(board.UserFile(), c.users);
    const std::string users = ReadBytes(board.UserFile());
    ProgramResult result = board.Run("quorax", c.args);
    ASSERT_EQ(result.status, 0) << c.what << "\n" << result.out << result.err;
    EXPECT_EQ(ReadBytes(board.dir_.File("RENEGADE/DATA/USERS.RNK")), users) << c.what;
    EXPECT_NE(ReadBytes(board.UserFile()), users) << c.what;
    EXPECT_EQ(ReadBytes(board.UserFile()).size(), users.size()) << c.what;
  }
}

// A node file that cannot be read or written is reported as the bulletin's failures are: once
// the data files are in place, and after the bulletin, with its name.
TEST(ReleaseBoardsE2eTest, ANodeFileThatFailsIsReportedAfterTheCommit) {
  struct Case {
    std::string what;
    const Facts* facts;
    std::function<void(ReleaseBoard&)> damage;
    int status;
    std::string detail;
  };
  const std::vector<Case> cases = {
      {"a folder in place of MULTNODE.DAT", &kR562,
       [](ReleaseBoard& board) { fs::create_directories(board.NodeFile()); }, 5,
       "C:\\RENEGADE\\DATA\\MULTNODE.DAT (host file "},
      {"MultPath on a drive without a host folder", &kY2k,
       [](ReleaseBoard& board) {
         std::string general = board.GeneralRecord(9473, "C:\\RENEGADE\\DATA\\");
         PutText(general, kY2k.mult_path, "D:\\MULT\\");
         WriteBytes(board.dir_.File("RENEGADE/RENEGADE.DAT"), general);
       },
       3, "D:\\MULT\\MULTNODE.DAT: drive D: has no host folder; set QUORAX_DRIVE_D"},
  };
  for (const Case& c : cases) {
    ReleaseBoard board(*c.facts);
    c.damage(board);
    const std::string users = ReadBytes(board.UserFile());
    ProgramResult result = board.Run("quorax", {"/M"});
    EXPECT_EQ(result.status, c.status) << c.what << "\n" << result.out << result.err;
    EXPECT_NE(result.err.find(c.detail), std::string::npos) << c.what << "\n" << result.err;
    EXPECT_EQ(ReadBytes(board.dir_.File("RENEGADE/DATA/USERS.RNK")), users) << c.what;
    EXPECT_NE(ReadBytes(board.UserFile()), users) << c.what;
    EXPECT_TRUE(testing::PathExists(board.dir_.File("RENEGADE/MISC/QUORAXS.ANS"))) << c.what;
    EXPECT_TRUE(testing::PathExists(board.work_ + "/QUORAX.USR")) << c.what;
  }
}

}  // namespace
}  // namespace quorax
