// The one way a list's output reaches the disk: after the run's commit, as a whole new file put
// in place at once, and only when its content changed (the date in it does not count), so that
// the board does not announce an unchanged list as new. A dry run writes nothing.
#ifndef QUORAX_LISTS_PUBLISH_H_
#define QUORAX_LISTS_PUBLISH_H_

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/state.h"

namespace quorax {

struct Publication {
  std::string name;  // a DOS name or a host path, as QUORAX.INI gives it
  std::string bytes;
  // Where the date stands in `bytes` (offset, length): a file that differs only there holds the
  // same content.
  std::vector<std::pair<size_t, size_t>> date_spans;
  // When set, whether the file there (its bytes) holds this content, in place of the date
  // spans: for a picture, which shows its date in pixels, and a web page, whose date may differ
  // in length.
  std::function<bool(const std::string& old)> holds_same;
};

enum class Published { kCreated, kUnchanged, kNotWritten };

// Whether the file `old` holds the content of `file`, its date aside.
bool HoldsTheSameContent(const std::string& old, const Publication& file);

// Writes `file` unless the file there already holds its content (or the run is a dry run), and
// shows "Creating NAME" or "NAME Unchanged" on the screen line of the lists, below the
// bulletin's. A failure stops with the runtime error of the write.
Published PublishFile(Context& ctx, const Publication& file);

// The count of the files published by the run so far, shown under the last one's line.
void ShowPublishedCounts(Context& ctx, int created, int unchanged);

}  // namespace quorax

#endif  // QUORAX_LISTS_PUBLISH_H_
