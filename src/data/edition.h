// The two editions of the ranking program, one code base: what differs is chosen from here.
#ifndef QUORAX_DATA_EDITION_H_
#define QUORAX_DATA_EDITION_H_

#include <string>
#include <string_view>

namespace quorax {

// The line under the title of every banner.
inline constexpr std::string_view kCreditLine =
    "Native Linux release for the sysops of Renegade boards";

// Which user-record field holds the award currency (the other holds the period points).
enum class Currency { kCredits, kFilePoints };

struct Edition {
  std::string_view version;  // "2.2" or "2.0"
  Currency currency;
  // Labels of the award configuration screen that name the currency (rows 2, 3, 9, 10 and 11);
  // each entry starts right after its label.
  std::string_view per_post_label;
  std::string_view per_point_label;
  std::string_view first_place_label;
  std::string_view second_place_label;
  std::string_view third_place_label;

  // "QUORAX Version 2.2 User Ranking Utility for Renegade"
  std::string BannerTitle() const;
  // "QUORAX Version 2.2 User Ranking Utility" (the bulletin's title)
  std::string BulletinTitle() const;
};

// `quorax`: pays Renegade credits; titles "Version 2.2".
const Edition& CreditsEdition();
// `quorax-fp`: pays file points; titles "Version 2.0".
const Edition& FilePointsEdition();

}  // namespace quorax

#endif  // QUORAX_DATA_EDITION_H_
