#include "data/board_layout.h"

namespace quorax {

namespace {

// Releases before 1996: the data path is the leading text of RENEGADE.DAT, of which at most 35
// characters are read, as the program always did.
constexpr BoardLayout kR1567Board{.release = Release::kR1567,
                                  .option = "r1567",
                                  .description = "Renegade releases before 1996",
                                  .general_size = kEarlyGeneralSize,
                                  .data_path_offset = 0,
                                  .data_path_capacity = 35,
                                  .node_folder = NodeFileFolder::kNone,
                                  .mult_path_offset = 0,
                                  .node_record_size = 0,
                                  .node_status_offset = 0,
                                  .users = kR1567Users};

// The data path starts at offset 0 as in the early releases, but up to 40 characters of it are
// read. This is the one layout that finds its node file through the MultPath text. With 198-byte
// node records, node 3 starts at 2 * 198 = 396 and its status byte lies at 396 + 98 = 494.
constexpr BoardLayout kY2kBoard{.release = Release::kY2k,
                                .option = "y2k",
                                .description = "Renegade Y2K alpha",
                                .general_size = kY2kGeneralSize,
                                .data_path_offset = 0,
                                .data_path_capacity = 40,
                                .node_folder = NodeFileFolder::kMultPath,
                                .mult_path_offset = 5910,
                                .node_record_size = 198,
                                .node_status_offset = 98,
                                .users = kY2kUsers};

// Offset 0 holds the password-reminder question; the data path lies at 275.
constexpr BoardLayout kR562Board{.release = Release::kR562,
                                 .option = "r562",
                                 .description = "Renegade 1.18a to 1.35",
                                 .general_size = kR562GeneralSizes.front(),
                                 .data_path_offset = 275,
                                 .data_path_capacity = 40,
                                 .node_folder = NodeFileFolder::kDataFolder,
                                 .mult_path_offset = 0,
                                 .node_record_size = 228,
                                 .node_status_offset = 128,
                                 .users = kR562Users};

}  // namespace

const BoardLayout& BoardLayoutOf(Release release) {
  // There is no default label, so a compiler can warn when a release is added without a case. The
  // early release leaves the switch and shares the final return with any value that is no
  // enumerator.
  switch (release) {
    case Release::kY2k:
      return kY2kBoard;
    case Release::kR562:
      return kR562Board;
    case Release::kR1567:
      break;
  }
  return kR1567Board;
}

const UserLayout& UserLayoutOf(Release release) { return BoardLayoutOf(release).users; }

std::vector<std::pair<std::string_view, Release>> LayoutOptionWords() {
  std::vector<std::pair<std::string_view, Release>> words;
  for (Release release : kReleases) words.emplace_back(BoardLayoutOf(release).option, release);
  return words;
}

std::optional<Release> ReleaseOfOption(std::string_view option) {
  for (const auto& [word, release] : LayoutOptionWords()) {
    if (word == option) return release;
  }
  return std::nullopt;
}

}  // namespace quorax
