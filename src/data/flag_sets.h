// The access flags (letters A to Z) and status flags (14 lettered places in 24 bits) of Renegade.
#ifndef QUORAX_DATA_FLAG_SETS_H_
#define QUORAX_DATA_FLAG_SETS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorax {

// Letter c is bit (c - 64) of the 32-bit little-endian value: A is bit 1, Z is bit 26. The six
// places without a letter are carried through set operations unchanged.
struct AccessFlagSet {
  static constexpr size_t kSize = 4;
  std::array<uint8_t, kSize> bytes{};

  static AccessFlagSet FromBytes(const uint8_t* p);
  void EncodeTo(uint8_t* p) const;
  // `letter` is 'A' to 'Z'; other characters are never in the set.
  bool Has(char letter) const;
  void Add(char letter);
  void Remove(char letter);
  bool IsEmpty() const;

  friend bool operator==(const AccessFlagSet&, const AccessFlagSet&) = default;
};

// The fourteen lettered status flags in the order of their letter table, and their bits.
inline constexpr std::string_view kStatusLetters = "LCVUA*PEKM1234";
inline constexpr std::array<int, 14> kStatusBits = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 20, 21, 22, 23};

// Flag n is bit n of the 24-bit little-endian value. Bits 10 to 19 carry no letter.
struct StatusFlagSet {
  static constexpr size_t kSize = 3;
  std::array<uint8_t, kSize> bytes{};

  static StatusFlagSet FromBytes(const uint8_t* p);
  void EncodeTo(uint8_t* p) const;
  bool HasBit(int bit) const;
  void SetBit(int bit, bool on);
  // `letter` is one of kStatusLetters (upper case); other characters are never in the set.
  bool Has(char letter) const;
  bool IsEmpty() const;

  friend bool operator==(const StatusFlagSet&, const StatusFlagSet&) = default;
};

// Set algebra: every flag of `b` added to, or removed from, `a`; and whether `a` holds all of `b`
// (true for an empty `b`).
AccessFlagSet Union(const AccessFlagSet& a, const AccessFlagSet& b);
AccessFlagSet Difference(const AccessFlagSet& a, const AccessFlagSet& b);
bool ContainsAll(const AccessFlagSet& a, const AccessFlagSet& b);
StatusFlagSet Union(const StatusFlagSet& a, const StatusFlagSet& b);
StatusFlagSet Difference(const StatusFlagSet& a, const StatusFlagSet& b);
bool ContainsAll(const StatusFlagSet& a, const StatusFlagSet& b);

// Applies typed letters to a set, one character at a time in order: each status letter (folded to
// upper case) flips its flag; other characters change nothing.
void ToggleStatusFlags(StatusFlagSet& set, std::string_view text);
// The same for access flags: a letter in the set is removed, a letter A to Z not in it is added.
void ToggleAccessFlags(AccessFlagSet& set, std::string_view text);
// Adds to `set` every lettered status flag that `rank_flags` does not hold.
void AddMissingStatusFlags(StatusFlagSet& set, const StatusFlagSet& rank_flags);

// The letters of the set, A to Z in order / in the status letter table's order.
std::string AccessLetters(const AccessFlagSet& set);
std::string StatusLetters(const StatusFlagSet& set);

}  // namespace quorax

#endif  // QUORAX_DATA_FLAG_SETS_H_
