/*
 * Translates the settings record between its 141 stored bytes and a ConfigRecord, and supplies the
 * values of a new file. Decode and Encode use the same offsets and must name the same fields, or a
 * record read and written again would change. Values are not judged in either direction. The
 * offsets are fixed by the file format, so a field cannot be moved without making existing files
 * unreadable.
 */
#include "data/config_record.h"

#include "data/endian.h"
#include "data/settings_files.h"

namespace quorax {

namespace {

// Field offsets in QUORAX.CFG.
constexpr size_t kRankFileNameOffset = 0;
// A text takes one byte more than its characters: the 13-character file name fills 0 to 13, and
// the 35-character path fills 14 to 49.
constexpr size_t kRenegadePathOffset = 14;
constexpr size_t kPointsPerPostOffset = 50;
constexpr size_t kPointsPerUploadOffset = 56;
constexpr size_t kKbPerPointOffset = 62;
constexpr size_t kPointsPerCallOffset = 68;
constexpr size_t kCallPostMultiplierOffset = 74;
constexpr size_t kXferRatioMultiplierOffset = 80;
// Six reals of six bytes each precede this one: 50 + 6 * 6 = 86.
constexpr size_t kExcludeSlAboveOffset = 86;
constexpr size_t kExcludeDslAboveOffset = 87;
constexpr size_t kExcludeAccessFlagsOffset = 88;
// The access flags take four bytes, 88 to 91, and the status flags three, 92 to 94.
constexpr size_t kExcludeStatusFlagsOffset = 92;
constexpr size_t kSysopStringNumberOffset = 95;
constexpr size_t kTopUserCountOffset = 97;
constexpr size_t kBulletinNameOffset = 99;
constexpr size_t kRankCountOffset = 135;
// The colours start here, just past the end of a release-1.0 record.
constexpr size_t kRankColorOffset = 136;
constexpr size_t kBorderColorOffset = 137;
constexpr size_t kUserColorOffset = 138;
constexpr size_t kRankNameColorOffset = 139;
constexpr size_t kPointsColorOffset = 140;

static_assert(kPointsColorOffset + 1 == ConfigRecord::kSize);
// Keeps the five colours outside the release-1.0 part. The converter relies on this when it
// appends them to a 136-byte record.
static_assert(kRankCountOffset + 1 == ConfigRecord::kRelease10Size);

// The defaults are exact in a Real48.
Real48 ExactReal(double value) { return *Real48::FromDouble(value); }

}  // namespace

// The points per call, both multipliers and both exclusion flag sets are not set here and keep the
// values of a newly made record.
ConfigRecord ConfigRecord::Defaults() {
  ConfigRecord config;
  config.rank_file_name.Set(kDefaultRankFileName);
  config.renegade_path.Set("C:\\RENEGADE\\");
  // ExactReal uses the result of the conversion without testing it, so a new default must be a
  // number that Real48 can hold.
  config.points_per_post = ExactReal(1.0);
  config.points_per_upload = ExactReal(1.0);
  config.kb_per_point = ExactReal(500.0);
  config.exclude_sl_above = 250;
  config.exclude_dsl_above = 250;
  config.sysop_string_number = 3;
  config.top_user_count = 10;
  // These 28 characters fit the field's 35; a longer default has to be measured against that
  // limit.
  config.bulletin_name.Set("C:\\RENEGADE\\MISC\\QUORAXS.ANS");
  config.rank_count = 1;
  // The converter appends these five values to an old record, so changing one also changes what
  // converted files get.
  config.rank_color = 14;
  config.border_color = 10;
  config.user_color = 13;
  config.rank_name_color = 11;
  config.points_color = 15;
  return config;
}

// The span's length is part of its type, so every offset below lies inside the record without a
// test at run time. A 136-byte release-1.0 record has to be extended before it can come here.
ConfigRecord ConfigRecord::Decode(std::span<const uint8_t, kSize> record) {
  const uint8_t* bytes = record.data();
  ConfigRecord config;
  config.rank_file_name.DecodeFrom(bytes + kRankFileNameOffset);
  config.renegade_path.DecodeFrom(bytes + kRenegadePathOffset);
  config.points_per_post = Real48::FromBytes(bytes + kPointsPerPostOffset);
  config.points_per_upload = Real48::FromBytes(bytes + kPointsPerUploadOffset);
  config.kb_per_point = Real48::FromBytes(bytes + kKbPerPointOffset);
  config.points_per_call = Real48::FromBytes(bytes + kPointsPerCallOffset);
  config.call_post_multiplier = Real48::FromBytes(bytes + kCallPostMultiplierOffset);
  config.xfer_ratio_multiplier = Real48::FromBytes(bytes + kXferRatioMultiplierOffset);
  config.exclude_sl_above = bytes[kExcludeSlAboveOffset];
  config.exclude_dsl_above = bytes[kExcludeDslAboveOffset];
  config.exclude_access_flags = AccessFlagSet::FromBytes(bytes + kExcludeAccessFlagsOffset);
  config.exclude_status_flags = StatusFlagSet::FromBytes(bytes + kExcludeStatusFlagsOffset);
  // Two-byte numbers are signed and stored low byte first: 10 and 0 read as 10, while 255 and 255
  // read as -1.
  config.sysop_string_number = LoadI16(bytes + kSysopStringNumberOffset);
  config.top_user_count = LoadI16(bytes + kTopUserCountOffset);
  config.bulletin_name.DecodeFrom(bytes + kBulletinNameOffset);
  config.rank_count = bytes[kRankCountOffset];
  config.rank_color = bytes[kRankColorOffset];
  config.border_color = bytes[kBorderColorOffset];
  config.user_color = bytes[kUserColorOffset];
  config.rank_name_color = bytes[kRankNameColorOffset];
  config.points_color = bytes[kPointsColorOffset];
  return config;
}

std::array<uint8_t, ConfigRecord::kSize> ConfigRecord::Encode() const {
  // The buffer starts as zeros, so a byte that no field writes would have a fixed value.
  std::array<uint8_t, kSize> bytes{};
  uint8_t* p = bytes.data();
  rank_file_name.EncodeTo(p + kRankFileNameOffset);
  renegade_path.EncodeTo(p + kRenegadePathOffset);
  points_per_post.EncodeTo(p + kPointsPerPostOffset);
  points_per_upload.EncodeTo(p + kPointsPerUploadOffset);
  kb_per_point.EncodeTo(p + kKbPerPointOffset);
  points_per_call.EncodeTo(p + kPointsPerCallOffset);
  call_post_multiplier.EncodeTo(p + kCallPostMultiplierOffset);
  xfer_ratio_multiplier.EncodeTo(p + kXferRatioMultiplierOffset);
  p[kExcludeSlAboveOffset] = exclude_sl_above;
  p[kExcludeDslAboveOffset] = exclude_dsl_above;
  exclude_access_flags.EncodeTo(p + kExcludeAccessFlagsOffset);
  exclude_status_flags.EncodeTo(p + kExcludeStatusFlagsOffset);
  // Goes through StoreI16 because the offset is odd and the file's byte order is fixed; writing
  // byte by byte depends on neither the machine's alignment nor its order.
  StoreI16(p + kSysopStringNumberOffset, sysop_string_number);
  StoreI16(p + kTopUserCountOffset, top_user_count);
  bulletin_name.EncodeTo(p + kBulletinNameOffset);
  p[kRankCountOffset] = rank_count;
  p[kRankColorOffset] = rank_color;
  p[kBorderColorOffset] = border_color;
  p[kUserColorOffset] = user_color;
  p[kRankNameColorOffset] = rank_name_color;
  p[kPointsColorOffset] = points_color;
  return bytes;
}

}  // namespace quorax
