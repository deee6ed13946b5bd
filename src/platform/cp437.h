// Code page 437, the character set of the console and of every text the programs store.
#ifndef QUORAX_PLATFORM_CP437_H_
#define QUORAX_PLATFORM_CP437_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorax {

// The Unicode code point shown for a code page 437 byte; control bytes map to their glyphs
// (0x01 is U+263A, 0x7F is U+2302), 0x00 to a blank.
char32_t Cp437ToUnicode(uint8_t byte);
// The code page 437 byte for a code point, or '?' when the code page has none.
uint8_t UnicodeToCp437(char32_t code_point);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t code_point);
// The length of the UTF-8 sequence at `text[at]` (at < text.size()) and its code point; 0 when
// the bytes there are no whole, shortest-form sequence of a code point: an overlong form, a
// surrogate, a code point past U+10FFFF, a lead byte of F5 and up or a sequence cut short.
size_t DecodeUtf8(std::string_view text, size_t at, char32_t* code_point);
// Code page 437 text turned into UTF-8.
std::string Cp437ToUtf8(std::string_view text);
// A stored name as the host spells it: bytes 0x80 to 0xFF turned from code page 437 into UTF-8,
// the ASCII bytes kept as they are.
std::string Cp437NameToUtf8(std::string_view name);
// A host name (UTF-8) as code page 437 text, for the screen: characters the code page lacks
// become '?', and bytes that are no UTF-8 are kept, as a name copied from DOS holds them.
std::string HostNameToCp437(std::string_view name);
// A 7-bit stand-in for a code page 437 byte of 0x80 and up: the letter without its accent
// (0x82 e-acute is 'e'), '|', '-' or '+' for a box-drawing piece, '?' for anything else.
// Bytes below 0x80 stand for themselves.
char Cp437ToAscii(uint8_t byte);
// A code page 437 text in 7 bits, each byte as Cp437ToAscii gives it.
std::string Cp437TextToAscii(std::string_view text);
// The text in capitals as Renegade writes them when it compares names: its upper case changes
// the letters a to z only, never a letter of the code page's upper half.
std::string InCapitals(std::string_view text);
// Whether two texts are the same in capitals (InCapitals).
bool SameInCapitals(std::string_view a, std::string_view b);
// Whether a byte is a control byte (0x00 to 0x1F, or 0x7F): no text that the programs send to a
// terminal or write into a bulletin carries one raw, so that a name from the board's files cannot
// send escape sequences.
constexpr bool IsControlByte(uint8_t byte) { return byte < 0x20 || byte == 0x7F; }
// The text with every control byte written as '?'.
std::string WithoutControlBytes(std::string_view text);
// Code page 437 text as a line of a log (standard error): UTF-8, like standard output, with
// every control byte written as '?', so that a name from the board's files cannot send escape
// sequences to a terminal that shows the log.
std::string Cp437ToLogText(std::string_view text);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_CP437_H_
