// qxsample: a made-up Renegade board (RENEGADE.DAT, USERS.DAT and QUORAX's settings) to try a
// ranking run on, and the data of the tests and the benchmark.
#ifndef QUORAX_TOOLS_SAMPLE_BOARD_H_
#define QUORAX_TOOLS_SAMPLE_BOARD_H_

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/award_record.h"
#include "data/board_layout.h"
#include "data/config_record.h"
#include "data/rank_table.h"
#include "data/user_record.h"
#include "platform/terminal/command_line.h"

namespace quorax {

inline constexpr int kDefaultSampleUsers = 50;
inline constexpr int kMaxSampleUsers = 1000000;

// Folder and file names of the board, as the settings name them (relative DOS names, so that the
// board works wherever it lies). The Y2K alphas keep MULTNODE.DAT in a folder of its own.
inline constexpr char kSampleDataFolder[] = "DATA";
inline constexpr char kSampleBulletinFolder[] = "MISC";
inline constexpr char kSampleNodeFolder[] = "MULT";
// The nodes of a sample multinode board: 1 the sysop, 2 a caller who is ranked, 3 waiting for a
// call, 4 not running.
inline constexpr int kSampleNodes = 4;

// A board that could not be written; the message says what and why.
class SampleBoardError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What WriteSampleBoard is to write.
struct SampleBoardSpec {
  int users = kDefaultSampleUsers;
  Release release = Release::kR1567;
  bool multinode = false;  // a MULTNODE.DAT (Y2K and later boards only)
};

// What WriteSampleBoard wrote.
struct SampleBoardSummary {
  int users = 0;        // made-up users after record 0
  int excluded = 0;     // of them, left out by their levels (SL or DSL 250 and up)
  int with_bonus = 0;   // of the others, with a "+QX=" bonus marker
  int zero_points = 0;  // of the others, with the state flag that counts them with 0 points
  int64_t user_file_size = 0;
  int rank_count = 0;
  int64_t general_size = 0;
  int caller_on_node_2 = 0;  // the user on node 2 of a multinode board, or 0
};

// RENEGADE.DAT of the release: one record with the data folder "DATA\" where the release keeps
// it (and, for the Y2K alphas, MultPath "MULT\").
std::string SampleGeneralRecord(Release release = Release::kR1567);
// Made-up user `number` (1 and up) in the record layout `layout`; the same number always gives
// the same fields. User 1 is the sysop.
UserRecord SampleUser(int number, const UserLayout& layout = kR1567Users);
// MULTNODE.DAT of the release with kSampleNodes nodes: the sysop (user 1) on node 1, user
// `caller` on node 2 (none when 0), node 3 waiting for a call and node 4 not running.
std::string SampleNodeFile(const BoardLayout& board, int caller);
// The default settings with the board's relative file names.
ConfigRecord SampleConfig(int rank_count);
// A contest of 7 days, reset so that the next award run is its first day.
AwardRecord SampleAwards();
// A ladder of ranks, highest points first.
std::vector<RankRecord> SampleRanks();

// Writes the board into `dir` (created when missing): RENEGADE.DAT, QUORAX.CFG, QUORAX.AWD,
// QUORAX.RNK, DATA/USERS.DAT with an empty record 0 and `users` made-up users, and the bulletin
// folder MISC; for the Y2K alphas the node folder MULT, and the node file when asked for. Throws
// SampleBoardError.
SampleBoardSummary WriteSampleBoard(const std::string& dir, const SampleBoardSpec& request);
SampleBoardSummary WriteSampleBoard(const std::string& dir, int users);

// The files of a board already in `dir` that a new board would replace, found without regard to
// case: RENEGADE.DAT, USERS.DAT (in `dir` or its DATA folder) and any QUORAX.* file; as
// "RENEGADE.DAT", "data/Users.dat", ..., spelt as found, sorted. Empty when there are none or
// `dir` is no folder.
std::vector<std::string> FindBoardFiles(const std::string& dir);

// The user count of the command line: decimal digits, 0 to kMaxSampleUsers. Throws
// SampleBoardError.
int ParseUserCount(const std::string& text);

// What the options of qxsample's command line ask for.
struct SampleBoardOptions {
  Release release = Release::kR1567;  // --layout
  bool multinode = false;             // --multinode
  bool force = false;                 // --force: replace a board already in DIR
};

// What qxsample says of itself: its usage, its version, and the table of its options, which
// sets `*into`.
ProgramInfo QxsampleInfo(SampleBoardOptions* into);

// The program: `qxsample DIR [USERS] [--layout=r1567|y2k|r562] [--multinode] [--force]`;
// without --force it refuses a DIR that holds a board (exit status 1). Returns the exit status.
int QxsampleMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quorax

#endif  // QUORAX_TOOLS_SAMPLE_BOARD_H_
