// The keyboard entries every editor shares: choice key, text, whole and real numbers.
#ifndef QUORAX_PLATFORM_ENTRY_H_
#define QUORAX_PLATFORM_ENTRY_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace quorax {

// The longest line the keyboard takes; further characters are not taken.
inline constexpr size_t kMaxTypedLine = 255;

// Places the cursor at window column x, row y and reads keys without echo until one is among
// `choices` (capital letters or other characters) or the lower-case form of a listed capital.
// Returns the listed character.
char ReadChoiceKey(Console& console, int x, int y, std::string_view choices);
// Reads one line with echo in the current colour at the cursor, ended by Enter (which ends the
// line on the screen). Backspace takes back the last character, Esc the whole line.
std::string ReadLine(Console& console);
// A text entry: the first `max_length` characters of a typed line.
std::string ReadText(Console& console, size_t max_length);
// A whole-number entry: lines are read until one holds a word; the first word is the number
// (optional sign and decimal digits, or "$" and hexadecimal digits), the rest of the line is
// dropped. A word that is not a 32-bit integer stops with runtime error 106.
int32_t ReadInteger(Console& console);
// A real-number entry, read the same way: optional sign, digits, an optional decimal point with
// digits, an optional exponent. A word that is not such a number stops with runtime error 106.
double ReadReal(Console& console);

// The parsers of the two number entries.
std::optional<int32_t> ParseInteger(std::string_view word);
std::optional<double> ParseReal(std::string_view word);
// The first blank-separated word of a line, or an empty view.
std::string_view FirstWord(std::string_view line);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_ENTRY_H_
