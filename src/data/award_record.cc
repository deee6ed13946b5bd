/*
 * Translates the contest record between its 11 stored bytes and an AwardRecord, with one set of
 * offsets for both directions. Decode and Encode must stay mirror images, field for field, so that
 * a record read and written again keeps its bytes. Neither checks a value: whatever a byte holds
 * is passed on.
 */
#include "data/award_record.h"

#include "data/endian.h"

namespace quorax {

namespace {

// Field offsets in QUORAX.AWD.
constexpr size_t kCreditsPerPostOffset = 0;
constexpr size_t kCreditsPerPointOffset = 1;
constexpr size_t kDaysLeftOffset = 2;
constexpr size_t kContestDaysOffset = 3;
constexpr size_t kFirstPrizeOffset = 4;
constexpr size_t kSecondPrizeOffset = 6;
constexpr size_t kThirdPrizeOffset = 8;
constexpr size_t kAutoRestartOffset = 10;

// The last field takes one byte, so 10 + 1 must equal the record size; changing either alone stops
// the build.
static_assert(kAutoRestartOffset + 1 == AwardRecord::kSize);

// No contest set up: DaysLeft stays at 127 until one is.
constexpr int8_t kNoContestDaysLeft = 127;

}  // namespace

// Fields not set here keep their zero initialisers, so a new record awards nothing.
AwardRecord AwardRecord::Defaults() {
  AwardRecord award;
  award.days_left = kNoContestDaysLeft;
  award.SetAutoRestart(true);
  return award;
}

AwardRecord AwardRecord::Decode(std::span<const uint8_t, kSize> record) {
  const uint8_t* bytes = record.data();
  AwardRecord award;
  award.credits_per_post = bytes[kCreditsPerPostOffset];
  award.credits_per_point = bytes[kCreditsPerPointOffset];
  // The day counts are signed bytes: a stored 255 becomes -1.
  award.days_left = static_cast<int8_t>(bytes[kDaysLeftOffset]);
  award.contest_days = static_cast<int8_t>(bytes[kContestDaysOffset]);
  award.first_prize = LoadI16(bytes + kFirstPrizeOffset);
  award.second_prize = LoadI16(bytes + kSecondPrizeOffset);
  award.third_prize = LoadI16(bytes + kThirdPrizeOffset);
  award.auto_restart = bytes[kAutoRestartOffset];
  return award;
}

std::array<uint8_t, AwardRecord::kSize> AwardRecord::Encode() const {
  std::array<uint8_t, kSize> bytes{};
  uint8_t* p = bytes.data();
  p[kCreditsPerPostOffset] = credits_per_post;
  p[kCreditsPerPointOffset] = credits_per_point;
  p[kDaysLeftOffset] = static_cast<uint8_t>(days_left);
  p[kContestDaysOffset] = static_cast<uint8_t>(contest_days);
  // Prizes take two bytes, low byte first: 300 is stored as 44 at offset 4 and 1 at offset 5.
  StoreI16(p + kFirstPrizeOffset, first_prize);
  StoreI16(p + kSecondPrizeOffset, second_prize);
  StoreI16(p + kThirdPrizeOffset, third_prize);
  p[kAutoRestartOffset] = auto_restart;
  return bytes;
}

}  // namespace quorax
