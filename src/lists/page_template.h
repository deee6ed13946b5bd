// A sysop's own web page for a list: an HTML file (UTF-8) with the fields of the list templates,
// each filled as HTML text in place of the built-in page.
//
// The fields are those of an ANSI template: @NAME01@ to @NAME99@, @COUNT01@, @RANK01@, @PLACE01@
// (two digits), @TITLE@, @DATE@, @DAYS@, @USERS@, and @@ for one @. A web page has no columns to
// keep, so a field is filled with its whole text, neither padded nor cut; underscores before the
// closing @ (@NAME01______@), which widen a field of an ANSI template, are taken and change
// nothing, so that one set of field names serves both. A place past the list's last one is
// filled with nothing.
#ifndef QUORAX_LISTS_PAGE_TEMPLATE_H_
#define QUORAX_LISTS_PAGE_TEMPLATE_H_

#include <optional>
#include <string>
#include <string_view>

#include "lists/dated_output.h"
#include "lists/shown_list.h"

namespace quorax {

struct TemplateFault {
  int line = 0;    // from 1
  int column = 0;  // from 1, in bytes
  std::string what;
};

// The first field of `text` that is none, or nothing when every field is known.
std::optional<TemplateFault> CheckPageTemplate(std::string_view text);

// The page: `text` with every field filled from `list`; the date does not count as a change.
// `text` has passed CheckPageTemplate.
DatedOutput FillPageTemplate(std::string_view text, const ShownList& list);

}  // namespace quorax

#endif  // QUORAX_LISTS_PAGE_TEMPLATE_H_
