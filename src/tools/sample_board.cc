/*
 * Makes up a complete sample board and writes it to a folder. QxsampleMain reads the command line,
 * refuses a folder that already holds a board unless forced, calls WriteSampleBoard and prints the
 * counts it brings back. SampleUser derives a user from the number alone, so the user file, the
 * search for a caller on node 2 and the node file agree on each user without sharing any state.
 * Files go through BoardFile, which puts a file under its real name only once it is complete.
 */
#include "tools/sample_board.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "data/endian.h"
#include "data/flag_sets.h"
#include "data/settings_files.h"
#include "data/text_field.h"
#include "platform/terminal/command_line.h"
#include "tools/sample_lists.h"

namespace quorax {

namespace {

namespace fs = std::filesystem;

// A small fixed generator (splitmix64), so that a board comes out the same on every host and with
// every standard library.
class SampleRandom {
 public:
  // Equal seeds give equal sequences; SampleUser relies on this to make the same user again
  // whenever it is asked.
  explicit SampleRandom(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    // The state moves by a fixed odd step, wrapping at 64 bits, and the mixing below works on a
    // copy. Changing a constant or a shift here changes every made-up user.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A whole number from `low` to `high`, both included.
  int Between(int low, int high) {
    // `high` must not be below `low`, or the count of values could become zero and the remainder
    // undefined. Between(10, 60) has 51 values: the remainder is 0 to 50, and adding 10 gives 10
    // to 60.
    return low + static_cast<int>(Next() % static_cast<uint64_t>(high - low + 1));
  }
  // Takes exactly one draw whatever the outcome; Chance(3) is true for the draws 1, 2 and 3 out of
  // 100.
  bool Chance(int percent) { return Between(1, 100) <= percent; }
  template <typename T, size_t N>
  const T& Pick(const std::array<T, N>& items) {
    return items[static_cast<size_t>(Between(0, static_cast<int>(N) - 1))];
  }

 private:
  uint64_t state_;
};

// SampleHandle counts on 32 entries in this table and in kNouns; another size needs its arithmetic
// changed as well.
constexpr std::array<std::string_view, 32> kAdjectives = {
    "ACID",   "NEON",   "DARK",     "SILENT",  "CRIMSON", "ELECTRIC", "IRON",  "SHADOW",
    "COSMIC", "ROGUE",  "MIDNIGHT", "DIGITAL", "FROZEN",  "LUNAR",    "SONIC", "TOXIC",
    "VELVET", "WICKED", "ATOMIC",   "BINARY",  "CYBER",   "GHOST",    "HYPER", "MAGNETIC",
    "NOMAD",  "PIXEL",  "QUANTUM",  "RADIO",   "STATIC",  "TURBO",    "ULTRA", "VIPER"};
constexpr std::array<std::string_view, 32> kNouns = {
    "ANGEL",  "BURN", "CODER",  "DRAGON", "FALCON",  "HACKER", "JESTER", "KNIGHT",
    "LYNX",   "MAGE", "NINJA",  "ORACLE", "PIRATE",  "RAVEN",  "SPIDER", "TIGER",
    "WIZARD", "ZERO", "BANDIT", "CIPHER", "DUKE",    "EAGLE",  "FOX",    "GRIFFIN",
    "HAWK",   "KING", "LORD",   "MONK",   "PHOENIX", "REAPER", "SAGE",   "WOLF"};
constexpr std::array<std::string_view, 12> kCities = {
    "DALLAS, TX",  "PORTLAND, OR", "BOSTON, MA",  "TAMPA, FL",   "DENVER, CO",  "CHICAGO, IL",
    "SEATTLE, WA", "PHOENIX, AZ",  "TORONTO, ON", "ATLANTA, GA", "RALEIGH, NC", "SAN JOSE, CA"};
constexpr std::array<std::string_view, 6> kComputers = {"486DX2-66",  "386SX-25", "PENTIUM 90",
                                                        "AMIGA 1200", "286-12",   "486SX-33"};
// Bonus texts the sysop gave a few users; each carries the points-bonus marker.
constexpr std::array<std::string_view, 5> kBonusTexts = {
    "Beta tester +QX=50", "+QX=250", "Art pack +QX=100", "Donor +QX=500", "Helper +QX=25"};

// The bonus marker is read from the characters of this field.
constexpr size_t kBonusTextCapacity = 33;
// The state flag that makes a user count with 0 points, and one that changes nothing.
constexpr uint16_t kZeroPointsStateFlag = 2;
constexpr uint16_t kOtherStateFlag = 8;
// Levels at which the default exclusion limits leave a user out.
constexpr int kExclusionLevel = 250;

constexpr char kRenegadeFile[] = "RENEGADE.DAT";
constexpr char kUserFile[] = "USERS.DAT";
constexpr char kNodeFile[] = "MULTNODE.DAT";

// Records written per block of the user file.
constexpr int kUsersPerBlock = 640;

// The handle of made-up user `number` from 2 on: the first 1024 are all different; later ones
// carry a number.
std::string SampleHandle(int number) {
  // Each block of 32 users runs through all adjectives, and the noun shifts by one from block to
  // block, so a pair returns only after 1024 users. User 2 has c = 0 and is ACID ANGEL, user 3 has
  // c = 1 and noun 5, NEON HACKER, and user 34 has c = 32 and noun 1, ACID BURN.
  const int c = number - 2;
  const int adjective = c % 32;
  const int noun = (c / 32 + 5 * adjective) % 32;
  std::string name = std::string(kAdjectives[adjective]) + " " + std::string(kNouns[noun]);
  // The second round starts at user 1026, where c is 1024: the pair is ACID ANGEL again, and 1024
  // / 1024 + 1 makes it ACID ANGEL 2.
  if (c >= 1024) {
    name += ' ';
    name += std::to_string(c / 1024 + 1);
  }
  return name;
}

// Activity counts of one user.
struct Activity {
  int posts;
  int uploads;
  int downloads;
  int calls;
  // An average size; SetActivity multiplies it by the uploads to get the user's total.
  int kb_per_upload;
};

// Lurkers, regulars, active users and a few power users.
Activity SampleActivity(SampleRandom& random) {
  // One draw picks the group: 1 to 35 lurkers, 36 to 70 regulars, 71 to 93 active users, and the
  // last 7 in 100 power users.
  const int tier = random.Between(1, 100);
  if (tier <= 35) {
    // The draws stand in a braced list because C++ evaluates such a list from left to right. As
    // function arguments their order would be open, and the same user could differ between
    // compilers.
    return {random.Between(0, 15), random.Between(0, 3), random.Between(0, 40),
            random.Between(1, 60), random.Between(50, 800)};
  }
  if (tier <= 70) {
    return {random.Between(10, 250), random.Between(0, 40), random.Between(5, 300),
            random.Between(20, 400), random.Between(100, 1500)};
  }
  if (tier <= 93) {
    return {random.Between(150, 1500), random.Between(20, 200), random.Between(50, 1500),
            random.Between(200, 2000), random.Between(200, 2000)};
  }
  return {random.Between(1000, 5000), random.Between(100, 600), random.Between(200, 4000),
          random.Between(1000, 8000), random.Between(500, 2500)};
}

void SetActivity(UserRecord& user, const Activity& activity) {
  // The counts are narrowed to 16 bits without a check. The largest one made here is 8000 calls,
  // so none wraps; wider ranges in SampleActivity must stay within 65535.
  user.SetPosts(static_cast<uint16_t>(activity.posts));
  user.SetUploads(static_cast<uint16_t>(activity.uploads));
  user.SetDownloads(static_cast<uint16_t>(activity.downloads));
  user.SetCalls(static_cast<uint16_t>(activity.calls));
  // The total is not narrowed: 600 uploads of 2500 KB make 1,500,000 KB, far more than 16 bits
  // hold.
  user.SetUploadKb(activity.uploads * activity.kb_per_upload);
}

AccessFlagSet SampleAccessFlags(SampleRandom& random) {
  AccessFlagSet flags;
  // Every letter takes a draw, set or not, so the 26 draws keep the later fields of the user in
  // step. At 8 in 100 a user has about two flags.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (random.Chance(8)) flags.Add(letter);
  }
  return flags;
}

// Some lettered status flags, and now and then one of the places without a letter, which the
// ranking must carry through.
StatusFlagSet SampleStatusFlags(SampleRandom& random) {
  StatusFlagSet flags;
  for (int bit : kStatusBits) {
    if (random.Chance(6)) flags.SetBit(bit, true);
  }
  // The second draw, for the place, is made only when the first one succeeds.
  if (random.Chance(10)) flags.SetBit(random.Between(10, 19), true);
  return flags;
}

// One level at the limit is enough. The summary and FirstRankedUser both ask here, so the caller
// put on node 2 is never one counted as left out.
bool IsExcludedByLevel(const UserRecord& user) {
  return user.Sl() >= kExclusionLevel || user.Dsl() >= kExclusionLevel;
}

// SampleUser puts nothing but a text of kBonusTexts in this field, so a first byte that is not
// zero is enough; the marker itself is not looked for.
bool HasBonus(const UserRecord& user) { return user.BonusTextByte(0) != 0; }

// SL and DSL get the same level. The flag strings are applied as toggles to a fresh record, so
// name each flag only once.
RankRecord MakeRank(std::string_view name, int16_t points, uint8_t level, std::string_view access,
                    std::string_view status) {
  RankRecord rank;
  rank.name.Set(name);
  rank.points_needed = points;
  rank.sl = level;
  rank.dsl = level;
  ToggleAccessFlags(rank.access_flags, access);
  ToggleStatusFlags(rank.status_flags, status);
  return rank;
}

std::string ErrorText(const std::error_code& error) { return error.message(); }

// A file of the board, written to a temporary name beside its target and renamed over it once
// complete, so that a failure never leaves a half-written file under the board's name.
class BoardFile {
 public:
  // The temporary file lies in the target's folder, so the rename in Commit stays within one
  // folder. Opening with trunc empties a leftover of the same name.
  explicit BoardFile(fs::path target) : target_(std::move(target)) {
    temp_ = target_;
    temp_ += ".qxsample-tmp";
    out_.open(temp_, std::ios::binary | std::ios::trunc);
    if (!out_) Fail("cannot create", errno);
  }
  ~BoardFile() {
    // Without a successful Commit the temporary file goes. It is closed first, since some systems
    // do not remove an open file, and the error is dropped because this may run while another
    // exception is on its way.
    if (!committed_) {
      out_.close();
      std::error_code ignored;
      fs::remove(temp_, ignored);
    }
  }
  BoardFile(const BoardFile&) = delete;
  BoardFile& operator=(const BoardFile&) = delete;

  // The stream buffers, so a full disk may show only in a later Write or in Commit; a caller must
  // not take a return from here as proof that the bytes are on disk.
  void Write(std::string_view bytes) {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out_) Fail("cannot write", errno);
  }
  void Commit() {
    // Closing flushes the last buffered bytes and can fail, so the stream is checked again before
    // the rename puts the file in place of the old one.
    out_.close();
    if (!out_) Fail("cannot write", errno);
    std::error_code error;
    fs::rename(temp_, target_, error);
    if (error) {
      throw SampleBoardError("cannot write " + target_.string() + ": " + ErrorText(error));
    }
    // Set only after the rename, so that a failed one still leaves the temporary file for the
    // destructor to remove.
    committed_ = true;
  }

 private:
  [[noreturn]] void Fail(const char* what, int error) {
    // A stream can fail without setting errno; a plain "write failed" then stands in for the
    // system's text.
    throw SampleBoardError(std::string(what) + " " + target_.string() + ": " +
                           (error != 0 ? std::strerror(error) : "write failed"));
  }

  fs::path target_;
  fs::path temp_;
  std::ofstream out_;
  bool committed_ = false;
};

void WriteWholeFile(const fs::path& path, std::string_view bytes) {
  BoardFile file(path);
  file.Write(bytes);
  file.Commit();
}

void MakeFolder(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) {
    throw SampleBoardError("cannot create folder " + path.string() + ": " + ErrorText(error));
  }
  // An existing folder is no error above. This makes sure that what lies at the path really is a
  // folder before files are written into it.
  if (!fs::is_directory(path, error)) {
    throw SampleBoardError("cannot create folder " + path.string() + ": not a folder");
  }
}

// Writes record 0 (empty, as Renegade keeps it) and the made-up users, in large blocks.
void WriteUserFile(const fs::path& path, int users, const UserLayout& layout,
                   SampleBoardSummary& summary) {
  const size_t record_size = layout.record_size;
  BoardFile file(path);
  std::string block;
  block.reserve(record_size * kUsersPerBlock);
  // Record 0 takes a place in the first block, which so holds up to 639 users. The block is
  // written as soon as it reaches 640 records and never outgrows the reserved space.
  block.append(record_size, '\0');
  for (int number = 1; number <= users; ++number) {
    const UserRecord user = SampleUser(number, layout);
    // Users left out by level, the sysop among them, are not counted again for a bonus or zero
    // points. The other two counts may overlap, as one user can have both.
    if (IsExcludedByLevel(user)) {
      ++summary.excluded;
    } else {
      if (HasBonus(user)) ++summary.with_bonus;
      if (user.StateFlags() & kZeroPointsStateFlag) ++summary.zero_points;
    }
    block.append(CharView(user.data(), record_size));
    if (block.size() >= record_size * kUsersPerBlock) {
      file.Write(block);
      block.clear();
    }
  }
  // Writes the part-filled last block. With 639 users the loop has just emptied it and this adds
  // nothing; with no users it holds record 0 alone.
  file.Write(block);
  file.Commit();
  summary.users = users;
  // Widened before the multiplication, so that a large board does not overflow an int. The 1 is
  // record 0: 50 users of 512 bytes give 512 * 51 = 26112.
  summary.user_file_size = static_cast<int64_t>(record_size) * (users + 1);
}

// Stores `text` as a text field of `capacity` characters at `offset` of `record`.
void PutText(std::string& record, size_t offset, size_t capacity, std::string_view text) {
  // The first byte of a text field is its length, so "1.35" goes in as 5 bytes. As many bytes are
  // replaced as are put in, which keeps the record's size and the offsets after it; the rest of
  // the field stays zero.
  std::array<uint8_t, 256> field{};
  StoreTextField(field.data(), capacity, text);
  record.replace(offset, field[0] + 1u, CharView(field.data(), field[0] + 1u));
}

// The first made-up user whom the ranking does not leave out by level, or 0.
int FirstRankedUser(int users) {
  // Starts at 2 because user 1 is the sysop, who is always left out. The default layout will do
  // for every release: the draws of SampleUser, and so the levels, do not depend on it.
  for (int number = 2; number <= users; ++number) {
    if (!IsExcludedByLevel(SampleUser(number))) return number;
  }
  return 0;
}

// Offsets of RENEGADE.DAT texts of the later releases besides the data path.
constexpr size_t kY2kMiscPathOffset = 41;
constexpr size_t kR562MiscPathOffset = 316;
constexpr size_t kR562VersionOffset = 880;
constexpr size_t kPathCapacity = 40;

// Node record fields: the caller's record number, the caller's name, and the status bits.
constexpr size_t kNodeUserNameOffset = 2;
// Alone, this bit marks a node with a caller on it. Together with kNodeAvailable it marks one
// waiting for a call, and a status of 0 is a node that is down.
constexpr uint8_t kNodeActive = 0x01;
constexpr uint8_t kNodeAvailable = 0x02;

}  // namespace

// Makes a record of the release's size that is zero but for the few texts put in. The folders are
// DOS paths ending in a backslash, relative to the folder of the run.
std::string SampleGeneralRecord(Release release) {
  const std::string data_folder = std::string(kSampleDataFolder) + "\\";
  const std::string misc_folder = std::string(kSampleBulletinFolder) + "\\";
  const BoardLayout& board = BoardLayoutOf(release);
  switch (release) {
    case Release::kY2k: {
      std::string record(board.general_size, '\0');
      PutText(record, board.data_path_offset, kPathCapacity, data_folder);
      PutText(record, kY2kMiscPathOffset, kPathCapacity, misc_folder);
      PutText(record, board.mult_path_offset, kPathCapacity, std::string(kSampleNodeFolder) + "\\");
      return record;
    }
    case Release::kR562: {
      // RENEGADE.DAT of 1.30 to 1.35, the largest of these releases. Offset 0 holds the
      // password-reminder question, as on every board of these releases.
      std::string record(static_cast<size_t>(kR562GeneralSizes.back()), '\0');
      PutText(record, 0, 70, "What was your favorite pet's name?");
      PutText(record, board.data_path_offset, kPathCapacity, data_folder);
      PutText(record, kR562MiscPathOffset, kPathCapacity, misc_folder);
      PutText(record, kR562VersionOffset, 20, "1.35");
      return record;
    }
    case Release::kR1567:
      // Leaves the switch for the code below it, which puts the data path at offset 0, where the
      // releases of kR562 keep a question instead.
      break;
  }
  std::string record(board.general_size, '\0');
  PutText(record, 0, 35, data_folder);
  return record;
}

// Nodes count from 1 and record n starts at size * (n - 1). All records start as zeros, so a node
// that is not filled in below, such as node 4, reads as down.
std::string SampleNodeFile(const BoardLayout& board, int caller) {
  const size_t size = board.node_record_size;
  std::string nodes(size * kSampleNodes, '\0');
  auto put_caller = [&](int node, int user, std::string_view name, uint8_t status) {
    const size_t at = size * static_cast<size_t>(node - 1);
    // The record number is stored low byte first in two bytes: user 300 becomes 44 and 1, as 1 *
    // 256 + 44 = 300.
    nodes[at] = static_cast<char>(user & 0xFF);
    nodes[at + 1] = static_cast<char>(user >> 8);
    PutText(nodes, at + kNodeUserNameOffset, UserRecord::kUserNameCapacity, name);
    nodes[at + board.node_status_offset] = static_cast<char>(status);
  };
  put_caller(1, 1, SampleUser(1).UserName(), kNodeActive);
  // A caller of 0 means that no ranked user was found; node 2 then stays down.
  if (caller != 0) put_caller(2, caller, SampleUser(caller).UserName(), kNodeActive);
  put_caller(3, 0, "", kNodeActive | kNodeAvailable);
  return nodes;
}

UserRecord SampleUser(int number, const UserLayout& layout) {
  // The seed depends on the number alone, so user 7 is the same on a board of 10 users and on one
  // of 1000. The order of the draws below matters as much: a new draw in the middle changes every
  // field after it.
  SampleRandom random(0x51A4B0A2D0000000ULL + static_cast<uint64_t>(number));
  UserRecord user(layout);
  if (number == 1) {
    // The sysop: every flag, the highest levels, and so never ranked.
    user.SetUserName("SYSOP");
    // The sysop is made of fixed values and takes no draws.
    user.SetCityState(kCities[0]);
    user.SetSysopString(1, kComputers[0]);
    SetActivity(user, {4200, 900, 350, 6000, 1200});
    AccessFlagSet all;
    for (char letter = 'A'; letter <= 'Z'; ++letter) all.Add(letter);
    user.SetAccessFlags(all);
    user.SetSl(255);
    user.SetDsl(255);
    user.SetCredits(99999);
    return user;
  }

  user.SetUserName(SampleHandle(number));
  user.SetCityState(random.Pick(kCities));
  user.SetSysopString(1, random.Pick(kComputers));
  user.SetSysopString(3, "New User");
  SetActivity(user, SampleActivity(random));
  user.SetAccessFlags(SampleAccessFlags(random));
  user.SetStatusFlags(SampleStatusFlags(random));
  // Ordinary levels end at 60, far below kExclusionLevel, so only the co-sysop step further down
  // can get one of these users left out.
  user.SetSl(static_cast<uint8_t>(random.Between(10, 60)));
  user.SetDsl(static_cast<uint8_t>(random.Between(10, 60)));
  // Both balances are filled, as one edition of the ranking pays credits and the other file
  // points.
  user.SetCredits(random.Between(0, 2000));
  user.SetFilePoints(static_cast<int16_t>(random.Between(0, 300)));

  // A few co-sysops at or above the exclusion limit of the default settings.
  if (random.Chance(3)) {
    // One level or the other is raised, not both, so the board has users left out by SL alone and
    // by DSL alone, each about 1.5 in 100.
    if (random.Chance(50)) {
      user.SetSl(static_cast<uint8_t>(random.Between(kExclusionLevel, 255)));
    } else {
      user.SetDsl(static_cast<uint8_t>(random.Between(kExclusionLevel, 255)));
    }
  }
  if (random.Chance(5)) {
    // The longest of the texts has 18 characters, well within the 33 of the field.
    StoreTextField(user.NoteField(), kBonusTextCapacity, random.Pick(kBonusTexts));
  }
  if (random.Chance(3)) {
    // The two flags never meet in one user: the second is tried only when the first draw fails, so
    // it falls to about 4.85 in 100 rather than 5.
    user.SetStateFlags(kZeroPointsStateFlag);
  } else if (random.Chance(5)) {
    user.SetStateFlags(kOtherStateFlag);
  }
  return user;
}

ConfigRecord SampleConfig(int rank_count) {
  // Starting from the defaults leaves the weights and limits of a fresh setup in place; only the
  // names and the rank count are set here.
  ConfigRecord config = ConfigRecord::Defaults();
  config.rank_file_name.Set(kDefaultRankFileName);
  // RENEGADE.DAT lies in the board's folder, which is the current folder of a run.
  config.renegade_path.Set("");
  config.bulletin_name.Set(std::string(kSampleBulletinFolder) + "\\QUORAXS.ANS");
  // The count is stored in one byte, so a rank list may not grow past 255 entries, and it must
  // equal the number of records in the rank file.
  config.rank_count = static_cast<uint8_t>(rank_count);
  return config;
}

// Used for QUORAX.AWD and again for the closing summary of QxsampleMain, so the printed contest
// length is the one in the file.
AwardRecord SampleAwards() {
  AwardRecord award = AwardRecord::Defaults();
  award.credits_per_post = 2;
  award.credits_per_point = 1;
  award.contest_days = 7;
  award.days_left = 8;  // reset: the next award run is the contest's first day
  award.first_prize = 1000;
  award.second_prize = 500;
  award.third_prize = 250;
  award.SetAutoRestart(true);
  return award;
}

std::vector<RankRecord> SampleRanks() {
  // Runs from the highest rank to the lowest. Points are 16-bit signed numbers, so 32767 is the
  // ceiling, and the levels stop at 120, well below kExclusionLevel.
  return {MakeRank("Grand Master", 5000, 120, "ABCDEFG", "12"),
          MakeRank("Elite", 2500, 100, "ABCDEF", "1"),
          MakeRank("Power User", 1200, 90, "ABCDE", ""),
          MakeRank("Veteran", 600, 80, "ABCD", ""),
          MakeRank("Regular", 250, 70, "ABC", ""),
          MakeRank("Member", 100, 60, "AB", ""),
          MakeRank("Apprentice", 25, 50, "A", ""),
          MakeRank("Newcomer", 1, 30, "", "")};
}

SampleBoardSummary WriteSampleBoard(const std::string& dir, int users) {
  return WriteSampleBoard(dir, SampleBoardSpec{.users = users});
}

SampleBoardSummary WriteSampleBoard(const std::string& dir, const SampleBoardSpec& request) {
  const int users = request.users;
  const BoardLayout& board = BoardLayoutOf(request.release);
  // This check and the one on the user count come before the first folder is made, so a refused
  // request leaves the disk as it was.
  if (request.multinode && board.node_folder == NodeFileFolder::kNone) {
    throw SampleBoardError("boards of " + std::string(board.description) +
                           " keep no MULTNODE.DAT: --multinode needs --layout=y2k or r562");
  }
  // ParseUserCount keeps the same range for the command line; this covers callers that fill in the
  // request themselves.
  if (users < 0 || users > kMaxSampleUsers) {
    throw SampleBoardError("the user count must be 0 to " + std::to_string(kMaxSampleUsers));
  }
  const fs::path root(dir);
  MakeFolder(root);
  MakeFolder(root / kSampleDataFolder);
  MakeFolder(root / kSampleBulletinFolder);
  MakeFolder(root / kSampleWebFolder);
  if (board.node_folder == NodeFileFolder::kMultPath) MakeFolder(root / kSampleNodeFolder);

  SampleBoardSummary summary;
  const std::string general = SampleGeneralRecord(request.release);
  // Each file is replaced as a whole, but the files are not replaced as a set: if a later one
  // fails, those written before it stay.
  WriteWholeFile(root / kRenegadeFile, general);
  summary.general_size = static_cast<int64_t>(general.size());

  // The ranks come before the settings because QUORAX.CFG stores how many there are.
  const std::vector<RankRecord> ranks = SampleRanks();
  WriteWholeFile(root / kDefaultRankFileName, RankFileBytes(ranks));
  summary.rank_count = static_cast<int>(ranks.size());

  WriteWholeFile(root / kConfigFileName, ConfigFileBytes(SampleConfig(summary.rank_count)));
  WriteWholeFile(root / kAwardFileName, AwardFileBytes(SampleAwards()));

  WriteUserFile(root / kSampleDataFolder / kUserFile, users, board.users, summary);
  WriteWholeFile(root / kSampleListsFile, SampleListsFile());
  WriteWholeFile(root / kSampleTemplateFile, SampleListTemplate());
  if (request.multinode) {
    // Stays 0 when the board has no ranked user, for instance with USERS at 0 or 1.
    summary.caller_on_node_2 = FirstRankedUser(users);
    // The node file lies where the release keeps it: in the folder of MultPath, or else beside
    // USERS.DAT in the data folder.
    const fs::path folder = board.node_folder == NodeFileFolder::kMultPath
                                ? root / kSampleNodeFolder
                                : root / kSampleDataFolder;
    WriteWholeFile(folder / kNodeFile, SampleNodeFile(board, summary.caller_on_node_2));
  }
  return summary;
}

namespace {

std::string UpperCase(std::string text) {
  // The cast to unsigned char is needed: toupper is undefined for the negative values that a char
  // above 127 can have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The entries of `dir` that a board of ours would replace; `prefix` goes before their names.
void AddBoardFiles(const fs::path& dir, const std::string& prefix, bool data_folder,
                   std::vector<std::string>* found) {
  std::error_code error;
  // Errors are not thrown: a folder that is missing or cannot be read gives no entries, so a new
  // DIR counts as free. An error on the way ends the loop with what was found so far.
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    const std::string upper = UpperCase(name);
    // Names are compared in upper case, since a host may keep "users.dat" as well as "USERS.DAT".
    // USERS.DAT counts in both folders, the other files only in the top one.
    if (upper == kUserFile ||
        (!data_folder && (upper == kRenegadeFile || upper.compare(0, 7, "QUORAX.") == 0))) {
      found->push_back(prefix + name);
    } else if (!data_folder && upper == kSampleDataFolder && it->is_directory(error)) {
      // Passing true stops the search one level down. The prefix keeps the folder's own spelling,
      // so the user sees data/users.dat as it is on disk.
      AddBoardFiles(it->path(), name + "/", true, found);
    }
  }
}

}  // namespace

std::vector<std::string> FindBoardFiles(const std::string& dir) {
  std::vector<std::string> found;
  AddBoardFiles(fs::path(dir), "", false, &found);
  // A folder lists its entries in no fixed order; sorting keeps the message the same from host to
  // host.
  std::sort(found.begin(), found.end());
  return found;
}

int ParseUserCount(const std::string& text) {
  const std::string message = "USERS must be a whole number from 0 to " +
                              std::to_string(kMaxSampleUsers) + ", not \"" + text + "\"";
  // Seven digits make at most 9,999,999, so the sum below cannot overflow an int. The limit is on
  // length, not value: "0050" is 50, but "00000050" is refused.
  if (text.empty() || text.size() > 7) throw SampleBoardError(message);
  int value = 0;
  for (char c : text) {
    // Signs, spaces and decimal points are refused here too. "250" builds up as 2, 25, 250.
    if (c < '0' || c > '9') throw SampleBoardError(message);
    value = value * 10 + (c - '0');
  }
  if (value > kMaxSampleUsers) throw SampleBoardError(message);
  return value;
}

ProgramInfo QxsampleInfo(SampleBoardOptions* into) {
  ProgramInfo info;
  info.program = "qxsample";
  info.version = "qxsample " + std::string(kVersion) + "\n";
  info.head =
      "usage: qxsample DIR [USERS] [--layout=r1567|y2k|r562] [--multinode] [--force]\n"
      "Writes a sample Renegade board into DIR (created when missing): RENEGADE.DAT,\n"
      "DATA/USERS.DAT with USERS made-up users (default 50), QUORAX.CFG, QUORAX.AWD,\n"
      "QUORAX.RNK, the bulletin folder MISC, and QUORAX.INI with three top lists (one\n"
      "drawn by the template POSTERS.TPL and shown on a web page in the folder www).\n"
      "A DIR that already holds RENEGADE.DAT, a USERS.DAT or a QUORAX file is left\n"
      "alone (exit status 1) unless --force is given.\n"
      "Then: cd DIR && quorax /M\n"
      "\n";
  // Built apart from the table because each value gets a help text of its own; the texts must stay
  // in the order of the words, r1567, y2k, r562.
  Option layout =
      ChoiceOption("--layout", &into->release, LayoutOptionWords(), std::optional<Release>(), "");
  layout.value_help = {"the files of Renegade releases before 1996 (the default)",
                       "the files of the Y2K alphas (512-byte users, MultPath MULT)",
                       "the files of Renegade 1.18a to 1.35 (562-byte users)"};
  info.options = {
      layout,
      FlagOption("--multinode", &into->multinode,
                 "also MULTNODE.DAT (y2k, r562): the sysop on node 1, a ranked caller on node 2"),
      FlagOption("--force", &into->force, "replace the files of a board already in DIR"),
  };
  return info;
}

int QxsampleMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Must live as long as `info`, whose options write into it.
  SampleBoardOptions options;
  const ProgramInfo info = QxsampleInfo(&options);
  // What stdout cannot take is a failure, not a success: the caller sees no summary or usage.
  auto written = [&](int status, std::string_view after) {
    // Output is buffered, so a full disk or a closed pipe may show only at this flush. It also
    // catches an earlier failed write, as the stream keeps its error state.
    if (out.flush()) return status;
    err << "qxsample: Runtime error 101: standard output: the answer could not be written" << after
        << "\n";
    return 101;
  };
  auto give = [&](const InfoAnswer& answer) {
    (answer.to_stderr ? err : out) << answer.text;
    // Answers on standard error keep their own status; those on standard output return it only if
    // the text got out.
    return answer.to_stderr ? answer.status : written(answer.status, "");
  };
  const CommandLine line = SplitCommandLine(args);
  // Only a lone -h asks for the usage; beside other words it is handled like any other word.
  if (args.size() == 1 && args[0] == "-h") return give(InfoAnswer{0, UsageText(info), false});
  if (std::optional<InfoAnswer> answer = ParseOptions(line, info)) return give(*answer);
  const std::vector<std::string>& params = line.parameters;
  // The order of the tests matters: params[0] is looked at only once the list is known not to be
  // empty.
  if (params.empty() || params.size() > 2 || params[0].empty()) {
    return give(UsageError(info, params.empty() ? "names no folder" : "takes DIR and USERS only"));
  }
  SampleBoardSpec request;
  request.release = options.release;
  request.multinode = options.multinode;
  try {
    // Without USERS the request keeps its default count. A bad number is a wrong command line and
    // gives status 2, while a failure to write the board gives 1.
    if (params.size() == 2) request.users = ParseUserCount(params[1]);
  } catch (const SampleBoardError& error) {
    err << "qxsample: " << error.what() << "\n";
    return 2;
  }
  const BoardLayout& board = BoardLayoutOf(request.release);
  // WriteSampleBoard makes the same check, but there it would end as a failed write with status 1;
  // here it is answered as a usage error, before DIR is looked at.
  if (request.multinode && board.node_folder == NodeFileFolder::kNone) {
    return give(UsageError(info,
                           "--multinode needs --layout=y2k or --layout=r562: boards of "
                           "releases before 1996 keep no MULTNODE.DAT"));
  }

  // A real board is never overwritten by a slip of the folder name.
  if (!options.force) {
    // Runs before WriteSampleBoard, so a refusal has not made or changed anything in DIR.
    if (std::vector<std::string> found = FindBoardFiles(params[0]); !found.empty()) {
      std::string list;
      for (const std::string& name : found) list += (list.empty() ? "" : ", ") + name;
      err << "qxsample: " << params[0] << " already holds a board (" << list
          << "); nothing was written. Give --force to replace its files.\n";
      return 1;
    }
  }

  SampleBoardSummary summary;
  try {
    summary = WriteSampleBoard(params[0], request);
  } catch (const SampleBoardError& error) {
    err << "qxsample: " << error.what() << "\n";
    return 1;
  }

  const AwardRecord award = SampleAwards();
  out << "Sample Renegade board written to " << params[0] << "\n";
  if (request.release != Release::kR1567) {
    out << "  files of " << board.description << ": RENEGADE.DAT of " << summary.general_size
        << " bytes, " << board.users.record_size << "-byte user records\n";
  }
  out << "  RENEGADE.DAT    data folder " << kSampleDataFolder << "\\\n"
      << "  DATA/USERS.DAT  " << summary.users << " users after the empty record 0, "
      << summary.user_file_size << " bytes\n"
      << "                  " << summary.excluded << " left out (SL or DSL 250 and up), "
      << summary.with_bonus << " with a +QX= bonus,\n"
      << "                  " << summary.zero_points << " counted with 0 points (state flag 2)\n"
      << "  QUORAX.CFG      default weights, bulletin " << kSampleBulletinFolder
      << "\\QUORAXS.ANS\n"
      << "  QUORAX.RNK      " << summary.rank_count << " ranks\n"
      << "  QUORAX.AWD      a " << static_cast<int>(award.contest_days)
      << "-day contest, reset: the next /A run is its first day\n"
      << "  QUORAX.INI      three top lists: posters (template POSTERS.TPL) in MISC\\POSTERS.ANS,\n"
      << "                  uploaders in MISC\\UPLOADS.ANS, callers in MISC\\CALLERS.ASC;\n"
      << "                  the posters also as www/posters.png, .html and .json\n";
  if (request.multinode) {
    const std::string folder =
        board.node_folder == NodeFileFolder::kMultPath ? kSampleNodeFolder : kSampleDataFolder;
    out << "  MULTNODE.DAT    in " << folder << ", " << kSampleNodes
        << " nodes: the sysop (user 1) on node 1,\n                  ";
    // Node 2 is left out of the text when no ranked user could be put on it.
    if (summary.caller_on_node_2 != 0) out << "user " << summary.caller_on_node_2 << " on node 2, ";
    out << "node 3 waiting for a call, node 4 down\n";
  }
  out << "Then: cd " << params[0] << " && quorax /M\n";
  // By now the board is complete on disk, so if the summary cannot be written the message says so
  // and the status is 101, not 0.
  return written(0, "; the board was written");
}

}  // namespace quorax
