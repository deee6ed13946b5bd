// The ranking run of "/M" and "/A": one pass over the user file.
#ifndef QUORAX_RANKING_RANKING_PASS_H_
#define QUORAX_RANKING_RANKING_PASS_H_

#include <exception>
#include <vector>

#include "data/state.h"
#include "lists/list_collector.h"
#include "lists/list_settings.h"
#include "platform/files/files.h"
#include "ranking/top_list.h"

namespace quorax {

class RunReport;

// What the pass hands to the bulletin.
struct RankingOutcome {
  TopList list;
  int list_length = 0;             // the places of the list in use, 0 to 15
  bool contest_restarted = false;  // this run's countdown restarted the contest
  // On a board with a node file: true at the positions of the user records the run changed.
  std::vector<bool> changed_records;
  int users_ranked = 0;  // the users not left out by the exclusions
  // The places of the lists of QUORAX.INI, gathered in the same pass.
  ListCollector lists{nullptr};
};

// Rebuilds USERS.DAT and QUORAX.USR in one pass over them, reading USERS.DAT once and copying it
// to USERS.RNK on the way (UserFileBackup) and QUORAX.USR to QUORAX.BK before, pays the prizes
// and counts the contest down in award mode, and puts the data files in place together, while
// USERS.DAT is still the file that was read (FileChanged otherwise, with nothing put in place).
// Every user goes to `report`, when given. A dry run reads its copy of QUORAX.USR from a
// temporary file of its own, and puts nothing in place. Each ranked user is offered to the lists
// of `lists`, when given.
RankingOutcome RebuildUserFiles(Context& ctx, RunReport* report = nullptr,
                                const ListsSettings* lists = nullptr);

// A run gives up after this many attempts in all when USERS.DAT changes during every one.
inline constexpr int kRankingAttempts = 3;

// USERS.DAT changed during every attempt of the run: nothing was put in place.
class UserFileKeptChanging : public std::exception {
 public:
  const char* what() const noexcept override { return "USERS.DAT kept changing"; }
};

// The rebuild of the user files with their backup copies, started over from a fresh read of
// USERS.DAT and the settings as loaded (and the report begun anew) when the board wrote USERS.DAT
// meanwhile. Throws UserFileKeptChanging after kRankingAttempts attempts.
RankingOutcome RankWhileUnchanged(Context& ctx, RunReport* report = nullptr,
                                  const ListsSettings* lists = nullptr);

// The ranking run: RankWhileUnchanged and the end of the report, then the nodes of callers on
// line whose records changed are told, then the bulletin of the run's best users (and, with
// --ascii-bulletin, its plain-text twin), then the files of the lists of `lists` (QUORAX.INI),
// each only when its content changed. A dry run ends after the report, which shows the lists.
void RunRankingPass(Context& ctx, RunReport* report = nullptr,
                    const ListsSettings* lists = nullptr);

}  // namespace quorax

#endif  // QUORAX_RANKING_RANKING_PASS_H_
