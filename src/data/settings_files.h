// The program's settings files: QUORAX.CFG, QUORAX.AWD and the rank file QUORAX.CFG names, with
// their names and their whole-file reads and writes. Screens that tell of them are the callers'.
#ifndef QUORAX_DATA_SETTINGS_FILES_H_
#define QUORAX_DATA_SETTINGS_FILES_H_

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "data/award_record.h"
#include "data/config_record.h"
#include "data/rank_table.h"
#include "platform/files/files.h"

namespace quorax {

// The files, in the working folder. The rank file is the one QUORAX.CFG names; a new
// configuration names kDefaultRankFileName.
inline constexpr std::string_view kConfigFileName = "QUORAX.CFG";
inline constexpr std::string_view kAwardFileName = "QUORAX.AWD";
inline constexpr std::string_view kDefaultRankFileName = "QUORAX.RNK";

// The files' bytes as they are written.
std::string ConfigFileBytes(const ConfigRecord& config);
std::string AwardFileBytes(const AwardRecord& award);
// The rank file holding `ranks` in their order.
std::string RankFileBytes(std::span<const RankRecord> ranks);

// True when QUORAX.CFG can be opened for reading and writing (Files::FileExists).
bool ConfigFileExists(Files& files);
// Reads QUORAX.CFG; a file shorter than its record stops with runtime error 100.
ConfigRecord ReadConfigFile(Files& files);
// Writes QUORAX.CFG anew, replacing it atomically.
void SaveConfigFile(Files& files, const ConfigRecord& config);

bool AwardFileExists(Files& files);
AwardRecord ReadAwardFile(Files& files);
void SaveAwardFile(Files& files, const AwardRecord& award);
// Starts writing QUORAX.AWD anew with `award`, to be put in place with the other files of a run.
std::unique_ptr<PendingFile> StartAwardFile(Files& files, const AwardRecord& award);

// Reads the rank file `name` into slots 1 onwards, in file order, and returns the number of
// ranks. A file of more than kMaxRanks records stops with runtime error 201 before anything
// reaches the table; a partial last record stops (runtime error 100) after the whole records
// before it were read.
int ReadRankFile(Files& files, const std::string& name, RankTable& table);
// Puts the default rank in slot 1 of `table`, after writing it as the new rank file `name` when
// `save` (a dry run ranks with the rank it would save, and saves nothing).
void CreateDefaultRankFile(Files& files, const std::string& name, bool save, RankTable& table);
// Writes the rank file `name` anew with ranks 1 to `count` of `table`, in table order.
void SaveRankFile(Files& files, std::string_view name, const RankTable& table, int count);

}  // namespace quorax

#endif  // QUORAX_DATA_SETTINGS_FILES_H_
