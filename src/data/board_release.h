// Finding out from a board's own files which release of Renegade wrote them: the size of
// RENEGADE.DAT, the data path where that release keeps it, and the first user of USERS.DAT.
#ifndef QUORAX_DATA_BOARD_RELEASE_H_
#define QUORAX_DATA_BOARD_RELEASE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/board_layout.h"
#include "data/user_layout.h"

namespace quorax {

// From 11323 bytes on RENEGADE.DAT is one of a later release (kR562GeneralSizes; all other sizes
// there are unknown).
inline constexpr int64_t kFirstLaterGeneralSize = 11323;
inline constexpr int64_t kLargestKnownGeneralSize = kR562GeneralSizes.back();

// The release that a RENEGADE.DAT of `size` bytes (9471 or more) was written by: 9473 the Y2K
// alphas; 11392, 11422, 11471 and 11473 Renegade 1.18a to 1.35; every other size from 11323 on
// nullopt (development states of a fork, v1.10, releases not known); any other size the releases
// before 1996, which read the first 9471 bytes.
std::optional<Release> ReleaseOfGeneralSize(int64_t size);

// Whether the text field at `field` (its length byte first) reads as a folder name of up to
// `capacity` characters: 1 to `capacity` characters, none of them a control byte.
bool IsPlausiblePath(const uint8_t* field, size_t capacity);

// What makes `record` (the bytes of a record of `layout`) no user of that layout: the first of the
// Name, CityState, the three sysop strings and the note whose length byte exceeds its field; ""
// when none does.
std::string FirstUserProblem(const uint8_t* record, const UserLayout& layout);

// Whether `size` bytes are also a whole number of the records of a layout other than `release`'s,
// so that the size alone does not tell the layouts apart.
bool FitsAnotherLayout(int64_t size, Release release);

// "releases before 1996 (9471 bytes), the Y2K alphas (9473) and 1.18a to 1.35 (11392 to 11473)"
std::string_view SupportedReleases();

}  // namespace quorax

#endif  // QUORAX_DATA_BOARD_RELEASE_H_
