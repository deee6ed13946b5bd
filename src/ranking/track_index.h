// The tracking records of QUORAX.BK found by name, for users whose record moved in the user file
// since the last run (the sysop packed it, or a caller signed up).
#ifndef QUORAX_RANKING_TRACK_INDEX_H_
#define QUORAX_RANKING_TRACK_INDEX_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"
#include "ranking/track_record.h"

namespace quorax {

// An index of the names in a tracking file (a hash of each name to its record number), built at
// the first question, since most runs never need it; a record found is read on its own at its
// place. A partial last record is not indexed.
class TrackIndex {
 public:
  // `name`: the tracking file, which exists.
  TrackIndex(Files& files, std::string_view name);
  ~TrackIndex();
  TrackIndex(const TrackIndex&) = delete;
  TrackIndex& operator=(const TrackIndex&) = delete;

  // Whether the file holds any whole record.
  bool HoldsRecords();
  // The first record whose name is `user_name` exactly (the same length and characters, capitals
  // apart from small letters); nullopt when none is.
  std::optional<TrackRecord> Find(std::string_view user_name);

 private:
  struct Entry {
    uint32_t hash;
    uint32_t record;
  };

  void Build();

  Files& files_;
  std::string name_;
  std::unique_ptr<FileReader> file_;
  std::vector<Entry> entries_;  // by hash, then by record number
  bool built_ = false;
};

}  // namespace quorax

#endif  // QUORAX_RANKING_TRACK_INDEX_H_
