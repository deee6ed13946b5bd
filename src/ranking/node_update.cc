#include "ranking/node_update.h"

#include <cstdint>
#include <memory>

#include "data/endian.h"

namespace quorax {

namespace {

// The caller on a node: the record number in USERS.DAT, 0 for nobody.
constexpr size_t kNodeUserOffset = 0;

// Reads up to `size` bytes at `offset`; fewer at the end of the file.
std::string ReadSome(WritableFile& file, const std::string& who, int64_t offset, size_t size) {
  std::string bytes(size, '\0');
  size_t got = 0;
  while (got < size) {
    int error = 0;
    int64_t n =
        file.ReadAt(bytes.data() + got, size - got, offset + static_cast<int64_t>(got), &error);
    if (n < 0) Files::FailRead(who, error);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

bool Changed(const std::vector<bool>& changed, uint16_t position) {
  return position != 0 && position < changed.size() && changed[position];
}

}  // namespace

int UpdateNodesOfChangedCallers(Files& files, const std::string& name, const BoardLayout& board,
                                const std::vector<bool>& changed) {
  if (board.node_record_size == 0) return 0;
  std::unique_ptr<WritableFile> file = files.OpenInPlace(name);
  if (!file) return 0;  // no multinode board
  const std::string who = files.DisplayName(name);
  const auto record_size = static_cast<int64_t>(board.node_record_size);
  int told = 0;
  for (int64_t at = 0;; at += record_size) {
    const std::string node = ReadSome(*file, who, at, board.node_record_size);
    if (node.size() < board.node_record_size) break;
    if (!Changed(changed, LoadU16(ByteData(node) + kNodeUserOffset))) continue;
    // The node writes its own record too: its status byte is read again right before the one
    // byte is written back, so that only the bit changes.
    const int64_t status_at = at + static_cast<int64_t>(board.node_status_offset);
    const std::string status = ReadSome(*file, who, status_at, 1);
    if (status.size() != 1) break;
    const auto byte = static_cast<uint8_t>(status[0]);
    if ((byte & kNodeUpdateBit) == 0) {
      const uint8_t updated = byte | kNodeUpdateBit;
      if (int error = file->WriteAt(&updated, 1, status_at)) Files::FailWrite(who, error);
    }
    ++told;
  }
  if (int error = file->Close()) Files::FailWrite(who, error);
  return told;
}

}  // namespace quorax
