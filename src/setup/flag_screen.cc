/*
 * Draws flag sets as fixed rows of letters, where colour alone tells set from clear, and reads the
 * letters to change as plain text. The rows fit the exclusions screen, whose labels must end just
 * before them. Applying the typed letters to a set is left to the caller.
 */
#include "setup/flag_screen.h"

#include <string_view>

#include "platform/terminal/entry.h"

namespace quorax {

namespace {

constexpr int kStatusRow = 6;
constexpr int kStatusFirstColumn = 41;
// The ten status letters before the "/"; the four digits follow it.
constexpr size_t kStatusLettersBeforeSlash = 10;
constexpr int kAccessRow = 5;
// The label of command B fills columns 5 to 33, so A, with k = 1, lands right after it at 34.
constexpr int kAccessColumnBeforeA = 33;

constexpr int kPromptColumn = 25;
constexpr int kEntryColumn = 49;
constexpr size_t kFlagTextLength = 16;
constexpr int kMessageColumn = 30;

void WriteLetter(Screen& screen, char letter, bool set) {
  screen.SetColor(kFlagClearColor);
  if (set) screen.SetColor(kFlagSetColor);
  screen.Write(std::string_view(&letter, 1));
}

}  // namespace

void ShowStatusFlags(Screen& screen, const StatusFlagSet& set) {
  for (size_t i = 0; i < kStatusLettersBeforeSlash; ++i) {
    screen.GotoXY(kStatusFirstColumn + static_cast<int>(i), kStatusRow);
    WriteLetter(screen, kStatusLetters[i], set.Has(kStatusLetters[i]));
  }
  // The tenth letter went to column 41 + 9 = 50, so the cursor already stands at 51 for the slash.
  screen.SetColor(kFlagClearColor);
  screen.Write("/");
  // The digits follow the "/" straight on.
  for (size_t i = kStatusLettersBeforeSlash; i < kStatusLetters.size(); ++i) {
    WriteLetter(screen, kStatusLetters[i], set.Has(kStatusLetters[i]));
  }
}

void ShowAccessFlags(Screen& screen, const AccessFlagSet& set) {
  for (int k = 1; k <= 26; ++k) {
    char letter = static_cast<char>('A' + k - 1);
    screen.GotoXY(kAccessColumnBeforeA + k, kAccessRow);
    WriteLetter(screen, letter, set.Has(letter));
  }
}

std::string ReadFlagText(Console& console, int prompt_row, int message_row) {
  Screen& screen = console.screen();
  screen.GotoXY(kPromptColumn, prompt_row);
  screen.WriteLine("Enter Flags to change");
  screen.GotoXY(kEntryColumn, prompt_row);
  // The text is returned as typed, without a check that its characters are flag letters.
  std::string text = ReadText(console, kFlagTextLength);
  screen.GotoXY(kMessageColumn, message_row);
  screen.WriteLine("Recalculating Flags");
  return text;
}

}  // namespace quorax
