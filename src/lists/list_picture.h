// The picture of a list's ANSI form as a caller's terminal shows it, for the board's web page.
#ifndef QUORAX_LISTS_LIST_PICTURE_H_
#define QUORAX_LISTS_LIST_PICTURE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorax {

// How the picture is drawn, as the options of the `ansilove` command name them: 80 columns, the
// VGA font of code page 437 in cells 9 dots wide (as VGA text mode shows them, the line-drawing
// characters joined across the ninth column), the 16 colours, blinking kept as blinking (no ice
// colours). The command `ansilove -f 80x25 -b 9 -c 80 FILE` draws the same picture.
inline constexpr int kPictureColumns = 80;
inline constexpr int kPictureCellBits = 9;

// The PNG image of the ANSI text `ansi` (code page 437 with escape sequences, as a .ANS file
// holds it), drawn in memory by libansilove. Stops with runtime error 203 when memory runs
// out, 217 (with what the library said) on any other failure.
std::string DrawAnsiPicture(std::string_view ansi);

// Where the date stands in a text (offset, length), as a list's file notes it.
using DateSpans = std::vector<std::pair<size_t, size_t>>;

// Every place `date` stands in `text`: for a text that marks none itself.
DateSpans SpansOf(std::string_view text, std::string_view date);

// What a list's picture is drawn from, less the date: the text `ansi` without its date spans,
// and the way it is drawn. Two pictures of the same key show the same list.
std::string PictureKey(std::string_view ansi, const DateSpans& date_spans);

// The picture of a list's ANSI form: DrawAnsiPicture's image, which holds its PictureKey in a
// text chunk.
std::string DrawListPicture(std::string_view ansi, const DateSpans& date_spans);

// Whether a PNG image written earlier shows the list of `key`: it holds that key.
bool PictureShowsTheSame(std::string_view png, std::string_view key);

}  // namespace quorax

#endif  // QUORAX_LISTS_LIST_PICTURE_H_
