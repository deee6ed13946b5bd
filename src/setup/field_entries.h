// Number entries of the setup editors, stored in the width of their record fields.
#ifndef QUORAX_SETUP_FIELD_ENTRIES_H_
#define QUORAX_SETUP_FIELD_ENTRIES_H_

#include <cstdint>
#include <string>

#include "data/real48.h"
#include "platform/console.h"

namespace quorax {

// A real entry at the cursor, stored as a Real48. A number beyond the range of a Real48 stops
// with runtime error 106, as a word that is no number does.
Real48 ReadRealField(Console& console);
// The low 8 bits of a typed whole number, as a byte field keeps them (300 -> 44, -1 -> 255).
uint8_t LowByte(int32_t value);
// The low 16 bits of a typed whole number, as a signed 16-bit field keeps them
// (40000 -> -25536).
int16_t LowWord(int32_t value);
// A real shown fixed-point, rounded half away from zero to exactly two decimals, with no
// leading blanks (500 -> "500.00", 0.125 -> "0.13").
std::string FormatReal(const Real48& value);

}  // namespace quorax

#endif  // QUORAX_SETUP_FIELD_ENTRIES_H_
