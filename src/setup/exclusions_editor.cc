/*
 * Runs a menu loop over the exclusion levels and flag sets in the caller's configuration record.
 * Each pass redraws the whole screen from the record, waits for A, B, C or X, and changes the
 * record in place, so the next redraw shows the result. Nothing is saved here; that is left to the
 * caller.
 */
#include "setup/exclusions_editor.h"

#include <string>

#include "data/flag_sets.h"
#include "platform/terminal/entry.h"
#include "setup/field_entries.h"
#include "setup/flag_screen.h"

namespace quorax {

namespace {

constexpr int kScreenColor = 10;
constexpr int kPromptColor = 13;
constexpr int kEntryColor = 14;
// "Enter Flags to change" and the entry on row 11, "Recalculating Flags" on row 12.
constexpr int kFlagPromptRow = 11;
constexpr int kFlagMessageRow = 12;

// Draws the editor's screen with the values of `config`.
void ShowExclusions(Screen& screen, const ConfigRecord& config) {
  screen.ClearWindow();
  screen.SetColor(kScreenColor);
  screen.GotoXY(5, 2);
  screen.WriteLine("A. Exclude Users with SL above: " + std::to_string(config.exclude_sl_above));
  // Column 26 plus the label's 11 characters puts the number at column 37, under the SL number;
  // command A's entries rely on that.
  screen.GotoXY(26, 3);
  screen.WriteLine("DSL above: " + std::to_string(config.exclude_dsl_above));
  screen.GotoXY(5, 5);
  screen.WriteLine("B. Exclude users with flags: ");
  ShowAccessFlags(screen, config.exclude_access_flags);
  // ShowAccessFlags leaves its last letter's colour in force, so the label colour is set again.
  screen.SetColor(kScreenColor);
  screen.GotoXY(5, 6);
  screen.WriteLine("C. Exclude users with status flags: ");
  ShowStatusFlags(screen, config.exclude_status_flags);
  screen.GotoXY(25, 8);
  screen.SetColor(kScreenColor);
  screen.WriteLine("Hit X to Exit");
  screen.GotoXY(25, 9);
  screen.SetColor(kPromptColor);
  screen.WriteLine("Your Choice: ");
}

}  // namespace

void ExclusionsEditor(Context& ctx, ConfigRecord& config) {
  Screen& screen = ctx.console.screen();
  for (;;) {
    ShowExclusions(screen, config);
    char choice = ReadChoiceKey(ctx.console, 38, 9, "ABCX");
    screen.SetColor(kEntryColor);
    switch (choice) {
      case 'A':
        // Each level is read from its own line, typed over the number shown.
        config.exclude_sl_above = ReadIntegerFieldAt<uint8_t>(ctx.console, 37, 2);
        config.exclude_dsl_above = ReadIntegerFieldAt<uint8_t>(ctx.console, 37, 3);
        break;
      case 'B':
        // The argument is evaluated first, so prompt, entry and message all precede the change of
        // the flags; the next pass clears them.
        ToggleAccessFlags(config.exclude_access_flags,
                          ReadFlagText(ctx.console, kFlagPromptRow, kFlagMessageRow));
        break;
      case 'C':
        ToggleStatusFlags(config.exclude_status_flags,
                          ReadFlagText(ctx.console, kFlagPromptRow, kFlagMessageRow));
        break;
      case 'X':
        return;
    }
  }
}

}  // namespace quorax
