// Flag sets on the screen: the highlighted letter rows and the typed-letters dialogue.
#ifndef QUORAX_SETUP_FLAG_SCREEN_H_
#define QUORAX_SETUP_FLAG_SCREEN_H_

#include <string>

#include "data/flag_sets.h"
#include "platform/terminal/console.h"
#include "platform/terminal/screen.h"

namespace quorax {

// Colours of a letter that is set and of one that is not.
inline constexpr int kFlagSetColor = 12;
inline constexpr int kFlagClearColor = 8;

// Writes L C V U A * P E K M at columns 41 to 50 of window row 6, "/" at 51 and 1 2 3 4 at 52
// to 55, each letter in colour 12 when set, else in colour 8; no line end.
void ShowStatusFlags(Screen& screen, const StatusFlagSet& set);
// Writes A to Z at columns 34 to 59 of window row 5, coloured the same way; no line end.
void ShowAccessFlags(Screen& screen, const AccessFlagSet& set);
// Asks for flag letters: "Enter Flags to change" at column 25 of `prompt_row`, a text entry of at
// most 16 characters at column 49 of it, then "Recalculating Flags" at column 30 of
// `message_row`. Returns the text typed.
std::string ReadFlagText(Console& console, int prompt_row, int message_row);

}  // namespace quorax

#endif  // QUORAX_SETUP_FLAG_SCREEN_H_
