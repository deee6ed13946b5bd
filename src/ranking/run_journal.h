// The intent file of a ranking run's commit: which finished temporary files replace which data
// files, so that a start after a stop inside the commit can complete it.
#ifndef QUORAX_RANKING_RUN_JOURNAL_H_
#define QUORAX_RANKING_RUN_JOURNAL_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace quorax {

// The intent file, in the working folder.
inline constexpr std::string_view kJournalName = "QUORAX.JNL";

// One rename of the commit, and the size and checksum of the new file that the run finished, so
// that it can be recognised once it is in place.
struct JournalEntry {
  std::string temp_path;    // host path of the finished temporary file
  std::string target_path;  // host path of the data file it replaces
  int64_t size = 0;
  uint64_t checksum = 0;
  // The intent files of the first form hold the chained checksum, of the new file and of the
  // file the run started from alike.
  ChecksumForm checksum_form = ChecksumForm::kWordSum;
  // For the user file, which the board writes meanwhile: the file that the run started from,
  // which the target must still be when it is replaced, and the new file's device and inode,
  // which the target has once it was renamed, however the board wrote into it since. Absent in
  // the intent files of earlier releases.
  std::optional<FileIdentity> started_from = std::nullopt;
  uint64_t new_device = 0;
  uint64_t new_inode = 0;

  friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

// The bytes of an intent file that lists `entries` in the order of their renames. It is of the
// current form, whose checksums are ChecksumForm::kWordSum.
std::string EncodeJournal(const std::vector<JournalEntry>& entries);
// The entries of an intent file of either form; nullopt when the bytes are not a whole intent
// file.
std::optional<std::vector<JournalEntry>> DecodeJournal(std::string_view bytes);

}  // namespace quorax

#endif  // QUORAX_RANKING_RUN_JOURNAL_H_
