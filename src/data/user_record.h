// A Renegade user record (USERS.DAT), with accessors for the fields QUORAX touches. The fields lie
// where the record's layout (one table per Renegade release) puts them; a record made without a
// layout has the layout of releases before 1996 (1567 bytes).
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
#include "data/user_layout.h"

namespace quorax {

// Every byte the program does not own is carried through untouched.
class UserRecord {
 public:
  // The size of a record of releases before 1996, the layout of a record made without one. Where
  // a field lies is the layout's (layout().note, ...).
  static constexpr size_t kSize = kR1567Users.record_size;

  // The capacities of the texts, the same in every layout.
  static constexpr size_t kUserNameCapacity = 36;
  static constexpr size_t kCityStateCapacity = 30;
  static constexpr size_t kSysopStringCapacity = 35;
  static constexpr size_t kNoteCapacity = 35;

  UserRecord() = default;
  explicit UserRecord(const uint8_t* bytes) : UserRecord(kR1567Users, bytes) {}
  explicit UserRecord(const UserLayout& layout) : layout_(&layout) {}
  // A record of `layout` from its layout.record_size bytes.
  UserRecord(const UserLayout& layout, const uint8_t* bytes) : layout_(&layout) {
    for (size_t i = 0; i < layout.record_size; ++i) bytes_[i] = bytes[i];
  }

  const UserLayout& layout() const { return *layout_; }
  // The record's bytes are the first size() bytes of bytes(); those after them stay zero.
  size_t size() const { return layout_->record_size; }
  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }
  std::array<uint8_t, kLargestUserRecord>& bytes() { return bytes_; }
  const std::array<uint8_t, kLargestUserRecord>& bytes() const { return bytes_; }

  std::string UserName() const { return ReadTextField(At(layout_->user_name), kUserNameCapacity); }
  // The same, as a view of the record's bytes, valid while the name is unchanged.
  std::string_view UserNameView() const {
    return TextFieldView(At(layout_->user_name), kUserNameCapacity);
  }
  void SetUserName(std::string_view name) {
    StoreTextField(At(layout_->user_name), kUserNameCapacity, name);
  }
  std::string CityState() const {
    return ReadTextField(At(layout_->city_state), kCityStateCapacity);
  }
  void SetCityState(std::string_view text) {
    StoreTextField(At(layout_->city_state), kCityStateCapacity, text);
  }
  // Sysop-defined texts 1 to 3.
  std::string SysopString(int n) const {
    return ReadTextField(At(SysopStringAt(n)), kSysopStringCapacity);
  }
  void SetSysopString(int n, std::string_view text) {
    StoreTextField(At(SysopStringAt(n)), kSysopStringCapacity, text);
  }
  // Character position k of the SysOp note, where the bonus marker is read (the length byte is
  // position 0).
  uint8_t BonusTextByte(int k) const { return bytes_[layout_->note + static_cast<size_t>(k)]; }
  // The note's field (its length byte first).
  uint8_t* NoteField() { return At(layout_->note); }

  StatusFlagSet StatusFlags() const { return StatusFlagSet::FromBytes(At(layout_->status_flags)); }
  void SetStatusFlags(const StatusFlagSet& flags) { flags.EncodeTo(At(layout_->status_flags)); }
  uint16_t StateFlags() const { return LoadU16(At(layout_->state_flags)); }
  AccessFlagSet AccessFlags() const { return AccessFlagSet::FromBytes(At(layout_->access_flags)); }
  void SetAccessFlags(const AccessFlagSet& flags) { flags.EncodeTo(At(layout_->access_flags)); }

  int32_t UploadKb() const { return LoadI32(At(layout_->upload_kb)); }
  // The file points, sign-extended from their width; 0 in a layout without them.
  bool HasFilePoints() const { return layout_->file_points_width != 0; }
  int32_t FilePoints() const {
    return ReadSigned(layout_->file_points, layout_->file_points_width);
  }
  // Stores the low bits of `value` that the field holds; nothing in a layout without it.
  void SetFilePoints(int32_t value) {
    WriteWidth(layout_->file_points, layout_->file_points_width, value);
  }
  // The activity counts: unsigned 16-bit or signed 32-bit, as the layout stores them.
  int32_t Uploads() const { return ReadCounter(layout_->uploads); }
  int32_t Downloads() const { return ReadCounter(layout_->downloads); }
  int32_t Calls() const { return ReadCounter(layout_->calls); }
  int32_t Posts() const { return ReadCounter(layout_->posts); }
  uint8_t Sl() const { return bytes_[layout_->sl]; }
  void SetSl(uint8_t value) { bytes_[layout_->sl] = value; }
  uint8_t Dsl() const { return bytes_[layout_->dsl]; }
  void SetDsl(uint8_t value) { bytes_[layout_->dsl] = value; }
  int32_t Credits() const { return LoadI32(At(layout_->credits)); }
  void SetCredits(int32_t value) { StoreI32(At(layout_->credits), value); }

  // Setters for the fields the program only reads, for tools and tests that make user files. A
  // 16-bit count stores the low 16 bits.
  void SetStateFlags(uint16_t value) { StoreU16(At(layout_->state_flags), value); }
  void SetUploadKb(int32_t value) { StoreI32(At(layout_->upload_kb), value); }
  void SetUploads(int32_t value) { WriteWidth(layout_->uploads, layout_->counter_width, value); }
  void SetDownloads(int32_t value) {
    WriteWidth(layout_->downloads, layout_->counter_width, value);
  }
  void SetCalls(int32_t value) { WriteWidth(layout_->calls, layout_->counter_width, value); }
  void SetPosts(int32_t value) { WriteWidth(layout_->posts, layout_->counter_width, value); }

 private:
  uint8_t* At(size_t offset) { return bytes_.data() + offset; }
  const uint8_t* At(size_t offset) const { return bytes_.data() + offset; }
  // Sysop-defined text n (1 to 3; other numbers name the first).
  size_t SysopStringAt(int n) const {
    return layout_->sysop_strings[n >= 1 && n <= 3 ? static_cast<size_t>(n - 1) : 0];
  }
  int32_t ReadCounter(size_t offset) const {
    return layout_->counter_width == 2 ? LoadU16(At(offset)) : LoadI32(At(offset));
  }
  int32_t ReadSigned(size_t offset, size_t width) const {
    if (width == 2) return LoadI16(At(offset));
    if (width == 4) return LoadI32(At(offset));
    return 0;
  }
  void WriteWidth(size_t offset, size_t width, int32_t value) {
    if (width == 2) StoreU16(At(offset), static_cast<uint16_t>(value));
    if (width == 4) StoreI32(At(offset), value);
  }

  const UserLayout* layout_ = &kR1567Users;
  std::array<uint8_t, kLargestUserRecord> bytes_{};
};

}  // namespace quorax

#endif  // QUORAX_DATA_USER_RECORD_H_
