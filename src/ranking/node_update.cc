#include "ranking/node_update.h"

#include <cstdint>
#include <memory>

#include "data/endian.h"

namespace quorax {

namespace {

// The caller on a node: the record number in USERS.DAT, 0 for nobody.
constexpr size_t kNodeUserOffset = 0;

bool Changed(const std::vector<bool>& changed, uint16_t position) {
  return position != 0 && position < changed.size() && changed[position];
}

}  // namespace

int UpdateNodesOfChangedCallers(Publisher& publisher, const std::string& name,
                                const BoardLayout& board, const std::vector<bool>& changed) {
  if (board.node_record_size == 0) return 0;
  std::unique_ptr<InPlaceFile> file = publisher.OpenInPlace(name);
  if (!file) return 0;  // no multinode board
  const auto record_size = static_cast<int64_t>(board.node_record_size);
  int told = 0;
  for (int64_t at = 0;; at += record_size) {
    const std::string node = file->ReadAt(at, board.node_record_size);
    if (node.size() < board.node_record_size) break;
    if (!Changed(changed, LoadU16(ByteData(node) + kNodeUserOffset))) continue;
    // The node writes its own record too: its status byte is read again right before the one
    // byte is written back, so that only the bit changes.
    const int64_t status_at = at + static_cast<int64_t>(board.node_status_offset);
    const std::string status = file->ReadAt(status_at, 1);
    if (status.size() != 1) break;
    const auto byte = static_cast<uint8_t>(status[0]);
    if ((byte & kNodeUpdateBit) == 0) {
      const char updated = static_cast<char>(byte | kNodeUpdateBit);
      file->WriteAt(std::string_view(&updated, 1), status_at);
    }
    ++told;
  }
  file->Close();
  return told;
}

}  // namespace quorax
