#include "ranking/node_update.h"

#include <cstdint>
#include <memory>

#include "data/endian.h"
#include "data/text_field.h"

namespace quorax {

namespace {

// The caller on a node: the record number in USERS.DAT, 0 for nobody.
constexpr size_t kNodeUserOffset = 0;
// The caller's name, a string[36].
constexpr size_t kNodeNameOffset = 2;
constexpr size_t kNodeNameCapacity = 36;

bool Changed(const std::vector<bool>& changed, uint16_t position) {
  return position != 0 && position < changed.size() && changed[position];
}

}  // namespace

void UpdateNodesOfChangedCallers(Files& files, const std::string& name, const BoardLayout& board,
                                 const std::vector<bool>& changed, bool tell, NodeUpdate* update) {
  *update = NodeUpdate();
  if (board.node_record_size == 0) return;
  std::unique_ptr<InPlaceFile> file = files.OpenInPlace(name);
  if (!file) return;  // no multinode board
  update->node_file = true;
  const auto record_size = static_cast<int64_t>(board.node_record_size);
  for (int64_t at = 0;; at += record_size) {
    const std::string node = file->ReadAt(at, board.node_record_size);
    if (node.size() < board.node_record_size) break;
    const uint16_t user = LoadU16(ByteData(node) + kNodeUserOffset);
    if (!Changed(changed, user)) continue;
    // The node writes its own record too: its status byte is read again right before the one
    // byte is written back, so that only the bit changes.
    const int64_t status_at = at + static_cast<int64_t>(board.node_status_offset);
    const std::string status = file->ReadAt(status_at, 1);
    if (status.size() != 1) break;
    const auto byte = static_cast<uint8_t>(status[0]);
    if (tell && (byte & kNodeUpdateBit) == 0) {
      const char updated = static_cast<char>(byte | kNodeUpdateBit);
      file->WriteAt(std::string_view(&updated, 1), status_at);
    }
    update->told.push_back(
        ToldNode{static_cast<int>(at / record_size) + 1, user,
                 ReadTextField(ByteData(node) + kNodeNameOffset, kNodeNameCapacity)});
  }
  file->Close();
}

}  // namespace quorax
