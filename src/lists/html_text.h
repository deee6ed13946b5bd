// Texts of the board as the text of a web page.
#ifndef QUORAX_LISTS_HTML_TEXT_H_
#define QUORAX_LISTS_HTML_TEXT_H_

#include <string>
#include <string_view>

namespace quorax {

// A code page 437 text (a name from USERS.DAT, a title) as HTML text in UTF-8, shown and never
// obeyed: every control byte written as '?' (as the bulletin shows it), the code page turned into
// UTF-8, and < > & " ' written as character references, so that it is text inside an element and
// inside a quoted attribute alike. Renegade's own codes (|12, ^4, %SL) stay as the caller typed
// them: a browser knows none of them.
std::string HtmlText(std::string_view cp437);

// UTF-8 text (written by the program itself) with < > & " ' written as character references.
std::string HtmlEscape(std::string_view utf8);

}  // namespace quorax

#endif  // QUORAX_LISTS_HTML_TEXT_H_
