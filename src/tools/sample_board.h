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
#include "data/config_record.h"
#include "data/rank_table.h"
#include "data/user_record.h"
#include "platform/command_line.h"

namespace quorax {

inline constexpr int kDefaultSampleUsers = 50;
inline constexpr int kMaxSampleUsers = 1000000;
inline constexpr size_t kGeneralRecordSize = 9471;

// Folder and file names of the board, as the settings name them (relative DOS names, so that the
// board works wherever it lies).
inline constexpr char kSampleDataFolder[] = "DATA";
inline constexpr char kSampleBulletinFolder[] = "MISC";

// A board that could not be written; the message says what and why.
class SampleBoardError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What WriteSampleBoard wrote.
struct SampleBoardSummary {
  int users = 0;        // made-up users after record 0
  int excluded = 0;     // of them, left out by their levels (SL or DSL 250 and up)
  int with_bonus = 0;   // of the others, with a "+QX=" bonus marker
  int zero_points = 0;  // of the others, with the state flag that counts them with 0 points
  int64_t user_file_size = 0;
  int rank_count = 0;
};

// RENEGADE.DAT: one record whose leading text is the data folder "DATA\".
std::string SampleGeneralRecord();
// Made-up user `number` (1 and up); the same number always gives the same record. User 1 is the
// sysop.
UserRecord SampleUser(int number);
// The default settings with the board's relative file names.
ConfigRecord SampleConfig(int rank_count);
// A contest of 7 days, reset so that the next award run is its first day.
AwardRecord SampleAwards();
// A ladder of ranks, highest points first.
std::vector<RankRecord> SampleRanks();

// Writes the board into `dir` (created when missing): RENEGADE.DAT, QUORAX.CFG, QUORAX.AWD,
// QUORAX.RNK, DATA/USERS.DAT with an empty record 0 and `users` made-up users, and the bulletin
// folder MISC. Throws SampleBoardError.
SampleBoardSummary WriteSampleBoard(const std::string& dir, int users);

// The files of a board already in `dir` that a new board would replace, found without regard to
// case: RENEGADE.DAT, USERS.DAT (in `dir` or its DATA folder) and any QUORAX.* file; as
// "RENEGADE.DAT", "data/Users.dat", ..., spelt as found, sorted. Empty when there are none or
// `dir` is no folder.
std::vector<std::string> FindBoardFiles(const std::string& dir);

// The user count of the command line: decimal digits, 0 to kMaxSampleUsers. Throws
// SampleBoardError.
int ParseUserCount(const std::string& text);

// What qxsample says of itself: its usage and its version.
ProgramInfo QxsampleInfo();

// The program: `qxsample DIR [USERS] [--force]`; without --force it refuses a DIR that holds a
// board (exit status 1). Returns the exit status.
int QxsampleMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quorax

#endif  // QUORAX_TOOLS_SAMPLE_BOARD_H_
