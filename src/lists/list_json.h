// A list as one JSON document, for a board's web page or a script: the list's name, title, the
// count that orders it, the date, the board's release, the users ranked, the contest's days, and
// per place its number, whether a user holds it, the name, the count and the rank name.
#ifndef QUORAX_LISTS_LIST_JSON_H_
#define QUORAX_LISTS_LIST_JSON_H_

#include "lists/dated_output.h"
#include "lists/shown_list.h"

namespace quorax {

// The document of `list`, in UTF-8, texts escaped as the JSON report's are. Its date does not
// count as a change.
DatedOutput BuildListJson(const ShownList& list);

}  // namespace quorax

#endif  // QUORAX_LISTS_LIST_JSON_H_
