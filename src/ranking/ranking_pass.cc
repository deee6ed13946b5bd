#include "ranking/ranking_pass.h"

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/endian.h"
#include "data/renegade_files.h"
#include "data/user_record.h"
#include "lists/list_outputs.h"
#include "lists/list_picture.h"
#include "lists/web_outputs.h"
#include "platform/run_error.h"
#include "platform/test_pause.h"
#include "ranking/ascii_bulletin.h"
#include "ranking/bulletin.h"
#include "ranking/contest.h"
#include "ranking/exclusion.h"
#include "ranking/node_update.h"
#include "ranking/points.h"
#include "ranking/prizes.h"
#include "ranking/rank_assignment.h"
#include "ranking/run_messages.h"
#include "ranking/run_report.h"
#include "ranking/shown_lists.h"
#include "ranking/top_list.h"
#include "ranking/top_list_insert.h"
#include "ranking/track_index.h"
#include "ranking/track_record.h"

namespace quorax {

namespace {

constexpr std::string_view kTrackingFile = "QUORAX.USR";
constexpr std::string_view kTrackingBackup = "QUORAX.BK";

constexpr int kProgressColor = 11;
constexpr int kProgressLabelColumn = 15;
constexpr int kProgressRow = 11;
constexpr int kProgressNameColumn = 32;
constexpr int kClearedRow = 15;

// StateFlags bit 1: the user counts with 0 points.
constexpr uint16_t kNoPointsStateFlag = 2;

// The notice of a run that starts over, on a free row below the progress line.
constexpr int kNoticeRow = 13;
constexpr int kNoticeColor = 14;

// Copies QUORAX.USR to a new QUORAX.BK through the track buffer, which so ends holding the last
// record copied. The records are copied as they are, in the blocks read; QUORAX.BK is synced by
// the commit, as USERS.RNK is. The publisher puts it in place and returns nullptr, or hands the
// copy back, a temporary file that the pass reads in place of QUORAX.BK.
std::unique_ptr<PendingFile> BackUpTrackingFile(Context& ctx, TrackRecord& track) {
  std::unique_ptr<RecordReader> in =
      ctx.files.OpenRecords(kTrackingFile, TrackRecord::kSize, FileSystem::Access::kRead);
  std::unique_ptr<PendingFile> out = ctx.files.CreatePending(kTrackingBackup, kTrackingFile);
  out->ForgoChecksum();  // nothing asks for it: the commit syncs the copy, it does not rename it
  in->CopyTo(out.get());
  std::array<uint8_t, TrackRecord::kSize> bytes;
  bool copied_any = false;
  while (in->Next(bytes.data())) copied_any = true;
  in->Close();
  if (copied_any) track = TrackRecord::Decode(bytes);
  return ctx.publisher.PlaceBackup(std::move(out), BackupUse::kReadBack);
}

void WriteUser(PendingFile& file, const UserRecord& user) {
  file.Write(CharView(user.data(), user.size()));
}

void WriteTrack(PendingFile& file, const TrackRecord& track) {
  auto bytes = track.Encode();
  file.Write(CharView(bytes.data(), bytes.size()));
}

// Reads the next tracking record into the track buffer while QUORAX.BK has one; after its end
// the buffer keeps what it holds.
void ReadNextTrack(std::unique_ptr<RecordReader>& backup, TrackRecord& track) {
  if (!backup) return;
  std::array<uint8_t, TrackRecord::kSize> bytes;
  if (backup->Next(bytes.data())) {
    track = TrackRecord::Decode(bytes);
  } else {
    backup->Close();
    backup.reset();
  }
}

// The positions of the user records that the run changed, kept when they are needed.
class ChangedRecords {
 public:
  explicit ChangedRecords(bool wanted) : wanted_(wanted) {}

  // Notes the record before the run works on it, and after, at `position`.
  void Before(const UserRecord& user) {
    if (wanted_) std::memcpy(before_.data(), user.data(), user.size());
  }
  void After(const UserRecord& user, int64_t position) {
    if (wanted_ && std::memcmp(before_.data(), user.data(), user.size()) != 0) Mark(position);
  }
  void Mark(int64_t position) {
    if (!wanted_) return;
    const auto at = static_cast<size_t>(position);
    if (positions_.size() <= at) positions_.resize(at + 1, false);
    positions_[at] = true;
  }
  std::vector<bool> TakePositions() { return std::move(positions_); }

 private:
  const bool wanted_;
  std::array<uint8_t, kLargestUserRecord> before_{};
  std::vector<bool> positions_;
};

// The progress of the pass on the screen: row 11 shows "Processing User: " and the name of the
// user being ranked (none for a user left out), and row 15 is cleared from the same column, as
// every user's turn leaves them. A board of a million users shows a million names, so the cells
// are written once each: the name, then the rest of its row cleared; row 15, which nothing else
// writes during the pass, cleared at the first user only.
class ProgressLine {
 public:
  explicit ProgressLine(Screen& screen) : screen_(screen) {}

  void ShowUser(std::string_view name) {
    screen_.GotoXY(kProgressNameColumn, kProgressRow);
    screen_.Write(name);
    screen_.ClearToEndOfLine();
  }
  // After the user's records are written: the cursor on row 15, which is blank.
  void EndUser() {
    screen_.GotoXY(kProgressNameColumn, kClearedRow);
    if (row_cleared_) return;
    screen_.ClearToEndOfLine();
    row_cleared_ = true;
  }

 private:
  Screen& screen_;
  bool row_cleared_ = false;
};

// Everything one pass works with besides the files.
struct PassState {
  PassState(bool award, bool prizes, int length, const ConfigRecord& config,
            const ListsSettings* lists)
      : award_run(award),
        prize_day(prizes),
        list_length(length),
        weights(config),
        top_lists(lists) {}

  const bool award_run;
  const bool prize_day;  // the last day of a contest
  const int list_length;
  const PointWeights weights;
  TopList list;
  TrackRecord track;  // all zero until a tracking record is read
  PrizeWinners winners;
  std::unique_ptr<TrackIndex> by_name;  // QUORAX.BK's records by name, when it exists
  ListCollector top_lists;              // the lists of QUORAX.INI
  int users_ranked = 0;
};

// Loads the track buffer with the user's own tracking record when the buffer follows someone
// else: the user's record moved since the last run (the user file was packed) and QUORAX.BK holds
// it elsewhere, or the user is new since then. A new user starts being tracked now, as if its
// record had followed it with nothing gained: its contest period starts here, and no award is
// paid for what it earned before. Without any tracking record the buffer stays as it is.
void FollowUser(PassState& pass, const UserRecord& user, int16_t points) {
  const std::string_view name = user.UserNameView();
  if (pass.track.user_name.Holds(name) || !pass.by_name || !pass.by_name->HoldsRecords()) return;
  if (std::optional<TrackRecord> found = pass.by_name->Find(name)) {
    pass.track = *found;
    return;
  }
  pass.track.user_name.Set(name);
  pass.track.last_posts = static_cast<int16_t>(user.Posts());
  pass.track.start_points = points;
  // What ApplyContest computes for a period that starts with this run.
  pass.track.last_period_points = pass.award_run ? 0 : points;
}

// Ranks one user who takes part: points, contest, tracking record, rank and list place.
RankedUser RankUser(Context& ctx, PassState& pass, UserRecord& user, int64_t position) {
  const ConfigRecord& config = ctx.state.config;
  int16_t points = ComputePoints(user, pass.weights);
  FollowUser(pass, user, points);
  ContestAwards paid;
  int16_t period_points =
      ApplyContest(user, points, pass.track, ctx.state.award, pass.award_run, ctx.edition, &paid);
  // The next run pays per point for what was gained since the period points this run's award
  // was paid on: a user counted with 0 points below keeps this award, but is not paid for the
  // same points again at every run.
  const int16_t paid_period_points = period_points;
  if ((user.StateFlags() & kNoPointsStateFlag) != 0) {
    // Awards paid by the contest step stay.
    period_points = 0;
    StorePeriodPoints(user, ctx.edition, 0);
    points = 0;
  }
  pass.track.user_name.Set(user.UserNameView());
  pass.track.last_posts = static_cast<int16_t>(user.Posts());
  pass.track.last_period_points = paid_period_points;

  const RankRecord* rank = AssignRank(user, points, config, ctx.state.rank_table, ctx.edition);
  // The list is ordered, highest first: a user with no more points than its last place stays
  // out, as most users of a large board do.
  if (pass.list_length > 0 && period_points > pass.list[pass.list_length].points) {
    InsertTopEntry(
        pass.list, pass.list_length,
        MakeTopEntry(user, period_points, RankNameField(user, config.sysop_string_number, rank)));
  }
  if (pass.prize_day) pass.winners.Consider(position, period_points);
  ++pass.users_ranked;
  if (!pass.top_lists.empty()) {
    pass.top_lists.Offer(position, user, points, period_points,
                         (user.StateFlags() & kNoPointsStateFlag) != 0,
                         [&] { return RankNameField(user, config.sysop_string_number, rank); });
  }
  return RankedUser{points, period_points, paid};
}

// Tells the report who won the prizes just paid, named from their records in the new user file.
void ReportPrizes(RunReport& report, PendingFile& users, const PrizeWinners& winners,
                  const AwardRecord& award, const UserLayout& layout) {
  const std::array<int16_t, PrizeWinners::kPlaces> prizes = {award.first_prize, award.second_prize,
                                                             award.third_prize};
  for (int place = 1; place <= winners.count(); ++place) {
    const int64_t position = winners.position(place);
    std::string bytes =
        users.ReadAt(position * static_cast<int64_t>(layout.record_size), layout.record_size);
    if (bytes.size() != layout.record_size) continue;  // PayPrizes has stopped the run already
    report.Prize(place, position, UserRecord(layout, ByteData(bytes)).UserName(),
                 prizes[static_cast<size_t>(place - 1)]);
  }
}

// A prize winner's record as the prizes left it, for the lists by the award currency.
void RecountPrizeWinner(Context& ctx, PassState& pass, PendingFile& users, int64_t position) {
  const UserLayout& layout = ctx.state.users();
  const std::string bytes =
      users.ReadAt(position * static_cast<int64_t>(layout.record_size), layout.record_size);
  if (bytes.size() != layout.record_size) return;
  const UserRecord user(layout, ByteData(bytes));
  pass.top_lists.Recount(position, user, [&] {
    return RankNameField(user, ctx.state.config.sysop_string_number, nullptr);
  });
}

}  // namespace

namespace {

// What the pass over the users leaves for the commit: the new files and the copies.
struct PassFiles {
  std::unique_ptr<PendingFile> track_copy;  // QUORAX.BK, when the publisher handed it back
  std::unique_ptr<PendingFile> users_out;
  std::unique_ptr<PendingFile> tracks_out;
  std::unique_ptr<PendingFile> user_copy;  // USERS.RNK, the same
};

// Copies QUORAX.USR to QUORAX.BK, then ranks every user record that `users_in` reads into a new
// USERS.DAT and QUORAX.USR, and finishes the copy of USERS.DAT.
PassFiles RankAllUsers(Context& ctx, PassState& pass, UserFileBackup& users_in,
                       ChangedRecords& changed, RunReport* report) {
  State& state = ctx.state;
  Screen& screen = ctx.console.screen();
  PassFiles files;
  if (ctx.files.FileExists(kTrackingFile)) files.track_copy = BackUpTrackingFile(ctx, pass.track);
  // The copy the pass reads: one handed back is read by its temporary file's name.
  const std::string backup_name =
      files.track_copy ? files.track_copy->temp_path() : std::string(kTrackingBackup);

  // USERS.DAT, QUORAX.USR and QUORAX.AWD are written as pending files and put in place together
  // at the end: a stop anywhere before leaves all three as they were.
  const UserLayout& layout = state.users();
  files.users_out = ctx.files.CreatePending(state.data_path + "USERS.DAT");
  // The commit knows the new USERS.DAT by its inode, not by a checksum of its content.
  files.users_out->ForgoChecksum();
  UserRecord user(layout);
  if (!users_in.Next(user.data())) {
    throw RunError(kErrorDiskRead, ctx.files.DisplayName(state.data_path + "USERS.DAT") +
                                       ": the file holds no record");
  }
  WriteUser(*files.users_out, user);  // record 0 takes no part in the ranking

  screen.GotoXY(kProgressLabelColumn, kProgressRow);
  screen.SetColor(kProgressColor);
  screen.WriteLine("Processing User: ");

  std::unique_ptr<RecordReader> backup;
  if (ctx.files.FileExists(backup_name)) {
    backup = ctx.files.OpenRecords(backup_name, TrackRecord::kSize, FileSystem::Access::kRead);
    pass.by_name = std::make_unique<TrackIndex>(ctx.files, backup_name);
  }
  files.tracks_out = ctx.files.CreatePending(kTrackingFile);

  ProgressLine progress(screen);
  for (int64_t position = 1; users_in.Next(user.data()); ++position) {
    ReadNextTrack(backup, pass.track);
    // An excluded user's record and tracking record are written exactly as read, and its name is
    // not shown.
    const bool excluded = IsExcluded(user, state.config);
    progress.ShowUser(excluded ? std::string_view() : user.UserNameView());
    if (!excluded) {
      changed.Before(user);
      if (report) report->Before(user);
      const RankedUser ranked = RankUser(ctx, pass, user, position);
      changed.After(user, position);
      if (report) report->After(ctx, position, user, ranked);
    } else if (report) {
      report->LeftOut();
    }
    WriteUser(*files.users_out, user);
    WriteTrack(*files.tracks_out, pass.track);
    progress.EndUser();
    if (position == 1) PauseForTest(ctx.files.env(), "pass");
  }
  files.user_copy = users_in.Finish();
  if (backup) backup->Close();
  return files;
}

}  // namespace

RankingOutcome RebuildUserFiles(Context& ctx, RunReport* report, const ListsSettings* lists) {
  State& state = ctx.state;
  Screen& screen = ctx.console.screen();
  const bool award_run = state.run_mode == RunMode::kAward;
  PassState pass(award_run, award_run && state.award.days_left == 0,
                 TopListLength(state.config.top_user_count), state.config, lists);

  // USERS.DAT is read once, by the pass, and copied to USERS.RNK as the pass reads it.
  ShowBackupMessages(ctx.console);
  UserFileBackup users_in(ctx);
  ClearBackupMessages(screen);
  // On a board with a node file, which records the run changes, for the callers on line.
  ChangedRecords changed(!state.node_file.empty());
  PassFiles files;
  try {
    files = RankAllUsers(ctx, pass, users_in, changed, report);
  } catch (const FileChanged&) {
    throw;  // the run starts over from a fresh copy
  } catch (const RunError&) {
    // Whatever stopped the pass, USERS.RNK is a whole copy of the USERS.DAT this run read,
    // unless USERS.DAT itself could not be read. The pass's own files are gone already.
    users_in.SaveAfterStop();
    throw;
  }
  const UserLayout& layout = state.users();
  PendingFile& users_out = *files.users_out;

  if (pass.prize_day) {
    for (int64_t position : PayPrizes(users_out, pass.winners, state.award, ctx.edition, layout)) {
      changed.Mark(position);
      if (!pass.top_lists.empty()) RecountPrizeWinner(ctx, pass, users_out, position);
    }
    if (report) ReportPrizes(*report, users_out, pass.winners, state.award, layout);
  }
  ContestCountdown countdown;
  if (award_run) countdown = CountDownContest(ctx);

  std::vector<PendingFile*> run_files = {&users_out, files.tracks_out.get()};
  if (countdown.award_file) run_files.push_back(countdown.award_file.get());
  // The backup copies that the publisher handed back go with them.
  for (PendingFile* copy : {files.track_copy.get(), files.user_copy.get()}) {
    if (copy) run_files.push_back(copy);
  }
  // USERS.DAT is replaced only while it is still the file that USERS.RNK was copied from.
  ctx.publisher.CommitRunFiles(run_files, state.user_file_copy);
  return RankingOutcome{pass.list,           pass.list_length,
                        countdown.restarted, changed.TakePositions(),
                        pass.users_ranked,   std::move(pass.top_lists)};
}

RankingOutcome RankWhileUnchanged(Context& ctx, RunReport* report, const ListsSettings* lists) {
  // Each attempt starts from the settings as they were loaded: a withdrawn attempt may have
  // counted the contest day down, or ended the contest and so set the mode back to "/M".
  const State loaded = ctx.state;
  for (int attempt = 1;; ++attempt) {
    try {
      if (report) report->Begin(ctx);
      return RebuildUserFiles(ctx, report, lists);
    } catch (const FileChanged&) {
      // A caller's record was saved meanwhile: nothing was put in place, and the run's temporary
      // files are gone. Start over from a fresh copy.
      ctx.state = loaded;
      if (attempt == kRankingAttempts) throw UserFileKeptChanging();
    }
    Screen& screen = ctx.console.screen();
    screen.GotoXY(1, kNoticeRow);
    screen.SetColor(kNoticeColor);
    screen.Write("USERS.DAT changed meanwhile; starting over from a fresh copy (attempt " +
                 std::to_string(attempt + 1) + " of " + std::to_string(kRankingAttempts) + ")");
    screen.ClearToEndOfLine();
  }
}

namespace {

// The web outputs of the bulletin's own list, of [bulletin]: its picture is the bulletin's .ANS
// as it was just written (`bulletin`).
std::vector<Publication> BulletinWebPublications(const Context& ctx, const ListsSettings& lists,
                                                 const RankingOutcome& outcome,
                                                 const ListRunFacts& facts, std::string bulletin) {
  if (!lists.bulletin) return {};
  const ShownList shown = ShownBulletinList(ctx, outcome.list, outcome.list_length, facts);
  return WebPublications(*lists.bulletin, shown, [&] {
    ListFile ansi;
    ansi.date_spans = SpansOf(bulletin, facts.date);
    ansi.bytes = std::move(bulletin);
    return ansi;
  });
}

}  // namespace

void RunRankingPass(Context& ctx, RunReport* report, const ListsSettings* lists) {
  const bool ascii_bulletin = ctx.state.ascii_bulletin;
  if (ascii_bulletin) CheckAsciiBulletinTarget(ctx);
  RankingOutcome outcome = RankWhileUnchanged(ctx, report, lists);
  // One date for the bulletin and every list, as the pass ended.
  const Date today = ctx.clock.Today();
  const ListRunFacts facts =
      RunFactsOf(ctx, outcome.contest_restarted, outcome.users_ranked, today);
  std::vector<ShownList> shown;
  if (lists) {
    shown = outcome.lists.Shown(facts);
    for (size_t i = 0; i < shown.size() && i < lists->lists.size(); ++i) {
      shown[i].files = OutputFilesOf(lists->lists[i]);
    }
  }
  // The nodes of callers on line are told first, so that none writes an old copy back at logoff;
  // a form that changes nothing in place only finds them. A node file that fails does not keep
  // the report or the bulletin from being written.
  NodeUpdate nodes;
  std::optional<RunError> node_failure;
  if (!ctx.state.node_file.empty()) {
    try {
      UpdateNodesOfChangedCallers(ctx.publisher, ctx.state.node_file, ctx.state.board(),
                                  outcome.changed_records, &nodes);
    } catch (const RunError& error) {
      node_failure = error;
    }
  }
  if (report) {
    report->End(
        ctx, outcome.list, outcome.list_length, outcome.contest_restarted, nodes,
        node_failure.has_value(), shown,
        lists && lists->bulletin ? OutputFilesOf(*lists->bulletin) : std::vector<ShownFile>());
  }
  // Written only once the data files are in place; a form that put nothing in place writes no
  // bulletin and no list.
  ctx.publisher.AfterCommit([&] {
    std::string bulletin =
        WriteAnsiBulletin(ctx, outcome.list, outcome.list_length, outcome.contest_restarted, today);
    if (ascii_bulletin) {
      WriteAsciiBulletin(ctx, outcome.list, outcome.list_length, outcome.contest_restarted);
    }
    if (lists) {
      PublishLists(ctx, *lists, shown, ListColorsOf(ctx.state.config),
                   BulletinWebPublications(ctx, *lists, outcome, facts, std::move(bulletin)));
    }
  });
  if (node_failure) throw *node_failure;
}

}  // namespace quorax
