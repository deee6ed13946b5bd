// The screen messages around a copy that the programs once had the command interpreter make
// ("/C COPY a b") and now make in-process: the same messages in the same places, for every copy.
#ifndef QUORAX_PLATFORM_TERMINAL_DOS_COPY_MESSAGES_H_
#define QUORAX_PLATFORM_TERMINAL_DOS_COPY_MESSAGES_H_

#include <string_view>

#include "platform/terminal/screen.h"

namespace quorax {

// "Performing DOS operation" and "Backing up `what`" ("USERS.DAT to USERS.RNK") at column 1 of
// rows 18 and 19 in colour 15.
void ShowDosCopyMessages(Screen& screen, std::string_view what);
// Clears rows 18 to 21 from column 1 once the copy is made; the cursor is left at the start of
// row 21.
void ClearDosCopyMessages(Screen& screen);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_TERMINAL_DOS_COPY_MESSAGES_H_
