// QUORAX.CFG: the one 141-byte settings record.
#ifndef QUORAX_DATA_CONFIG_RECORD_H_
#define QUORAX_DATA_CONFIG_RECORD_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "data/flag_sets.h"
#include "data/real48.h"
#include "data/text_field.h"

namespace quorax {

// Fields in file order; the record has no gaps. A value-initialised record is all zero (the
// state at program start); Defaults() gives the values of a new file.
struct ConfigRecord {
  static constexpr size_t kSize = 141;
  // Release 1.0 stored the first 136 bytes only, without the five colours.
  static constexpr size_t kRelease10Size = 136;

  FixedText<13> rank_file_name;        // 0
  FixedText<35> renegade_path;         // 14
  Real48 points_per_post;              // 50
  Real48 points_per_upload;            // 56
  Real48 kb_per_point;                 // 62
  Real48 points_per_call;              // 68
  Real48 call_post_multiplier;         // 74
  Real48 xfer_ratio_multiplier;        // 80
  uint8_t exclude_sl_above = 0;        // 86
  uint8_t exclude_dsl_above = 0;       // 87
  AccessFlagSet exclude_access_flags;  // 88
  StatusFlagSet exclude_status_flags;  // 92
  int16_t sysop_string_number = 0;     // 95
  int16_t top_user_count = 0;          // 97
  FixedText<35> bulletin_name;         // 99
  uint8_t rank_count = 0;              // 135
  uint8_t rank_color = 0;              // 136
  uint8_t border_color = 0;            // 137
  uint8_t user_color = 0;              // 138
  uint8_t rank_name_color = 0;         // 139
  uint8_t points_color = 0;            // 140

  static ConfigRecord Defaults();
  static ConfigRecord Decode(std::span<const uint8_t, kSize> record);
  std::array<uint8_t, kSize> Encode() const;

  friend bool operator==(const ConfigRecord&, const ConfigRecord&) = default;
};

}  // namespace quorax

#endif  // QUORAX_DATA_CONFIG_RECORD_H_
