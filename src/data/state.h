// The program's state: the records the programs work with, gathered in one value.
#ifndef QUORAX_DATA_STATE_H_
#define QUORAX_DATA_STATE_H_

#include <optional>
#include <string>
#include <string_view>

#include "data/award_record.h"
#include "data/board_layout.h"
#include "data/config_record.h"
#include "data/edition.h"
#include "data/rank_table.h"
#include "data/run_mode.h"
#include "platform/files/files.h"

namespace quorax {

// Named, not included: the operations above data/ use the console and the clock; data/ itself
// works with the records and their files only.
class Clock;
class Console;

// Created zeroed at start; loaded once.
struct State {
  RunMode run_mode = RunMode::kSetup;
  // What the command line asks of a ranking run, as its steps need it. The release the sysop
  // named, for a board whose files leave it open:
  std::optional<Release> named_release;
  bool ascii_bulletin = false;  // a plain-text .ASC beside the bulletin
  // A dry run: the whole run, holding the locks, with nothing put in place and nothing written
  // but temporary files, which are removed.
  bool dry_run = false;
  ConfigRecord config;
  AwardRecord award;
  RankTable rank_table;
  std::string data_path;
  // The release of the board's files, found out before a ranking run writes anything.
  Release release = Release::kR1567;
  // The size of RENEGADE.DAT, which tells the release when --layout does not name it.
  int64_t general_size = 0;
  // MULTNODE.DAT of a multinode board, as a DOS name; empty when the release keeps none.
  std::string node_file;

  const BoardLayout& board() const { return BoardLayoutOf(release); }
  const UserLayout& users() const { return board().users; }
  // The USERS.DAT that the backup copy USERS.RNK was taken from, once it was: the commit
  // replaces USERS.DAT only while it is still that file.
  std::optional<FileIdentity> user_file_copy;
};

// What every operation works with: the state, the console, the files, the date and the edition.
struct Context {
  State& state;
  Console& console;
  Files& files;
  const Clock& clock;
  const Edition& edition;
};

}  // namespace quorax

#endif  // QUORAX_DATA_STATE_H_
