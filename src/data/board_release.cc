/*
 * Works out a board's release from a file size, and tests whether record bytes and other sizes
 * agree with a release. The functions open no file and keep no state; the caller supplies sizes
 * and bytes and reads any mismatch from the return value.
 */
#include "data/board_release.h"

#include <array>
#include <string>

#include "platform/cp437.h"

namespace quorax {

std::optional<Release> ReleaseOfGeneralSize(int64_t size) {
  if (size == kY2kGeneralSize) return Release::kY2k;
  for (int64_t known : kR562GeneralSizes) {
    if (size == known) return Release::kR562;
  }
  // Must follow the loop, since the four known sizes also lie above this limit: 11392 has already
  // returned, while 11400 ends here as unknown.
  if (size >= kFirstLaterGeneralSize) return std::nullopt;
  return Release::kR1567;
}

bool IsPlausiblePath(const uint8_t* field, size_t capacity) {
  const size_t length = field[0];
  // Checked before the loop, so that a length byte of 200 cannot lead it past a 40-character
  // field.
  if (length == 0 || length > capacity) return false;
  for (size_t i = 1; i <= length; ++i) {
    if (IsControlByte(field[i])) return false;
  }
  return true;
}

std::string FirstUserProblem(const uint8_t* record, const UserLayout& layout) {
  struct Text {
    const char* name;
    size_t offset;
    size_t capacity;
  };
  const std::array<Text, 6> texts = {{{"Name", layout.user_name, 36},
                                      {"CityState", layout.city_state, 30},
                                      {"UsrDefStr 1", layout.sysop_strings[0], 35},
                                      {"UsrDefStr 2", layout.sysop_strings[1], 35},
                                      {"UsrDefStr 3", layout.sysop_strings[2], 35},
                                      {"Note", layout.note, 35}}};
  for (const Text& text : texts) {
    const int length = record[text.offset];
    // A length equal to the capacity is valid: a Name of 36 passes, 37 is reported.
    if (length > static_cast<int>(text.capacity)) {
      return std::string(text.name) + " (offset " + std::to_string(text.offset) +
             ") has a length byte of " + std::to_string(length) + ", more than its " +
             std::to_string(text.capacity) + " characters";
    }
  }
  return "";
}

bool FitsAnotherLayout(int64_t size, Release release) {
  for (Release other : kReleases) {
    const auto record = static_cast<int64_t>(UserLayoutOf(other).record_size);
    // A size of 0 leaves no remainder for any record size, so an empty file counts as fitting
    // another layout.
    if (other != release && size % record == 0) return true;
  }
  return false;
}

std::string_view SupportedReleases() {
  return "releases before 1996 (9471 bytes), the Y2K alphas (9473) and 1.18a to 1.35 (11392 to "
         "11473)";
}

}  // namespace quorax
