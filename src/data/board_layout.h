// What differs between the boards of each Renegade release besides the user record: the size of
// RENEGADE.DAT and where its data folder lies, and where the node file MULTNODE.DAT lies.
#ifndef QUORAX_DATA_BOARD_LAYOUT_H_
#define QUORAX_DATA_BOARD_LAYOUT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "data/user_layout.h"

namespace quorax {

// The sizes of the one record of RENEGADE.DAT: releases before 1996, the Y2K alphas, and the
// four of 1.18a to 1.35, smallest first.
inline constexpr int64_t kEarlyGeneralSize = 9471;
inline constexpr int64_t kY2kGeneralSize = 9473;
inline constexpr std::array<int64_t, 4> kR562GeneralSizes = {11392, 11422, 11471, 11473};

// Where a release keeps MULTNODE.DAT, the file of its nodes and the callers on them.
enum class NodeFileFolder {
  kNone,        // not used by a ranking run
  kDataFolder,  // the data folder, beside USERS.DAT
  kMultPath,    // the folder of RENEGADE.DAT's MultPath
};

struct BoardLayout {
  Release release;
  std::string_view option;       // its value of --layout: "r1567", "y2k" or "r562"
  std::string_view description;  // "Renegade 1.18a to 1.35"
  // RENEGADE.DAT holds one record of this size; a file may be larger (a newer release pads it).
  size_t general_size;
  size_t data_path_offset;    // a text of up to 40 characters
  size_t data_path_capacity;  // the characters of it that are read
  NodeFileFolder node_folder;
  size_t mult_path_offset;    // the MultPath text, for kMultPath
  size_t node_record_size;    // one record per node, node n at record n - 1
  size_t node_status_offset;  // the node's status byte; bit 2 is NUpdate
  const UserLayout& users;
};

// The bit of a node's status that tells the node to read its caller's record again.
inline constexpr unsigned kNodeUpdateBit = 0x04;

const BoardLayout& BoardLayoutOf(Release release);
// The words of --layout, each with the release it names, oldest first.
std::vector<std::pair<std::string_view, Release>> LayoutOptionWords();
// The release that --layout=`option` names, or nullopt.
std::optional<Release> ReleaseOfOption(std::string_view option);

}  // namespace quorax

#endif  // QUORAX_DATA_BOARD_LAYOUT_H_
