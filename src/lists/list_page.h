// The built-in web page of a list: one self-contained HTML5 page in UTF-8, the picture of the
// list's ANSI form and under it the same list as a table in text, for screen readers and search
// engines.
#ifndef QUORAX_LISTS_LIST_PAGE_H_
#define QUORAX_LISTS_LIST_PAGE_H_

#include <string>
#include <string_view>

#include "lists/dated_output.h"
#include "lists/shown_list.h"

namespace quorax {

// The picture on the page.
struct PagePicture {
  std::string png;   // the image (its size sets the picture's place on the page)
  std::string key;   // its PictureKey
  std::string file;  // the picture's file as a URL relative to the page ("top.png"), or "" to
                     // embed the image itself as a data: URI
};

// A relative file name (UTF-8, '/' between folders) as a URL path: every byte but letters,
// digits, "-._~/" written as %XX.
std::string UrlPath(std::string_view name);

// The page of `list`. Its date (in the head and under the title) and its embedded picture do not
// count as a change.
DatedOutput BuildListPage(const ShownList& list, const PagePicture& picture);

}  // namespace quorax

#endif  // QUORAX_LISTS_LIST_PAGE_H_
