/*
 * Keeps flags as bits in small byte arrays and edits them by letter or by bit number. Access
 * letters map to bits by arithmetic, status letters through a table; below that, both kinds of set
 * share the same bytewise templates. Whole bytes are copied in and out, so bits that belong to no
 * letter survive a read and a write. The toggle functions fold typed text to upper case first,
 * while the members of the sets take a letter as it is.
 */
#include "data/flag_sets.h"

namespace quorax {

namespace {

// Only a to z fold; every other character stays as typed.
char FoldUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsAccessLetter(char letter) { return letter >= 'A' && letter <= 'Z'; }

// The bit of letter c is c - 64: A is bit 1.
int AccessBit(char letter) { return letter - '@'; }

// The bit of a status letter, or -1 for a character that names no status flag.
int StatusBit(char letter) {
  // The two tables run in parallel: the position of a letter in kStatusLetters is the position of
  // its bit in kStatusBits, so they must be changed together.
  size_t index = kStatusLetters.find(letter);
  return index == std::string_view::npos ? -1 : kStatusBits[index];
}

template <size_t N>
bool AllZero(const std::array<uint8_t, N>& bytes) {
  for (uint8_t b : bytes) {
    if (b != 0) return false;
  }
  return true;
}

// The set held by the Set::kSize bytes at `p`, and back.
template <typename Set>
Set BytewiseFrom(const uint8_t* p) {
  Set set;
  for (size_t i = 0; i < Set::kSize; ++i) set.bytes[i] = p[i];
  return set;
}

template <typename Set>
void BytewiseTo(const Set& set, uint8_t* p) {
  for (size_t i = 0; i < Set::kSize; ++i) p[i] = set.bytes[i];
}

// Bit `bit` of the little-endian value the bytes hold.
template <size_t N>
bool BitOf(const std::array<uint8_t, N>& bytes, int bit) {
  // Access letter K is bit 11: byte 11 / 8 = 1, mask 1 << 3 = 8. The bit must be from 0 up to the
  // last bit of the array.
  return (bytes[bit / 8] & (1u << (bit % 8))) != 0;
}

template <size_t N>
void SetBitOf(std::array<uint8_t, N>& bytes, int bit, bool on) {
  const uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
  if (on) {
    bytes[bit / 8] |= mask;
  } else {
    // The complement is computed as an int, and the cast cuts it back to eight bits.
    bytes[bit / 8] &= static_cast<uint8_t>(~mask);
  }
}

template <typename Set>
Set BytewiseUnion(const Set& a, const Set& b) {
  Set result = a;
  for (size_t i = 0; i < Set::kSize; ++i) result.bytes[i] |= b.bytes[i];
  return result;
}

template <typename Set>
Set BytewiseDifference(const Set& a, const Set& b) {
  Set result = a;
  // Clears in a copy of a what is set in b: 14 less 6 leaves 8. Bits set only in b have no effect.
  for (size_t i = 0; i < Set::kSize; ++i) result.bytes[i] &= static_cast<uint8_t>(~b.bytes[i]);
  return result;
}

template <typename Set>
bool BytewiseContainsAll(const Set& a, const Set& b) {
  for (size_t i = 0; i < Set::kSize; ++i) {
    // Each bit of b must also be in a: 14 contains 6, but 4 does not. An empty b is contained in
    // any set.
    if ((a.bytes[i] & b.bytes[i]) != b.bytes[i]) return false;
  }
  return true;
}

}  // namespace

AccessFlagSet AccessFlagSet::FromBytes(const uint8_t* p) { return BytewiseFrom<AccessFlagSet>(p); }

void AccessFlagSet::EncodeTo(uint8_t* p) const { BytewiseTo(*this, p); }

// The letter test comes first, so a character outside A to Z is answered with false and never
// becomes a bit number.
bool AccessFlagSet::Has(char letter) const {
  return IsAccessLetter(letter) && BitOf(bytes, AccessBit(letter));
}

void AccessFlagSet::Add(char letter) {
  if (IsAccessLetter(letter)) SetBitOf(bytes, AccessBit(letter), true);
}

void AccessFlagSet::Remove(char letter) {
  if (IsAccessLetter(letter)) SetBitOf(bytes, AccessBit(letter), false);
}

// Looks at whole bytes, so a set can be not empty and still give no letters, when just bit 0 or a
// bit above 26 is set.
bool AccessFlagSet::IsEmpty() const { return AllZero(bytes); }

StatusFlagSet StatusFlagSet::FromBytes(const uint8_t* p) { return BytewiseFrom<StatusFlagSet>(p); }

void StatusFlagSet::EncodeTo(uint8_t* p) const { BytewiseTo(*this, p); }

// Takes the bit number unchecked; Has and ToggleStatusFlags therefore rule out the -1 of an
// unknown letter before they call it.
bool StatusFlagSet::HasBit(int bit) const { return BitOf(bytes, bit); }

void StatusFlagSet::SetBit(int bit, bool on) { SetBitOf(bytes, bit, on); }

bool StatusFlagSet::Has(char letter) const {
  int bit = StatusBit(letter);
  return bit >= 0 && HasBit(bit);
}

bool StatusFlagSet::IsEmpty() const { return AllZero(bytes); }

AccessFlagSet Union(const AccessFlagSet& a, const AccessFlagSet& b) { return BytewiseUnion(a, b); }
AccessFlagSet Difference(const AccessFlagSet& a, const AccessFlagSet& b) {
  return BytewiseDifference(a, b);
}
bool ContainsAll(const AccessFlagSet& a, const AccessFlagSet& b) {
  return BytewiseContainsAll(a, b);
}
StatusFlagSet Union(const StatusFlagSet& a, const StatusFlagSet& b) { return BytewiseUnion(a, b); }
StatusFlagSet Difference(const StatusFlagSet& a, const StatusFlagSet& b) {
  return BytewiseDifference(a, b);
}
bool ContainsAll(const StatusFlagSet& a, const StatusFlagSet& b) {
  return BytewiseContainsAll(a, b);
}

// Each occurrence flips its flag, so a letter typed twice leaves the flag as it was. Characters
// that name no flag are skipped.
void ToggleStatusFlags(StatusFlagSet& set, std::string_view text) {
  for (char c : text) {
    int bit = StatusBit(FoldUpper(c));
    if (bit >= 0) set.SetBit(bit, !set.HasBit(bit));
  }
}

// With A set and B clear, the text "ab" clears A and sets B.
void ToggleAccessFlags(AccessFlagSet& set, std::string_view text) {
  for (char c : text) {
    char letter = FoldUpper(c);
    if (set.Has(letter)) {
      set.Remove(letter);
    } else {
      set.Add(letter);  // ignores anything outside A to Z
    }
  }
}

// Turns on each status flag that rank_flags lacks and clears none. A flag that rank_flags has
// stays as it is in the set, on or off.
void AddMissingStatusFlags(StatusFlagSet& set, const StatusFlagSet& rank_flags) {
  for (int bit : kStatusBits) {
    if (!rank_flags.HasBit(bit)) set.SetBit(bit, true);
  }
}

// The letters come out in alphabetical order; an empty set gives an empty text.
std::string AccessLetters(const AccessFlagSet& set) {
  std::string letters;
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (set.Has(c)) letters.push_back(c);
  }
  return letters;
}

std::string StatusLetters(const StatusFlagSet& set) {
  std::string letters;
  // The order is that of kStatusLetters, which need not be the order of the bits.
  for (char c : kStatusLetters) {
    if (set.Has(c)) letters.push_back(c);
  }
  return letters;
}

}  // namespace quorax
