/*
 * Turns the events of a ranking run into report text, appended piece by piece to a scratch file.
 * Begin has to come first, since it makes the file and the format that After and End write
 * through. Before and After then work as a pair for a user, while counts and prizes gather in
 * memory until End passes them to the format.
 */
#include "ranking/run_report.h"

#include "platform/run_error.h"
#include "ranking/bulletin.h"

namespace quorax {

RunReport::RunReport(Files& files, ReportKind kind, std::string program, bool dry_run)
    : files_(files), kind_(kind), program_(std::move(program)), dry_run_(dry_run) {}

void RunReport::Begin(const Context& ctx) {
  const State& state = ctx.state;
  file_.reset();  // the file of an earlier attempt goes with its content
  const std::string folder = TemporaryFolder(files_.env());
  try {
    file_ = std::make_unique<ScratchFile>(files_, folder,
                                          "the report's temporary file (in " + folder + ")");
  } catch (const RunError& failed) {
    // Before anything of the board is written: the sysop can point it elsewhere and run again.
    throw RunError(failed.code(), failed.detail() +
                                      "; the report is kept in the system's "
                                      "temporary folder while the run goes: set TMPDIR to a folder "
                                      "this user may write (without it, /tmp is used)");
  }
  // kChanges and kAll share the text format; they differ in the flag given to Start and in what
  // After writes.
  format_ = kind_ == ReportKind::kJson ? MakeJsonReport() : MakeTextReport();
  mode_ = state.run_mode;
  // Copied now, because End compares them with the state as the run has left it.
  days_left_before_ = state.award.days_left;
  prize_day_ = mode_ == RunMode::kAward && state.award.days_left == 0;
  counts_ = ReportCounts();
  prizes_.clear();
  complete_ = false;
  Write(format_->Start(
      ReportStart{program_, mode_, dry_run_, kind_ == ReportKind::kAll, &ctx.edition}));
}

void RunReport::After(const Context& ctx, int64_t number, const UserRecord& user,
                      const RankedUser& ranked) {
  // before_ must hold this same user's record, so Before has to be called ahead of each After.
  UserChange change = DescribeChange(number, before_, user, ranked, ctx.state.config, ctx.edition);
  switch (change.kind) {
    case UserChange::Kind::kUnchanged:
      ++counts_.unchanged;
      return;
    case UserChange::Kind::kPointsOnly:
      // Counted for every kind but written only for kAll, so the JSON report gives these users as
      // a number alone.
      ++counts_.points_only;
      if (kind_ == ReportKind::kAll) Write(format_->User(change));
      return;
    case UserChange::Kind::kMore:
      ++counts_.changed;
      Write(format_->User(change));
      return;
  }
}

void RunReport::Prize(int place, int64_t number, const std::string& name, int32_t prize) {
  prizes_.push_back(PrizePaid{place, number, name, prize});
}

void RunReport::End(const Context& ctx, const TopList& list, int list_length,
                    bool contest_restarted, const NodeUpdate& nodes, bool nodes_failed,
                    std::vector<ShownList> lists, std::vector<ShownFile> bulletin_files) {
  const State& state = ctx.state;
  ReportEnd end;
  end.counts = counts_;
  end.prize_day = prize_day_;
  end.prizes = prizes_;
  end.node_file = state.node_file;
  end.nodes = nodes;
  end.nodes_failed = nodes_failed;
  end.bulletin_name = state.config.bulletin_name.str();
  // This is the mode as it stands now, which can differ from mode_ when the contest ended in this
  // run.
  end.award_bulletin = state.run_mode == RunMode::kAward;
  end.title = ctx.edition.BulletinTitle();
  end.subtitle = BulletinSubtitle(ctx, contest_restarted, ctx.clock.Today());
  // Places count from 1; list_length may be at most kTopListSize, as TopList checks no index.
  for (int place = 1; place <= list_length; ++place) end.entries.push_back(list[place]);
  end.contest_days = state.award.contest_days;
  end.days_left_before = days_left_before_;
  end.days_left_after = state.award.days_left;
  end.restarted = contest_restarted;
  // Started in award mode and no longer in it: from 0 days left this gives true, from -1 it stays
  // false.
  end.ended =
      mode_ == RunMode::kAward && state.run_mode != RunMode::kAward && days_left_before_ >= 0;
  end.lists = std::move(lists);
  end.bulletin_files = std::move(bulletin_files);
  Write(format_->End(end));
  // Set last, so that an exception on the way here leaves the report incomplete.
  complete_ = true;
}

bool RunReport::CopyTo(int fd) { return file_ && file_->CopyTo(fd); }

}  // namespace quorax
