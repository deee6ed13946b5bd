// Number entries of the setup editors, within the range of their record fields, and the placing
// of their labels and entries.
#ifndef QUORAX_SETUP_FIELD_ENTRIES_H_
#define QUORAX_SETUP_FIELD_ENTRIES_H_

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "data/real48.h"
#include "platform/terminal/console.h"
#include "platform/terminal/entry.h"

namespace quorax {

// A real entry at the cursor, stored as a Real48. A number beyond the range of a Real48 (about
// 1.7E38) is asked for again, as a word that is no number is.
Real48 ReadRealField(Console& console);
// A whole-number entry at the cursor for a record field of type `Field`: a number outside the
// field's range (0 to 255 for a byte, -32768 to 32767 for a signed word) is asked for again, so
// the field never takes a value that is not the one typed.
template <typename Field>
Field ReadIntegerField(Console& console) {
  return static_cast<Field>(ReadIntegerInRange(console, std::numeric_limits<Field>::min(),
                                               std::numeric_limits<Field>::max()));
}
// The same entry at window column x, row y.
template <typename Field>
Field ReadIntegerFieldAt(Console& console, int x, int y) {
  console.screen().GotoXY(x, y);
  return ReadIntegerField<Field>(console);
}
// Writes `text` at window column x, row y and ends the line.
void WriteLineAt(Screen& screen, int x, int y, std::string_view text);
// A real shown fixed-point, rounded half away from zero to exactly two decimals, with no
// leading blanks (500 -> "500.00", 0.125 -> "0.13").
std::string FormatReal(const Real48& value);

}  // namespace quorax

#endif  // QUORAX_SETUP_FIELD_ENTRIES_H_
