// A sysop's own web page for a list (html-template =): an HTML file in UTF-8 with the fields of
// the list templates, read as a list template is (ParseListTemplate), each field filled as HTML
// text in place of the built-in page.
//
// A web page has no columns to keep, so a field is filled with its whole text, neither padded nor
// cut: the underscores that widen a field of an ANSI template (@NAME01______@) change nothing
// here, so that one set of fields serves both. A place past the list's last one is filled with
// nothing.
#ifndef QUORAX_LISTS_PAGE_TEMPLATE_H_
#define QUORAX_LISTS_PAGE_TEMPLATE_H_

#include "lists/dated_output.h"
#include "lists/list_template.h"
#include "lists/shown_list.h"

namespace quorax {

// The page: the template's text with every field filled from `list`, texts HTML-escaped (code
// page 437 turned into UTF-8); its date does not count as a change.
DatedOutput FillPageTemplate(const ListTemplate& page, const ShownList& list);

}  // namespace quorax

#endif  // QUORAX_LISTS_PAGE_TEMPLATE_H_
