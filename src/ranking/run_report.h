// The report of a ranking run (--report, --dry-run): every user whose record the run changes,
// the prizes, the bulletin's list and the contest's days.
#ifndef QUORAX_RANKING_RUN_REPORT_H_
#define QUORAX_RANKING_RUN_REPORT_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/state.h"
#include "data/user_record.h"
#include "lists/shown_list.h"
#include "platform/files/files.h"
#include "platform/files/scratch_file.h"
#include "ranking/node_update.h"
#include "ranking/report_format.h"
#include "ranking/top_list.h"
#include "ranking/user_change.h"

namespace quorax {

// The form of the report: the table of the users whose record changes beyond their points, the
// same with those changed only in their points, or one JSON document; kNone: no report.
enum class ReportKind { kNone, kChanges, kAll, kJson };

// Fed by the pass user by user and written as it goes into a file without a name in the system's
// temporary folder, so that a board of any size costs no memory; printed once the program's
// screen is done.
class RunReport {
 public:
  // `kind`: the table of the users changed beyond their points, of all users changed, or JSON.
  // `program`: the program's name, as the report's first line gives it.
  RunReport(Files& files, ReportKind kind, std::string program);

  // Starts the report of an attempt of the run, from the state it starts from; what an earlier
  // attempt wrote is dropped.
  void Begin(const Context& ctx);
  // Keeps the record of the user about to be ranked, as it was read.
  void Before(const UserRecord& user) { before_ = user; }
  // The same user's record as the run leaves it; the user number is its position in USERS.DAT.
  void After(const Context& ctx, int64_t number, const UserRecord& user, const RankedUser& ranked);
  // A user the exclusions left out.
  void LeftOut() { ++counts_.left_out; }
  // A prize of the contest's last day, paid to user `number`.
  void Prize(int place, int64_t number, const std::string& name, int32_t prize);
  // Ends the report once the run's files are in place and the nodes told (in a dry run: would
  // be): the counts, the prizes, the nodes told (`nodes_failed`: the node file stopped the
  // update), the bulletin's first `list_length` places and the contest's days as they now stand;
  // `lists`: the lists of QUORAX.INI, as their files show them; `bulletin_files`: the web outputs
  // of the bulletin's own list.
  void End(const Context& ctx, const TopList& list, int list_length, bool contest_restarted,
           const NodeUpdate& nodes, bool nodes_failed, std::vector<ShownList> lists = {},
           std::vector<ShownFile> bulletin_files = {});

  // Whether End was reached: only a whole report is printed.
  bool complete() const { return complete_; }
  // Writes the report to the descriptor `fd`; false when `fd` fails.
  bool CopyTo(int fd);

 private:
  void Write(const std::string& text) { file_->Append(text); }

  Files& files_;
  const ReportKind kind_;
  const std::string program_;
  std::unique_ptr<ScratchFile> file_;
  std::unique_ptr<ReportFormat> format_;
  // What the attempt started from.
  RunMode mode_ = RunMode::kMaintenance;
  int days_left_before_ = 0;
  bool prize_day_ = false;

  UserRecord before_;
  ReportCounts counts_;
  std::vector<PrizePaid> prizes_;
  bool complete_ = false;
};

}  // namespace quorax

#endif  // QUORAX_RANKING_RUN_REPORT_H_
