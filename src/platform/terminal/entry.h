// The keyboard entries every editor shares: choice key, text, whole and real numbers.
#ifndef QUORAX_PLATFORM_TERMINAL_ENTRY_H_
#define QUORAX_PLATFORM_TERMINAL_ENTRY_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/console.h"

namespace quorax {

// The longest line the keyboard takes; further characters are not taken.
inline constexpr size_t kMaxTypedLine = 255;

// Places the cursor at window column x, row y and reads keys without echo until one is among
// `choices` (capital letters or other characters) or the lower-case form of a listed capital.
// Returns the listed character.
char ReadChoiceKey(Console& console, int x, int y, std::string_view choices);
// Reads one line with echo in the current colour at the cursor, ended by Enter (which ends the
// line on the screen). Backspace takes back the last character, Esc the whole line. Once the line
// holds `max_length` characters, further characters are not taken (nor echoed).
std::string ReadLine(Console& console, size_t max_length = kMaxTypedLine);
// A text entry of at most `max_length` characters: what the screen shows is what is taken.
std::string ReadText(Console& console, size_t max_length);
// A whole-number entry in [lo, hi]: lines are read until one holds a word; the first word is the
// number (optional sign and decimal digits, or "$" and hexadecimal digits), the rest of the line
// is dropped. A word that is no whole number, or one outside [lo, hi], is asked for again without
// a message where the cursor then stands (column 1 of the row below the line typed).
int32_t ReadIntegerInRange(Console& console, int32_t lo, int32_t hi);
// A real-number entry, read and asked again the same way: optional sign, digits, an optional
// decimal point with digits, an optional exponent. `fits` refuses a number that its field cannot
// hold (no test when empty).
double ReadReal(Console& console, const std::function<bool(double)>& fits = {});

// The parsers of the two number entries.
std::optional<int32_t> ParseInteger(std::string_view word);
std::optional<double> ParseReal(std::string_view word);
// The first blank-separated word of a line, or an empty view.
std::string_view FirstWord(std::string_view line);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_TERMINAL_ENTRY_H_
