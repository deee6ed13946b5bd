// A Renegade user record (USERS.DAT): 1567 bytes, with accessors for the fields QUORAX touches.
#ifndef QUORAX_DATA_USER_RECORD_H_
#define QUORAX_DATA_USER_RECORD_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/endian.h"
#include "data/flag_sets.h"
#include "data/text_field.h"

namespace quorax {

// Every byte the program does not own is carried through untouched.
class UserRecord {
 public:
  static constexpr size_t kSize = 1567;

  static constexpr size_t kUserNameOffset = 0;  // text[36]
  static constexpr size_t kUserNameCapacity = 36;
  static constexpr size_t kCityStateOffset = 166;  // text[30]
  static constexpr size_t kCityStateCapacity = 30;
  // Sysop-defined text n (from 1) lies at 172 + 36 n, text[35].
  static constexpr size_t kSysopStringBase = 172;
  static constexpr size_t kSysopStringCapacity = 35;
  static constexpr size_t kBonusTextOffset = 316;
  static constexpr size_t kStatusFlagsOffset = 370;
  static constexpr size_t kStateFlagsOffset = 373;
  static constexpr size_t kAccessFlagsOffset = 375;
  static constexpr size_t kUploadKbOffset = 409;
  static constexpr size_t kFilePointsOffset = 421;
  static constexpr size_t kUploadsOffset = 423;
  static constexpr size_t kDownloadsOffset = 425;
  static constexpr size_t kCallsOffset = 427;
  static constexpr size_t kPostsOffset = 429;
  static constexpr size_t kSlOffset = 451;
  static constexpr size_t kDslOffset = 452;
  static constexpr size_t kCreditsOffset = 1551;

  UserRecord() = default;
  explicit UserRecord(const uint8_t* bytes) {
    for (size_t i = 0; i < kSize; ++i) bytes_[i] = bytes[i];
  }

  std::array<uint8_t, kSize>& bytes() { return bytes_; }
  const std::array<uint8_t, kSize>& bytes() const { return bytes_; }

  std::string UserName() const { return ReadTextField(At(kUserNameOffset), kUserNameCapacity); }
  void SetUserName(std::string_view name) {
    StoreTextField(At(kUserNameOffset), kUserNameCapacity, name);
  }
  std::string CityState() const { return ReadTextField(At(kCityStateOffset), kCityStateCapacity); }
  void SetCityState(std::string_view text) {
    StoreTextField(At(kCityStateOffset), kCityStateCapacity, text);
  }
  // Sysop-defined texts 1 to 3.
  std::string SysopString(int n) const {
    return ReadTextField(At(SysopStringOffset(n)), kSysopStringCapacity);
  }
  void SetSysopString(int n, std::string_view text) {
    StoreTextField(At(SysopStringOffset(n)), kSysopStringCapacity, text);
  }
  static size_t SysopStringOffset(int n) { return kSysopStringBase + 36 * static_cast<size_t>(n); }
  // Character position k of the bonus text: the byte at offset 316 + k (the length byte is 0).
  uint8_t BonusTextByte(int k) const { return bytes_[kBonusTextOffset + static_cast<size_t>(k)]; }

  StatusFlagSet StatusFlags() const { return StatusFlagSet::FromBytes(At(kStatusFlagsOffset)); }
  void SetStatusFlags(const StatusFlagSet& flags) { flags.EncodeTo(At(kStatusFlagsOffset)); }
  uint16_t StateFlags() const { return LoadU16(At(kStateFlagsOffset)); }
  AccessFlagSet AccessFlags() const { return AccessFlagSet::FromBytes(At(kAccessFlagsOffset)); }
  void SetAccessFlags(const AccessFlagSet& flags) { flags.EncodeTo(At(kAccessFlagsOffset)); }

  int32_t UploadKb() const { return LoadI32(At(kUploadKbOffset)); }
  int16_t FilePoints() const { return LoadI16(At(kFilePointsOffset)); }
  void SetFilePoints(int16_t value) { StoreI16(At(kFilePointsOffset), value); }
  uint16_t Uploads() const { return LoadU16(At(kUploadsOffset)); }
  uint16_t Downloads() const { return LoadU16(At(kDownloadsOffset)); }
  uint16_t Calls() const { return LoadU16(At(kCallsOffset)); }
  uint16_t Posts() const { return LoadU16(At(kPostsOffset)); }
  uint8_t Sl() const { return bytes_[kSlOffset]; }
  void SetSl(uint8_t value) { bytes_[kSlOffset] = value; }
  uint8_t Dsl() const { return bytes_[kDslOffset]; }
  void SetDsl(uint8_t value) { bytes_[kDslOffset] = value; }
  int32_t Credits() const { return LoadI32(At(kCreditsOffset)); }
  void SetCredits(int32_t value) { StoreI32(At(kCreditsOffset), value); }

  // Setters for the fields the program only reads, for tools and tests that make user files.
  void SetStateFlags(uint16_t value) { StoreU16(At(kStateFlagsOffset), value); }
  void SetUploadKb(int32_t value) { StoreI32(At(kUploadKbOffset), value); }
  void SetUploads(uint16_t value) { StoreU16(At(kUploadsOffset), value); }
  void SetDownloads(uint16_t value) { StoreU16(At(kDownloadsOffset), value); }
  void SetCalls(uint16_t value) { StoreU16(At(kCallsOffset), value); }
  void SetPosts(uint16_t value) { StoreU16(At(kPostsOffset), value); }

 private:
  uint8_t* At(size_t offset) { return bytes_.data() + offset; }
  const uint8_t* At(size_t offset) const { return bytes_.data() + offset; }

  std::array<uint8_t, kSize> bytes_{};
};

}  // namespace quorax

#endif  // QUORAX_DATA_USER_RECORD_H_
