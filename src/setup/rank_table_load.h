// Loading the rank table with its message on the start-up screen and the configuration editor's.
#ifndef QUORAX_SETUP_RANK_TABLE_LOAD_H_
#define QUORAX_SETUP_RANK_TABLE_LOAD_H_

#include "data/config_record.h"
#include "data/state.h"

namespace quorax {

// Loads the rank file named by `config.rank_file_name` into the table of `ctx.state`, or
// creates it with the default rank, and sets `config.rank_count`. Writes its message at column
// 22, row 8 in colour 13. A file of more than 100 records stops with runtime error 201.
void LoadRankTable(Context& ctx, ConfigRecord& config);

}  // namespace quorax

#endif  // QUORAX_SETUP_RANK_TABLE_LOAD_H_
