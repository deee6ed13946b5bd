// A small board in a temporary folder for the tests of the ranking run: users, ranks and
// settings written as files, the run started in-process, and the files it leaves read back.
#ifndef QUORAX_TESTS_RANKING_RANKING_BOARD_FIXTURE_H_
#define QUORAX_TESTS_RANKING_RANKING_BOARD_FIXTURE_H_

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "data/endian.h"
#include "data/renegade_files.h"
#include "data/state.h"
#include "data/user_record.h"
#include "platform/files/file_system.h"
#include "platform/run_error.h"
#include "ranking/ranking_pass.h"
#include "ranking/track_record.h"
#include "support/context_fixture.h"
#include "support/expect_run_error.h"
#include "support/test_support.h"

namespace quorax::testing {

// A user with the given name and posts, levels 10, and every byte that the run never reads
// filled with a pattern, so that bytes carried through can be checked.
inline UserRecord MakeUser(const std::string& name, uint16_t posts) {
  UserRecord user;
  for (size_t i = 0; i < UserRecord::kSize; ++i) {
    user.bytes()[i] = static_cast<uint8_t>(i * 13 + name.size());
  }
  for (size_t i = user.layout().note; i < 350; ++i) user.bytes()[i] = 0;
  user.SetStatusFlags(StatusFlagSet());
  user.SetStateFlags(0);
  user.SetAccessFlags(AccessFlagSet());
  user.SetUploadKb(0);
  user.SetUploads(0);
  user.SetDownloads(0);
  user.SetCalls(0);
  user.SetCredits(0);
  user.SetFilePoints(0);
  user.SetUserName(name);
  user.SetPosts(posts);
  user.SetSl(10);
  user.SetDsl(10);
  return user;
}

inline RankRecord MakeRank(const std::string& name, int16_t points_needed, uint8_t sl) {
  RankRecord rank;
  rank.name.Set(name);
  rank.points_needed = points_needed;
  rank.sl = sl;
  rank.dsl = sl;
  return rank;
}

inline TrackRecord MakeTrack(const std::string& name, int16_t last_posts, int16_t start_points,
                             int16_t last_period_points) {
  TrackRecord track;
  track.user_name.Set(name);
  track.last_posts = last_posts;
  track.start_points = start_points;
  track.last_period_points = last_period_points;
  return track;
}

// The fields of a tracking record, without the bytes after the name.
struct TrackFields {
  std::string user_name;
  int last_posts = 0;
  int start_points = 0;
  int last_period_points = 0;
  friend bool operator==(const TrackFields&, const TrackFields&) = default;
  friend std::ostream& operator<<(std::ostream& out, const TrackFields& t) {
    return out << "{" << t.user_name << ", " << t.last_posts << ", " << t.start_points << ", "
               << t.last_period_points << "}";
  }
};

inline TrackFields FieldsOf(const TrackRecord& track) {
  return {track.user_name.str(), track.last_posts, track.start_points, track.last_period_points};
}

// The board: USERS.DAT in the current folder (an empty data path), QUORAX.USR and QUORAX.BK
// beside it. The settings live in the state; the default configuration with weights of one point
// a post, and the default award record.
class RankingBoardTest : public testing::ContextTest {
 protected:
  RankingBoardTest() {
    state_.config = ConfigRecord::Defaults();
    state_.config.kb_per_point = Real48();
    state_.config.points_per_upload = Real48();
    state_.config.rank_count = 0;
    state_.config.bulletin_name.Set("QUORAXS.ANS");
    state_.award = AwardRecord::Defaults();
  }

  void SetRanks(const std::vector<RankRecord>& ranks) {
    for (size_t k = 0; k < ranks.size(); ++k) state_.rank_table[static_cast<int>(k) + 1] = ranks[k];
    state_.config.rank_count = static_cast<uint8_t>(ranks.size());
  }
  // Writes USERS.DAT: record 0 first, then the users.
  void WriteUsers(const std::vector<UserRecord>& users) {
    std::string bytes = Record0();
    for (const UserRecord& user : users) bytes += CharView(user.bytes().data(), UserRecord::kSize);
    WriteBytes(dir_.File("USERS.DAT"), bytes);
  }
  void WriteTracks(const std::string& file, const std::vector<TrackRecord>& tracks) {
    std::string bytes;
    for (const TrackRecord& track : tracks) {
      auto encoded = track.Encode();
      bytes += CharView(encoded.data(), encoded.size());
    }
    WriteBytes(dir_.File(file), bytes);
  }
  void WriteAwardFile() {
    auto bytes = state_.award.Encode();
    WriteBytes(dir_.File("QUORAX.AWD"), std::string(CharView(bytes.data(), bytes.size())));
  }
  // A board on the last day of a contest, with its tracking file: an award run on it changes
  // all three data files.
  void WriteLastContestDayBoard() {
    SetRanks({MakeRank("Gold", 20, 90), MakeRank("Bronze", 1, 30)});
    state_.award = AwardRecord::Defaults();
    state_.award.contest_days = 5;
    state_.award.days_left = 0;
    state_.award.credits_per_post = 1;
    state_.award.first_prize = 100;
    WriteAwardFile();
    WriteUsers({MakeUser("Ann", 30), MakeUser("Bob", 10), MakeUser("Cid", 25)});
    WriteTracks("QUORAX.USR",
                {MakeTrack("Ann", 20, 1, 0), MakeTrack("Bob", 5, 1, 0), MakeTrack("Cid", 2, 1, 0)});
  }
  // The bytes of the three files a run commits together.
  std::map<std::string, std::string> DataFiles() {
    std::map<std::string, std::string> files;
    for (const char* name : {"USERS.DAT", "QUORAX.USR", "QUORAX.AWD"}) {
      files[name] = ReadBytes(dir_.File(name));
    }
    return files;
  }

  // One ranking run of `mode` on the files as they are: the pass, which makes the backup copies.
  // Returns what the pass hands to the bulletin.
  RankingOutcome Run(RunMode mode, const Edition& edition = CreditsEdition()) {
    state_.run_mode = mode;
    Context ctx = MakeContext(edition);
    return RebuildUserFiles(ctx);
  }
  // The same on another file system (a faulty one), a dry run when dry_run_; returns the runtime
  // error's number or 0, and keeps its detail in error_detail_.
  int RunOn(FileSystem& fs, RunMode mode, const Edition& edition = CreditsEdition()) {
    Files files(fs, env_);
    state_.run_mode = mode;
    std::unique_ptr<Publisher> publisher = MakePublisher(dry_run_, files, console_);
    Context ctx{state_, console_, files, clock_, edition, *publisher};
    RunError error = RunErrorOf([&] { RunRankingPass(ctx); });
    error_detail_ = error.detail();
    return error.code();
  }

  std::vector<UserRecord> Users() {
    std::string bytes = ReadBytes(dir_.File("USERS.DAT"));
    EXPECT_EQ(bytes.substr(0, UserRecord::kSize), Record0());
    std::vector<UserRecord> users;
    for (size_t at = UserRecord::kSize; at + UserRecord::kSize <= bytes.size();
         at += UserRecord::kSize) {
      users.emplace_back(ByteData(bytes) + at);
    }
    EXPECT_EQ(bytes.size() % UserRecord::kSize, 0u);
    return users;
  }
  std::vector<TrackRecord> Tracks(const std::string& file = "QUORAX.USR") {
    std::string bytes = ReadBytes(dir_.File(file));
    EXPECT_EQ(bytes.size() % TrackRecord::kSize, 0u);
    std::vector<TrackRecord> tracks;
    for (size_t at = 0; at + TrackRecord::kSize <= bytes.size(); at += TrackRecord::kSize) {
      tracks.push_back(TrackRecord::Decode(RecordView<TrackRecord::kSize>(bytes, at)));
    }
    return tracks;
  }
  // Every file of the board and its bytes.
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    for (const std::string& name : ListDir(dir_.path())) files[name] = ReadBytes(dir_.File(name));
    return files;
  }

  static std::string Record0() {
    std::string record(UserRecord::kSize, '\0');
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>(0xA0 ^ (i & 0x3F));
    return record;
  }

  std::string error_detail_;
  bool dry_run_ = false;
};

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_RANKING_RANKING_BOARD_FIXTURE_H_
