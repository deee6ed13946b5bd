/*
 * Composes the program titles and supplies the fixed texts of the two editions. BannerTitle
 * extends BulletinTitle, so a change to the shorter title shows in both. Each edition is a local
 * static, made on the first call and shared by every caller after it.
 */
#include "data/edition.h"

namespace quorax {

std::string Edition::BulletinTitle() const {
  return "QUORAX Version " + std::string(version) + " User Ranking Utility";
}

std::string Edition::BannerTitle() const { return BulletinTitle() + " for Renegade"; }

const Edition& CreditsEdition() {
  // The values go by position and must follow the member order of Edition. Two labels swapped
  // would still compile, as they have the same type.
  static const Edition edition{"2.2",
                               Currency::kCredits,
                               "A. Renegade Credits Awarded Per Post: ",
                               "   Renegade Credits Awarded Per QUORAX Point: ",
                               "   Renegade Credits for First Place: ",
                               "   Renegade Credits for Second Place: ",
                               "   Renegade Credits for Third Place: "};
  return edition;
}

const Edition& FilePointsEdition() {
  static const Edition edition{"2.0",
                               Currency::kFilePoints,
                               "A. File Points Awarded Per Post: ",
                               "   File Points Awarded Per QUORAX Point: ",
                               "   File Points for First Place: ",
                               "   File Points for Second Place: ",
                               "   File Points for Third Place: "};
  return edition;
}

}  // namespace quorax
