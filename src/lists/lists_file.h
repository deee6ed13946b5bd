// QUORAX.INI, the optional file of the top lists beside the bulletin, read and checked before a
// ranking run writes anything.
#ifndef QUORAX_LISTS_LISTS_FILE_H_
#define QUORAX_LISTS_LISTS_FILE_H_

#include <optional>
#include <string_view>

#include "data/state.h"
#include "lists/list_settings.h"
#include "platform/files/files.h"

namespace quorax {

// The lists of `bytes`, the text of QUORAX.INI (UTF-8; ';' and '#' begin comments), every
// section and key checked: an unknown section or key, a value out of range, a list without
// output or more than kMaxLists lists stop with ListSettingsError. Templates are not read yet.
ListsSettings ParseListsFile(std::string_view bytes);

// The lists of the working folder's QUORAX.INI, nullopt when there is none; the templates read
// and their fields checked, and no two outputs on one file. Stops with ListSettingsError.
std::optional<ListsSettings> ReadListsFile(Files& files);

// The checks that need the board: a list by file points on a board whose records hold none, an
// output on the bulletin's own file (or its .ASC, `ascii_bulletin` the name of that, "" when it
// is not written), and outputs that cannot be written (the runtime error of the write). `lists`
// are those ReadListsFile gave, their outputs' host paths taken then.
void CheckListsForBoard(Context& ctx, const ListsSettings& lists, std::string_view ascii_bulletin);

}  // namespace quorax

#endif  // QUORAX_LISTS_LISTS_FILE_H_
