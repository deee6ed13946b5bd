/*
 * Converts a tracking record between its 43 bytes in the file and its fields; both directions use
 * the same offsets, so a change to one applies to reading and writing alike.
 */
#include "ranking/track_record.h"

#include "data/endian.h"

namespace quorax {

namespace {

constexpr size_t kUserNameOffset = 0;
constexpr size_t kLastPostsOffset = 37;
constexpr size_t kStartPointsOffset = 39;
constexpr size_t kLastPeriodPointsOffset = 41;

// The last number takes bytes 41 and 42, which must end the record exactly.
static_assert(kLastPeriodPointsOffset + 2 == TrackRecord::kSize);

}  // namespace

TrackRecord TrackRecord::Decode(std::span<const uint8_t, kSize> record) {
  const uint8_t* bytes = record.data();
  TrackRecord track;
  track.user_name.DecodeFrom(bytes + kUserNameOffset);
  track.last_posts = LoadI16(bytes + kLastPostsOffset);
  track.start_points = LoadI16(bytes + kStartPointsOffset);
  track.last_period_points = LoadI16(bytes + kLastPeriodPointsOffset);
  return track;
}

std::array<uint8_t, TrackRecord::kSize> TrackRecord::Encode() const {
  // Starts zeroed, so a byte that no field writes is stored as 0.
  std::array<uint8_t, kSize> bytes{};
  user_name.EncodeTo(bytes.data() + kUserNameOffset);
  StoreI16(bytes.data() + kLastPostsOffset, last_posts);
  StoreI16(bytes.data() + kStartPointsOffset, start_points);
  StoreI16(bytes.data() + kLastPeriodPointsOffset, last_period_points);
  return bytes;
}

}  // namespace quorax
