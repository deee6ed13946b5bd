// Whole starts of the program on boards with damaged or odd files: files cut short or running
// long, length bytes above their capacity, every field at its extremes, folders in place of files
// and names holding every byte value. Each start ends in its documented result or a clear runtime
// error, and a stop leaves the board's data files as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/endian.h"
#include "platform/cp437.h"
#include "platform/run_error.h"
#include "ranking/ranking_board_fixture.h"
#include "shell/program.h"
#include "support/expect_run_error.h"
#include "support/unsynced_file_system.h"

namespace quorax {
namespace {

using testing::MakeRank;
using testing::MakeTrack;
using testing::MakeUser;
using testing::PathExists;
using testing::ReadBytes;
using testing::WriteBytes;

constexpr size_t kGeneralRecordSize = 9471;
constexpr size_t kUserSize = UserRecord::kSize;
constexpr size_t kTrackSize = TrackRecord::kSize;
constexpr size_t kRankSize = RankRecord::kSize;

template <size_t N>
std::string Bytes(const std::array<uint8_t, N>& bytes) {
  return std::string(CharView(bytes.data(), N));
}

// A RENEGADE.DAT whose leading text is `data_path`; the rest of the record is Renegade's.
std::string GeneralRecord(const std::string& data_path) {
  std::string record(kGeneralRecordSize, '\x5A');
  record[0] = static_cast<char>(data_path.size());
  record.replace(1, data_path.size(), data_path);
  return record;
}

// A board whose files all lie in the current folder: the data path of RENEGADE.DAT is empty and
// the bulletin is QUORAXS.ANS. The contest is on its second day, so that award runs pay.
std::map<std::string, std::string> GoodBoard() {
  ConfigRecord config = ConfigRecord::Defaults();
  config.renegade_path.Set("");
  config.bulletin_name.Set("QUORAXS.ANS");
  AwardRecord award = AwardRecord::Defaults();
  award.contest_days = 5;
  award.days_left = 4;
  award.credits_per_post = 2;
  award.credits_per_point = 1;
  award.first_prize = 100;
  std::string ranks;
  for (const RankRecord& rank :
       {MakeRank("Gold", 60, 90), MakeRank("Silver", 20, 60), MakeRank("Bronze", 1, 30)}) {
    ranks += Bytes(rank.Encode());
  }
  UserRecord sysop = MakeUser("The Sysop", 500);
  sysop.SetSl(255);
  std::string users(kUserSize, '\x33');  // record 0 takes no part in the ranking
  for (const UserRecord& user :
       {MakeUser("Ann", 70), MakeUser("Bob", 30), sysop, MakeUser("Cid", 5)}) {
    users += CharView(user.bytes().data(), kUserSize);
  }
  std::string tracks;
  for (const TrackRecord& track : {MakeTrack("Ann", 60, 10, 50), MakeTrack("Bob", 30, 10, 20),
                                   MakeTrack("The Sysop", 0, 0, 0), MakeTrack("Cid", 1, 0, 1)}) {
    tracks += Bytes(track.Encode());
  }
  return {
      {"QUORAX.CFG", Bytes(config.Encode())},
      {"QUORAX.AWD", Bytes(award.Encode())},
      {"QUORAX.RNK", ranks},
      {"RENEGADE.DAT", GeneralRecord("")},
      {"USERS.DAT", users},
      {"QUORAX.USR", tracks},
      {"QUORAX.BK", tracks.substr(0, 2 * kTrackSize)},
  };
}

// The names of the files whose bytes differ between two views of a board ("" when none do), so
// that a failure names the files instead of printing their bytes.
std::string Differing(const std::map<std::string, std::string>& a,
                      const std::map<std::string, std::string>& b) {
  std::string differing;
  for (const auto& [name, bytes] : a) {
    if (b.count(name) == 0 || b.at(name) != bytes)
      differing += (differing.empty() ? "" : " ") + name;
  }
  return differing;
}

// The files of a board that a stop must leave as they were.
constexpr const char* kDataFiles[] = {"USERS.DAT", "QUORAX.USR", "QUORAX.AWD", "QUORAX.CFG",
                                      "QUORAX.RNK"};

struct Outcome {
  int code = 0;  // 0 for a normal end, else the runtime error's number
  std::string detail;
};

class BadFilesTest : public testing::ContextTest {
 protected:
  // Empties the folder and writes `board` into it.
  void WriteBoard(const std::map<std::string, std::string>& board) {
    for (const std::string& name : testing::ListDir(dir_.path())) {
      std::filesystem::remove_all(dir_.File(name));
    }
    for (const auto& [name, bytes] : board) WriteBytes(dir_.File(name), bytes);
  }
  // One start of the program with `args`; setup mode reads `keys`.
  Outcome Run(const std::vector<std::string>& args, const std::string& keys = "",
              const Edition& edition = CreditsEdition()) {
    state_ = State();
    console_ = ScriptedConsole(keys);
    Files files(unsynced_, env_);
    Context ctx{state_, console_, files, clock_, edition};
    RunError error = testing::RunErrorOf([&] { RunProgram(ctx, args); });
    return Outcome{error.code(), error.detail()};
  }
  std::map<std::string, std::string> DataFiles() {
    std::map<std::string, std::string> files;
    for (const char* name : kDataFiles) {
      files[name] = PathExists(dir_.File(name)) ? ReadBytes(dir_.File(name)) : "(missing)";
    }
    return files;
  }
  void ExpectNoTemporaryFiles(const std::string& what) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
      EXPECT_EQ(entry.path().string().find(".qxtmp"), std::string::npos)
          << what << ": " << entry.path();
    }
  }
  // Checks what every start must leave: no temporary file, and after a stop the data files as
  // they were and no bulletin.
  void ExpectSoundEnd(const Outcome& outcome, const std::map<std::string, std::string>& before,
                      const std::string& what) {
    ExpectNoTemporaryFiles(what);
    if (outcome.code == 0) return;
    EXPECT_FALSE(outcome.detail.empty()) << what;
    EXPECT_EQ(Differing(DataFiles(), before), "") << what << ": " << outcome.detail;
    EXPECT_FALSE(PathExists(dir_.File("QUORAXS.ANS"))) << what;
  }
  std::string Row(int y) { return console_.screen().RowText(y); }

  // These tests start the program hundreds of times to look at names and contents, which syncing
  // to the disk adds nothing to.
  testing::UnsyncedFileSystem unsynced_{fs_};
};

// `bytes` cut to `size`, or lengthened to it with bytes of 0x5A.
std::string Resized(std::string bytes, size_t size) {
  bytes.resize(size, '\x5A');
  return bytes;
}

TEST_F(BadFilesTest, FilesCutShortOrRunningLongEndInTheirResult) {
  struct Case {
    const char* file;
    size_t size;
    int code;
  };
  const Case cases[] = {
      {"QUORAX.CFG", 0, kErrorDiskRead},
      {"QUORAX.CFG", 140, kErrorDiskRead},
      {"QUORAX.CFG", 141 + 700, 0},
      {"QUORAX.AWD", 0, kErrorDiskRead},
      {"QUORAX.AWD", 10, kErrorDiskRead},
      {"QUORAX.AWD", 11 + 300, 0},
      {"QUORAX.RNK", 0, 0},  // no ranks: nobody gets a rank
      {"QUORAX.RNK", kRankSize - 1, kErrorDiskRead},
      {"QUORAX.RNK", 3 * kRankSize + 1, kErrorDiskRead},
      {"QUORAX.RNK", 100 * kRankSize, 0},
      {"QUORAX.RNK", 101 * kRankSize, kErrorRangeCheck},
      {"RENEGADE.DAT", 0, kErrorDiskRead},
      {"RENEGADE.DAT", kGeneralRecordSize - 1, kErrorDiskRead},
      {"RENEGADE.DAT", kGeneralRecordSize + 1000, 0},
      // From 11323 bytes on a RENEGADE.DAT is of a later release, or of one QUORAX cannot read.
      {"RENEGADE.DAT", kGeneralRecordSize + 5000, kErrorDiskRead},
      {"USERS.DAT", 0, kErrorDiskRead},
      {"USERS.DAT", kUserSize - 1, kErrorDiskRead},
      {"USERS.DAT", kUserSize, 0},  // record 0 only
      {"USERS.DAT", 5 * kUserSize - 1, kErrorDiskRead},
      {"QUORAX.USR", 0, 0},
      {"QUORAX.USR", kTrackSize - 1, kErrorDiskRead},
      {"QUORAX.USR", 2 * kTrackSize + 20, kErrorDiskRead},
      {"QUORAX.USR", 40 * kTrackSize, 0},  // more tracking records than users
  };
  for (const char* mode : {"/M", "/A"}) {
    for (const Case& c : cases) {
      std::map<std::string, std::string> board = GoodBoard();
      board[c.file] = Resized(board[c.file], c.size);
      WriteBoard(board);
      std::map<std::string, std::string> before = DataFiles();
      std::string what = std::string(mode) + " " + c.file + " of " + std::to_string(c.size);
      Outcome outcome = Run({mode});
      EXPECT_EQ(outcome.code, c.code) << what << ": " << outcome.detail;
      ExpectSoundEnd(outcome, before, what);
      if (outcome.code == 0) {
        // The run went through: a new user file of as many records, and the bulletin.
        EXPECT_EQ(ReadBytes(dir_.File("USERS.DAT")).size(), board["USERS.DAT"].size()) << what;
        EXPECT_TRUE(PathExists(dir_.File("QUORAXS.ANS"))) << what;
      }
    }
  }
}

TEST_F(BadFilesTest, TrackingBackupCutShortOrRunningLongWithoutATrackingFile) {
  // Without QUORAX.USR the QUORAX.BK of an earlier run is read as it is.
  struct Case {
    size_t size;
    int code;
  };
  for (const Case& c : {Case{0, 0}, Case{kTrackSize + 1, kErrorDiskRead}, Case{3, kErrorDiskRead},
                        Case{60 * kTrackSize, 0}}) {
    std::map<std::string, std::string> board = GoodBoard();
    board.erase("QUORAX.USR");
    board["QUORAX.BK"] = Resized(board["QUORAX.BK"], c.size);
    WriteBoard(board);
    std::map<std::string, std::string> before = DataFiles();
    std::string what = "QUORAX.BK of " + std::to_string(c.size);
    Outcome outcome = Run({"/A"});
    EXPECT_EQ(outcome.code, c.code) << what << ": " << outcome.detail;
    ExpectSoundEnd(outcome, before, what);
    EXPECT_EQ(ReadBytes(dir_.File("QUORAX.BK")), board["QUORAX.BK"]) << what;
  }
}

// Sets the length byte of the text field at `offset` to 255 and fills its `capacity` characters.
void OverfillText(std::string& bytes, size_t offset, size_t capacity, const std::string& text) {
  bytes[offset] = '\xFF';
  bytes.replace(offset + 1, capacity, Resized(text, capacity));
}

TEST_F(BadFilesTest, LengthBytesAboveTheCapacityReadAsTheCapacity) {
  std::map<std::string, std::string> board = GoodBoard();
  // Every text of the settings.
  OverfillText(board["QUORAX.CFG"], 0, 13, "QUORAX.RNKXYZ");
  OverfillText(board["QUORAX.CFG"], 99, 35, "QUORAXS.ANS" + std::string(24, 'B'));
  // Every text of every user, rank and tracking record.
  for (size_t at = kUserSize; at < board["USERS.DAT"].size(); at += kUserSize) {
    OverfillText(board["USERS.DAT"], at + 0, 36, std::string(36, 'U'));
    OverfillText(board["USERS.DAT"], at + 166, 30, std::string(30, 'C'));
    for (size_t n = 1; n <= 3; ++n) {
      OverfillText(board["USERS.DAT"], at + 172 + 36 * n, 35, std::string(35, 'S'));
    }
  }
  for (size_t at = 0; at < board["QUORAX.RNK"].size(); at += kRankSize) {
    OverfillText(board["QUORAX.RNK"], at, 36, std::string(36, 'R'));
  }
  for (const char* file : {"QUORAX.USR", "QUORAX.BK"}) {
    for (size_t at = 0; at < board[file].size(); at += kTrackSize) {
      OverfillText(board[file], at, 36, std::string(36, 'U'));
    }
  }
  // The rank file name is the 13 characters QUORAX.RNKXYZ.
  board["QUORAX.RNKXYZ"] = board["QUORAX.RNK"];
  WriteBoard(board);
  Outcome outcome = Run({"/A"});
  ASSERT_EQ(outcome.code, 0) << outcome.detail;
  EXPECT_EQ(Row(8).substr(21, 35), "Reading Rankings Configuration File");
  EXPECT_TRUE(PathExists(dir_.File("QUORAXS.ANS" + std::string(24, 'B'))));
  // Names and texts read as 36 characters; the rank names are cut to 35 in the user record.
  std::string users = ReadBytes(dir_.File("USERS.DAT"));
  UserRecord ann(ByteData(users) + kUserSize);
  EXPECT_EQ(ann.SysopString(3), std::string(35, 'R'));
  std::string tracks = ReadBytes(dir_.File("QUORAX.USR"));
  ASSERT_EQ(tracks.size(), 4 * kTrackSize);
  EXPECT_EQ(TrackRecord::Decode(RecordView<TrackRecord::kSize>(tracks)).user_name.str(),
            std::string(36, 'U'));
  ExpectNoTemporaryFiles("over-long texts");

  // With the rank file read, the names of the ranks read as 36 characters too, cut to 35 in the
  // user record.
  board = GoodBoard();
  for (size_t at = 0; at < board["QUORAX.RNK"].size(); at += kRankSize) {
    OverfillText(board["QUORAX.RNK"], at, 36, std::string(36, 'R'));
  }
  WriteBoard(board);
  outcome = Run({"/M"});
  ASSERT_EQ(outcome.code, 0) << outcome.detail;
  users = ReadBytes(dir_.File("USERS.DAT"));
  EXPECT_EQ(UserRecord(ByteData(users) + kUserSize).SysopString(3), std::string(35, 'R'));

  // A data path of 255 characters is cut to 35: QQQ...QUSERS.DAT, which is not there.
  board = GoodBoard();
  OverfillText(board["RENEGADE.DAT"], 0, 35, std::string(35, 'Q'));
  WriteBoard(board);
  std::map<std::string, std::string> before = DataFiles();
  outcome = Run({"/M"});
  EXPECT_EQ(outcome.code, kErrorFileNotFound) << outcome.detail;
  EXPECT_NE(outcome.detail.find(std::string(35, 'Q') + "USERS.DAT"), std::string::npos)
      << outcome.detail;
  ExpectSoundEnd(outcome, before, "over-long data path");
}

// Every byte of the settings record that is not a text is set to `fill`.
std::string FillConfigNumbers(std::string config, char fill) {
  for (size_t i = 50; i < 99; ++i) config[i] = fill;
  for (size_t i = 135; i < 141; ++i) config[i] = fill;
  return config;
}

// Every record of a file of `size`-byte records set to `fill`, from record `first` on.
std::string FillRecords(std::string bytes, size_t size, size_t first, char fill) {
  for (size_t i = first * size; i < bytes.size(); ++i) bytes[i] = fill;
  return bytes;
}

TEST_F(BadFilesTest, EveryFieldAtItsExtremes) {
  struct Case {
    const char* what;
    std::function<void(std::map<std::string, std::string>&, char)> damage;
    // The runtime error of each fill byte 00, 7F, 80, FF (0 for a normal end).
    std::array<int, 4> codes;
  };
  const Case cases[] = {
      // With FF the weights are -1.7E38: the first user's points overflow.
      {"settings numbers",
       [](auto& board, char fill) {
         board["QUORAX.CFG"] = FillConfigNumbers(board["QUORAX.CFG"], fill);
       },
       {0, 0, 0, kErrorFloatOverflow}},
      {"award record",
       [](auto& board, char fill) { board["QUORAX.AWD"] = std::string(11, fill); },
       {0, 0, 0, 0}},
      {"rank records",
       [](auto& board, char fill) {
         board["QUORAX.RNK"] = FillRecords(board["QUORAX.RNK"], kRankSize, 0, fill);
       },
       {0, 0, 0, 0}},
      {"user records",
       [](auto& board, char fill) {
         board["USERS.DAT"] = FillRecords(board["USERS.DAT"], kUserSize, 1, fill);
       },
       {0, 0, 0, 0}},
      {"tracking records",
       [](auto& board, char fill) {
         board["QUORAX.USR"] = FillRecords(board["QUORAX.USR"], kTrackSize, 0, fill);
         board["QUORAX.BK"] = FillRecords(board["QUORAX.BK"], kTrackSize, 0, fill);
       },
       {0, 0, 0, 0}},
      // A data path of 127 or more characters is cut to 35 of them, which name no folder.
      {"RENEGADE.DAT",
       [](auto& board, char fill) { board["RENEGADE.DAT"] = std::string(9471, fill); },
       {0, kErrorFileNotFound, kErrorFileNotFound, kErrorFileNotFound}},
  };
  const char fills[] = {'\x00', '\x7F', '\x80', '\xFF'};
  for (const Edition* edition : {&CreditsEdition(), &FilePointsEdition()}) {
    for (const char* mode : {"/M", "/A"}) {
      for (const Case& c : cases) {
        for (size_t f = 0; f < 4; ++f) {
          std::map<std::string, std::string> board = GoodBoard();
          c.damage(board, fills[f]);
          WriteBoard(board);
          std::map<std::string, std::string> before = DataFiles();
          std::string what = std::string(mode) + " " + std::string(edition->version) + " " +
                             c.what + " filled with " + std::to_string(f);
          Outcome outcome = Run({mode}, "", *edition);
          EXPECT_EQ(outcome.code, c.codes[f]) << what << ": " << outcome.detail;
          ExpectSoundEnd(outcome, before, what);
          if (outcome.code != 0) continue;
          EXPECT_EQ(ReadBytes(dir_.File("USERS.DAT")).size(), board["USERS.DAT"].size()) << what;
          EXPECT_EQ(ReadBytes(dir_.File("QUORAX.USR")).size(), 4 * kTrackSize) << what;
          EXPECT_EQ(ReadBytes(dir_.File("QUORAX.AWD")).size(), 11u) << what;
        }
      }
    }
  }
}

TEST_F(BadFilesTest, SetupShowsSettingsAtTheirExtremes) {
  // Every screen of the setup editor once: the software configuration with its exclusions and
  // output screens, the rank list and the edit screen of rank 1, the rank dump, the awards.
  const std::string tour =
      "AEXFXX"
      "BA1\rXX\rCX"
      "CX"
      "X";
  for (char fill : {'\x00', '\x7F', '\x80', '\xFF'}) {
    std::map<std::string, std::string> board = GoodBoard();
    board["QUORAX.CFG"] = FillConfigNumbers(board["QUORAX.CFG"], fill);
    board["QUORAX.AWD"] = std::string(11, fill);
    board["QUORAX.RNK"] = FillRecords(board["QUORAX.RNK"], kRankSize, 0, fill);
    WriteBoard(board);
    std::string what = "filled with " + std::to_string(static_cast<uint8_t>(fill));
    Outcome outcome = Run({}, tour);
    EXPECT_EQ(outcome.code, 0) << what << ": " << outcome.detail;
    EXPECT_EQ(console_.RemainingKeys(), "") << what;
    EXPECT_TRUE(PathExists(dir_.File("RANKLIST.TXT"))) << what;
    ExpectNoTemporaryFiles(what);
  }
}

TEST_F(BadFilesTest, FoldersInPlaceOfFiles) {
  struct Case {
    const char* folder;
    const char* mode;
    int code;
    bool soft_stop;  // "CONFIGURATION FILE NOT FOUND." and a normal end
  };
  const Case cases[] = {
      // A settings file that cannot be opened counts as missing; where the mode creates it, the
      // creation is refused.
      {"QUORAX.CFG", "/M", 0, true},
      {"QUORAX.CFG", "/A", kErrorAccessDenied, false},
      {"QUORAX.AWD", "/M", kErrorAccessDenied, false},
      {"QUORAX.AWD", "/A", 0, true},
      {"QUORAX.RNK", "/M", kErrorAccessDenied, false},
      {"RENEGADE.DAT", "/M", kErrorAccessDenied, false},
      {"USERS.DAT", "/M", kErrorAccessDenied, false},
      {"USERS.RNK", "/M", kErrorAccessDenied, false},
      {"QUORAX.USR", "/M", kErrorAccessDenied, false},
      {"QUORAX.BK", "/A", kErrorAccessDenied, false},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> board = GoodBoard();
    board.erase(c.folder);
    WriteBoard(board);
    ASSERT_EQ(mkdir(dir_.File(c.folder).c_str(), 0755), 0);
    std::map<std::string, std::string> before = DataFiles();
    std::string what = std::string(c.folder) + " " + c.mode;
    Outcome outcome = Run({c.mode});
    EXPECT_EQ(outcome.code, c.code) << what << ": " << outcome.detail;
    EXPECT_EQ(Row(10).substr(24, 29) == "CONFIGURATION FILE NOT FOUND.", c.soft_stop) << what;
    if (c.soft_stop) {
      EXPECT_EQ(state_.run_mode, RunMode::kStop) << what;
      EXPECT_EQ(Differing(DataFiles(), before), "") << what;
    }
    if (outcome.code != 0) {
      EXPECT_NE(outcome.detail.find(c.folder), std::string::npos) << what << ": " << outcome.detail;
    }
    ExpectSoundEnd(outcome, before, what);
  }

  // A folder in place of the bulletin stops the run before anything is written.
  WriteBoard(GoodBoard());
  ASSERT_EQ(mkdir(dir_.File("QUORAXS.ANS").c_str(), 0755), 0);
  std::map<std::string, std::string> before = DataFiles();
  Outcome outcome = Run({"/M"});
  EXPECT_EQ(outcome.code, kErrorAccessDenied) << outcome.detail;
  EXPECT_NE(outcome.detail.find("QUORAXS.ANS"), std::string::npos) << outcome.detail;
  EXPECT_EQ(Differing(DataFiles(), before), "");
  EXPECT_FALSE(PathExists(dir_.File("USERS.RNK")));
  ExpectNoTemporaryFiles("bulletin folder");
}

// The host name of a DOS name part written into the settings: a backslash is a folder separator,
// and the code page 437 characters are spelt in UTF-8.
std::string HostPart(std::string part) {
  for (char& c : part) {
    if (c == '\\') c = '/';
  }
  return Cp437NameToUtf8(part);
}

TEST_F(BadFilesTest, NamesHoldingEveryByteValue) {
  for (int value = 1; value <= 255; ++value) {
    const std::string b(1, static_cast<char>(value));
    // Each name holds the byte between two letters; a separator makes a folder of the first.
    const std::string rank_file = "R" + b + "K";
    const std::string renegade_folder = "G" + b + "F";
    const std::string data_folder = "D" + b + "F";
    const std::string bulletin = "B" + b + "N";
    std::map<std::string, std::string> board = GoodBoard();
    ConfigRecord config =
        ConfigRecord::Decode(RecordView<ConfigRecord::kSize>(board["QUORAX.CFG"]));
    config.rank_file_name.Set(rank_file);
    config.renegade_path.Set(renegade_folder + "\\");
    config.bulletin_name.Set(bulletin);
    board["QUORAX.CFG"] = Bytes(config.Encode());
    std::string users = board["USERS.DAT"];
    board.erase("USERS.DAT");
    WriteBoard(board);
    for (const std::string& folder : {renegade_folder, data_folder, rank_file, bulletin}) {
      std::filesystem::create_directories(dir_.File(HostPart(folder)));
    }
    // The names that are files must not be folders: only their first letter may be one.
    for (const std::string& file : {rank_file, bulletin}) {
      std::filesystem::remove(dir_.File(HostPart(file)));
    }
    // A ranking run reads the rank file by its name; only the setup editor creates one.
    WriteBytes(dir_.File(HostPart(rank_file)), board["QUORAX.RNK"]);
    WriteBytes(dir_.File(HostPart(renegade_folder) + "/RENEGADE.DAT"),
               GeneralRecord(data_folder + "\\"));
    WriteBytes(dir_.File(HostPart(data_folder) + "/USERS.DAT"), users);

    std::string what = "byte " + std::to_string(value);
    Outcome outcome = Run({"/M"});
    ExpectNoTemporaryFiles(what);
    if (value == ':') {
      // "R:K" names file K of drive R, which has no host folder.
      EXPECT_EQ(outcome.code, kErrorPathNotFound) << what << ": " << outcome.detail;
      EXPECT_NE(outcome.detail.find("QUORAX_DRIVE_R"), std::string::npos) << outcome.detail;
      continue;
    }
    ASSERT_EQ(outcome.code, 0) << what << ": " << outcome.detail;
    EXPECT_EQ(Row(8).substr(21, 35), "Reading Rankings Configuration File") << what;
    EXPECT_EQ(ReadBytes(dir_.File(HostPart(data_folder) + "/USERS.RNK")), users) << what;
    EXPECT_NE(ReadBytes(dir_.File(HostPart(data_folder) + "/USERS.DAT")), users) << what;
    EXPECT_TRUE(PathExists(dir_.File(HostPart(bulletin)))) << what;
  }
}

TEST_F(BadFilesTest, NamesOfOneByteRepeatedToTheFullCapacity) {
  for (int value = 1; value <= 255; ++value) {
    const char c = static_cast<char>(value);
    std::map<std::string, std::string> board = GoodBoard();
    ConfigRecord config =
        ConfigRecord::Decode(RecordView<ConfigRecord::kSize>(board["QUORAX.CFG"]));
    config.rank_file_name.Set(std::string(13, c));
    config.bulletin_name.Set(std::string(35, c));
    board["QUORAX.CFG"] = Bytes(config.Encode());
    WriteBoard(board);
    const bool root = c == '/' || c == '\\';
    if (!root) WriteBytes(dir_.File(HostPart(std::string(13, c))), board["QUORAX.RNK"]);
    std::map<std::string, std::string> before = DataFiles();
    std::string what = "byte " + std::to_string(value);
    Outcome outcome = Run({"/M"});
    if (root) {
      // Both names are the root folder, which is no rank file and no file to create.
      EXPECT_EQ(outcome.code, kErrorAccessDenied) << what << ": " << outcome.detail;
      ExpectSoundEnd(outcome, before, what);
      continue;
    }
    if (c == ' ') {
      // Blanks around a name are no part of it, as in DOS: a rank file's name of blanks names no
      // file, and the detail shows it between quotes.
      EXPECT_EQ(outcome.code, kErrorFileNotFound) << what << ": " << outcome.detail;
      EXPECT_TRUE(outcome.detail.starts_with("the rank file \"" + std::string(13, c) + "\""))
          << outcome.detail;
      ExpectSoundEnd(outcome, before, what);
      continue;
    }
    ASSERT_EQ(outcome.code, 0) << what << ": " << outcome.detail;
    EXPECT_EQ(Row(8).substr(21, 35), "Reading Rankings Configuration File") << what;
    EXPECT_TRUE(PathExists(dir_.File(HostPart(std::string(35, c))))) << what;
    ExpectNoTemporaryFiles(what);
  }
}

}  // namespace
}  // namespace quorax
