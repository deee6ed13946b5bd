// The two forms of a ranking run's report: a table for a terminal or a log, and a JSON document.
// Each turns the report's pieces into text, piece by piece, in the order the run gives them.
#ifndef QUORAX_RANKING_REPORT_FORMAT_H_
#define QUORAX_RANKING_REPORT_FORMAT_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/edition.h"
#include "data/run_mode.h"
#include "lists/shown_list.h"
#include "ranking/node_update.h"
#include "ranking/top_list.h"
#include "ranking/user_change.h"

namespace quorax {

// What ran. Texts from the board's files are code page 437, here and below.
struct ReportStart {
  std::string program;                   // "quorax"
  RunMode mode = RunMode::kMaintenance;  // kMaintenance or kAward
  bool dry_run = false;
  bool list_all = false;  // users changed only in their points are listed too
  const Edition* edition = nullptr;
};

struct PrizePaid {
  int place = 0;
  int64_t number = 0;  // the user number
  std::string name;
  int32_t prize = 0;
};

// How many users the run met, by what it did to their records.
struct ReportCounts {
  int64_t left_out = 0;     // excluded: not ranked, their records as they were
  int64_t changed = 0;      // ranked, with changes beyond their points
  int64_t points_only = 0;  // ranked, changed only in their points
  int64_t unchanged = 0;    // ranked, their records as they were

  int64_t users() const { return left_out + changed + points_only + unchanged; }
};

// What follows the users: the counts, the prizes, the bulletin's list and the contest's days.
struct ReportEnd {
  ReportCounts counts;
  bool prize_day = false;  // the contest's last day, whose prizes `prizes` names
  std::vector<PrizePaid> prizes;
  // The node file of the callers on line, as the board names it ("" where the board keeps none),
  // what its update did, and whether it failed there (the run's runtime error says how).
  std::string node_file;
  NodeUpdate nodes;
  bool nodes_failed = false;
  std::string bulletin_name;  // as the settings name it
  bool award_bulletin = false;
  std::string title;
  std::string subtitle;
  std::vector<TopEntry> entries;  // places 1 on, as many as the bulletin shows
  int contest_days = 0;
  int days_left_before = 0;
  int days_left_after = 0;
  bool restarted = false;  // this run's countdown started the contest again
  bool ended = false;      // the contest ended with this run
  // The lists of QUORAX.INI, as their files show them (none without the file).
  std::vector<ShownList> lists;
  // The web outputs of the bulletin's own list, of [bulletin] in QUORAX.INI.
  std::vector<ShownFile> bulletin_files;
};

class ReportFormat {
 public:
  virtual ~ReportFormat() = default;
  virtual std::string Start(const ReportStart& start) = 0;
  // One user the report lists.
  virtual std::string User(const UserChange& change) = 0;
  virtual std::string End(const ReportEnd& end) = 0;
};

// The table: two or more lines per user, at most 79 columns but for the longest changes, UTF-8,
// control bytes of names shown as '?'.
std::unique_ptr<ReportFormat> MakeTextReport();
// One JSON document, one user a line; names in UTF-8.
std::unique_ptr<ReportFormat> MakeJsonReport();

}  // namespace quorax

#endif  // QUORAX_RANKING_REPORT_FORMAT_H_
