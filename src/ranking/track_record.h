// QUORAX.USR and QUORAX.BK: one 43-byte tracking record per user position, kept between runs.
#ifndef QUORAX_RANKING_TRACK_RECORD_H_
#define QUORAX_RANKING_TRACK_RECORD_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "data/text_field.h"

namespace quorax {

// Record k of a tracking file follows record k of the user file (record 0 has none). A
// value-initialised record is all zero: the track buffer before any record was read.
struct TrackRecord {
  static constexpr size_t kSize = 43;

  FixedText<36> user_name;         // 0: the user this record followed when it was written
  int16_t last_posts = 0;          // 37: that user's posts at that run
  int16_t start_points = 0;        // 39: that user's points when the contest period began
  int16_t last_period_points = 0;  // 41: that user's period points at that run

  static TrackRecord Decode(std::span<const uint8_t, kSize> record);
  std::array<uint8_t, kSize> Encode() const;

  friend bool operator==(const TrackRecord&, const TrackRecord&) = default;
};

}  // namespace quorax

#endif  // QUORAX_RANKING_TRACK_RECORD_H_
