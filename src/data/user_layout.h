// Where the fields of a Renegade user record (USERS.DAT) lie in each release of Renegade: one
// table per release, read by the accessors of UserRecord.
#ifndef QUORAX_DATA_USER_LAYOUT_H_
#define QUORAX_DATA_USER_LAYOUT_H_

#include <array>
#include <cstddef>

namespace quorax {

// The releases whose files QUORAX reads. kR1567: releases before the user-file change of
// 04-05-96 (the layout QUORAX was first written for); kY2k: the Y2K alphas and their Win32 port;
// kR562: Renegade 1.18a to 1.35.
enum class Release { kR1567, kY2k, kR562 };

// Every release, oldest first.
inline constexpr std::array<Release, 3> kReleases = {Release::kR1567, Release::kY2k,
                                                     Release::kR562};

// Byte offsets of the fields a ranking run touches, and the widths of those that differ between
// releases. Texts are a length byte and their characters (Name 36, CityState 30, the sysop
// strings and the note 35 characters).
struct UserLayout {
  Release release;
  size_t record_size;
  size_t user_name;
  size_t city_state;
  std::array<size_t, 3> sysop_strings;  // UsrDefStr 1 to 3
  size_t note;                          // the SysOp note, which holds the points-bonus marker
  size_t status_flags;                  // 3 bytes: the restriction letters
  size_t state_flags;                   // 2 bytes: bit 1 is "deleted"
  size_t access_flags;                  // 4 bytes: the letters A to Z
  size_t upload_kb;                     // signed 32-bit
  size_t file_points;
  size_t file_points_width;  // 2 (signed 16-bit) or 4 (signed 32-bit); 0: the release has none
  size_t uploads;
  size_t downloads;
  size_t calls;
  size_t posts;
  size_t counter_width;  // of the four counts above: 2 (unsigned 16-bit) or 4 (signed 32-bit)
  size_t sl;
  size_t dsl;
  size_t credits;  // signed 32-bit
};

inline constexpr UserLayout kR1567Users{.release = Release::kR1567,
                                        .record_size = 1567,
                                        .user_name = 0,
                                        .city_state = 166,
                                        .sysop_strings = {208, 244, 280},
                                        .note = 316,
                                        .status_flags = 370,
                                        .state_flags = 373,
                                        .access_flags = 375,
                                        .upload_kb = 409,
                                        .file_points = 421,
                                        .file_points_width = 2,
                                        .uploads = 423,
                                        .downloads = 425,
                                        .calls = 427,
                                        .posts = 429,
                                        .counter_width = 2,
                                        .sl = 451,
                                        .dsl = 452,
                                        .credits = 1551};

inline constexpr UserLayout kY2kUsers{.release = Release::kY2k,
                                      .record_size = 512,
                                      .user_name = 0,
                                      .city_state = 105,
                                      .sysop_strings = {185, 221, 257},
                                      .note = 305,
                                      .status_flags = 359,
                                      .state_flags = 362,
                                      .access_flags = 364,
                                      .upload_kb = 399,
                                      .file_points = 0,
                                      .file_points_width = 0,
                                      .uploads = 431,
                                      .downloads = 433,
                                      .calls = 435,
                                      .posts = 437,
                                      .counter_width = 2,
                                      .sl = 464,
                                      .dsl = 465,
                                      .credits = 411};

inline constexpr UserLayout kR562Users{.release = Release::kR562,
                                       .record_size = 562,
                                       .user_name = 0,
                                       .city_state = 105,
                                       .sysop_strings = {222, 258, 294},
                                       .note = 330,
                                       .status_flags = 557,
                                       .state_flags = 560,
                                       .access_flags = 553,
                                       .upload_kb = 490,
                                       .file_points = 530,
                                       .file_points_width = 4,
                                       .uploads = 482,
                                       .downloads = 486,
                                       .calls = 498,
                                       .posts = 502,
                                       .counter_width = 4,
                                       .sl = 406,
                                       .dsl = 407,
                                       .credits = 470};

// The largest record of any release.
inline constexpr size_t kLargestUserRecord = 1567;

// The user layout of a release.
const UserLayout& UserLayoutOf(Release release);

}  // namespace quorax

#endif  // QUORAX_DATA_USER_LAYOUT_H_
