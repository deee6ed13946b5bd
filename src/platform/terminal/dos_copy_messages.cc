/*
 * Writes the notice into the screen's current window and leaves colour 15 set; nothing here asks
 * the console to show it.
 */
#include "platform/terminal/dos_copy_messages.h"

#include <string>

namespace quorax {

namespace {

constexpr int kColor = 15;
constexpr int kFirstRow = 18;
constexpr int kSecondRow = 19;
// Two rows below the notice, so rows 20 and 21 go too.
constexpr int kLastClearedRow = 21;

}  // namespace

void ShowDosCopyMessages(Screen& screen, std::string_view what) {
  screen.GotoXY(1, kFirstRow);
  screen.SetColor(kColor);
  screen.Write("Performing DOS operation");
  screen.GotoXY(1, kSecondRow);
  screen.Write("Backing up " + std::string(what));
}

void ClearDosCopyMessages(Screen& screen) {
  for (int row = kFirstRow; row <= kLastClearedRow; ++row) {
    screen.GotoXY(1, row);
    screen.ClearToEndOfLine();
  }
}

}  // namespace quorax
