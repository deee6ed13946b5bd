/*
 * Decodes a tracking record from hand-built bytes, checks its fields and encodes it back to the
 * same bytes.
 */
#include "ranking/track_record.h"

#include <gtest/gtest.h>

#include <string>

#include "data/endian.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using ::quorax::testing::Hex;

TEST(TrackRecordTest, FieldsLieAtTheirOffsetsAndBytesComeBackUnchanged) {
  // Name "Bo" with leftovers after it, then LastPosts 300, StartPoints -2, LastPeriodPoints 7.
  std::string bytes =
      "\x02"
      "BoXYZ" +
      std::string(31, '\x11') + Hex("2C 01 FE FF 07 00");
  // One length byte, 5 name bytes, 31 filler bytes and three 16-bit numbers make 43. Numbers lie
  // low byte first: 2C 01 is 0x012C, or 300.
  ASSERT_EQ(bytes.size(), TrackRecord::kSize);
  TrackRecord track = TrackRecord::Decode(RecordView<TrackRecord::kSize>(bytes));
  EXPECT_EQ(track.user_name.str(), "Bo");
  EXPECT_EQ(track.last_posts, 300);
  EXPECT_EQ(track.start_points, -2);
  EXPECT_EQ(track.last_period_points, 7);
  auto encoded = track.Encode();
  // Comparing whole records also covers XYZ and the filler, which str() does not show.
  EXPECT_EQ(std::string(encoded.begin(), encoded.end()), bytes);

  auto zero = TrackRecord().Encode();
  EXPECT_EQ(std::string(zero.begin(), zero.end()), std::string(TrackRecord::kSize, '\0'));
}

}  // namespace
}  // namespace quorax
