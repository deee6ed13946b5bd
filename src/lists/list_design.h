// The built-in design of a list without a template, in the style of the bulletin: the title and
// subtitle, then the places in a double-lined frame in the output colours of QUORAX.CFG.
#ifndef QUORAX_LISTS_LIST_DESIGN_H_
#define QUORAX_LISTS_LIST_DESIGN_H_

#include <string>

#include "lists/list_template.h"
#include "lists/shown_list.h"

namespace quorax {

// The escape sequences of the five output colours.
struct ListColors {
  std::string border;
  std::string user;
  std::string points;
  std::string rank;
  std::string rank_name;
};

// The ANSI form: 79 columns, one line per place, for any number of places (the frame grows down
// the screen, as a tall bulletin scrolls).
ListFile BuildAnsiDesign(const ShownList& list, const ListColors& colors);

// The plain form: the same table in + - | characters and 7-bit text, 79 columns.
ListFile BuildPlainDesign(const ShownList& list);

}  // namespace quorax

#endif  // QUORAX_LISTS_LIST_DESIGN_H_
