// QUORAX.AWD: the one 11-byte contest record.
#ifndef QUORAX_DATA_AWARD_RECORD_H_
#define QUORAX_DATA_AWARD_RECORD_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quorax {

struct AwardRecord {
  static constexpr size_t kSize = 11;

  uint8_t credits_per_post = 0;   // 0
  uint8_t credits_per_point = 0;  // 1
  int8_t days_left = 0;           // 2
  int8_t contest_days = 0;        // 3
  int16_t first_prize = 0;        // 4
  int16_t second_prize = 0;       // 6
  int16_t third_prize = 0;        // 8
  // Boolean byte (10): 0 is false, anything else true; kept as stored so that a record read and
  // written again is unchanged. The program writes 1 for true.
  uint8_t auto_restart = 0;

  bool AutoRestart() const { return auto_restart != 0; }
  void SetAutoRestart(bool on) { auto_restart = on ? 1 : 0; }

  static AwardRecord Defaults();
  static AwardRecord Decode(std::span<const uint8_t, kSize> record);
  std::array<uint8_t, kSize> Encode() const;

  friend bool operator==(const AwardRecord&, const AwardRecord&) = default;
};

}  // namespace quorax

#endif  // QUORAX_DATA_AWARD_RECORD_H_
