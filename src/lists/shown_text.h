// Texts of the board's callers in a display file, shown as stored and never obeyed. Renegade acts
// on codes of its own in every file it shows: '|' and two digits and '^' and a digit set colours,
// '%' and two letters expand to the viewer's own data, clear the screen, pause or move the cursor.
// A user's name or a rank name is written so that Renegade finds no such code in it.
#ifndef QUORAX_LISTS_SHOWN_TEXT_H_
#define QUORAX_LISTS_SHOWN_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace quorax {

// The length of the Renegade code that begins at `text[at]`: 3 for '|' and two digits or '%' and
// two letters, 2 for '^' and a digit, 0 when none begins there.
size_t RenegadeCodeLength(std::string_view text, size_t at);

// Whether `text` ends with the beginning of a code ("|", "|1", "^", "%", "%S") that the bytes
// written after it could complete.
bool EndsInCodeBeginning(std::string_view text);

// Whether `after`, written right after `before`, completes a code that begins in the last bytes
// of `before`.
bool CompletesCode(std::string_view before, std::string_view after);

// How the text meets what is written after it: kClosed when the writer knows the next byte
// completes no code (an escape sequence, a blank), kOpen when any byte may follow.
enum class TextEnd { kClosed, kOpen };

// A text of the board's files for an ANSI display file: control bytes as '?', and the escape
// sequence `cell_sgr` (the colour of the text's cell) after every '|', '^' or '%' that begins a
// code, and, with kOpen, after one that ends the text as a code's beginning. Renegade passes the
// escape sequence to the terminal and so finds no code; the text is shown as stored, in its colour.
std::string AnsiShownText(std::string_view text, std::string_view cell_sgr,
                          TextEnd end = TextEnd::kClosed);

// A text of the board's files for a plain display file (no escape sequences): control bytes as
// '?', and a blank after every '|', '^' or '%' that begins a code, the least change that leaves
// none. Cut to `width` columns and filled with blanks to them; with kOpen, a code's beginning
// left at the end by the cut becomes blanks too.
std::string PlainShownCell(std::string_view text, size_t width, TextEnd end = TextEnd::kClosed);

}  // namespace quorax

#endif  // QUORAX_LISTS_SHOWN_TEXT_H_
