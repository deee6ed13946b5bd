#include "setup/award_editor.h"

#include <string>
#include <string_view>

#include "data/settings_files.h"
#include "platform/terminal/entry.h"
#include "setup/field_entries.h"

namespace quorax {

namespace {

// Every label of the award screen starts at this column; its entry right after it.
constexpr int kLabelColumn = 18;
constexpr std::string_view kDaysLabel = "B. Days to Run Contest: ";
// DaysLeft has to hold ContestDays + 1 in 8 signed bits, so a contest lasts 126 days at most.
constexpr int kLongestContest = 126;

// The column where the entry of a field labelled `label` starts.
int EntryColumn(std::string_view label) { return kLabelColumn + static_cast<int>(label.size()); }

// A number entry right after `label` on window row y, for a field of type `Field`.
template <typename Field>
Field ReadFieldAfter(Console& console, std::string_view label, int y) {
  return ReadIntegerFieldAt<Field>(console, EntryColumn(label), y);
}

// The contest's length, 0 (no contest) to 126 days.
int8_t ReadContestDays(Console& console) {
  console.screen().GotoXY(EntryColumn(kDaysLabel), 5);
  return static_cast<int8_t>(ReadIntegerInRange(console, 0, kLongestContest));
}

// Clears row 6 of the award screen and asks a yes-or-no question there; true for Y.
bool AskOnRowSix(Console& console, std::string_view question, int key_column) {
  Screen& screen = console.screen();
  screen.GotoXY(1, 6);
  screen.ClearToEndOfLine();
  WriteLineAt(screen, 25, 6, question);
  return ReadChoiceKey(console, key_column, 6, "YN") == 'Y';
}

// Asks whether the contest of `days` days starts anew now and whether it restarts by itself,
// and sets DaysLeft and AutoRestart of `copy`. Keeping the running contest starts from the
// program's own record, so several changes of the length in one visit do not add up.
void HoldContestDialogue(Console& console, const AwardRecord& program, int8_t days,
                         AwardRecord& copy) {
  if (AskOnRowSix(console, "Reset Contest Now (Y/N)?", 50)) {
    copy.days_left = static_cast<int8_t>(days + 1);
  } else {
    int sum = program.days_left + (days - program.contest_days);
    copy.days_left = static_cast<int8_t>(sum);
    if (copy.days_left < 0) copy.days_left = days;
  }
  copy.SetAutoRestart(AskOnRowSix(console, "Automatically Restart Contest When Done (Y/N)?", 72));
}

}  // namespace

void ShowAwardScreen(Context& ctx, const AwardRecord& award) {
  Screen& screen = ctx.console.screen();
  const Edition& edition = ctx.edition;
  WriteLineAt(screen, kLabelColumn, 2,
              std::string(edition.per_post_label) + std::to_string(award.credits_per_post));
  WriteLineAt(screen, kLabelColumn, 3,
              std::string(edition.per_point_label) + std::to_string(award.credits_per_point));
  WriteLineAt(screen, kLabelColumn, 5,
              std::string(kDaysLabel) + std::to_string(award.contest_days));
  WriteLineAt(screen, kLabelColumn, 6, "Set to 0 to Disable Award Mode");
  WriteLineAt(screen, kLabelColumn, 8, "C. Awards Given at End of Contest");
  WriteLineAt(screen, kLabelColumn, 9,
              std::string(edition.first_place_label) + std::to_string(award.first_prize));
  WriteLineAt(screen, kLabelColumn, 10,
              std::string(edition.second_place_label) + std::to_string(award.second_prize));
  WriteLineAt(screen, kLabelColumn, 11,
              std::string(edition.third_place_label) + std::to_string(award.third_prize));
  WriteLineAt(screen, 24, 14, "Hit X to Exit Back to Main");
}

void EditAwards(Context& ctx) {
  Screen& screen = ctx.console.screen();
  Console& console = ctx.console;
  const Edition& edition = ctx.edition;
  const AwardRecord& program = ctx.state.award;
  AwardRecord copy = program;
  bool changed = false;
  for (;;) {
    screen.SetColor(10);
    screen.ClearWindow();
    ShowAwardScreen(ctx, copy);
    screen.SetColor(11);
    WriteLineAt(screen, 24, 15, "Enter your Choice (A-C,X): ");
    char choice = ReadChoiceKey(console, 52, 15, "ABCX");
    screen.SetColor(13);
    if (choice == 'X') break;
    changed = true;
    if (choice == 'A') {
      copy.credits_per_post = ReadFieldAfter<uint8_t>(console, edition.per_post_label, 2);
      copy.credits_per_point = ReadFieldAfter<uint8_t>(console, edition.per_point_label, 3);
    } else if (choice == 'B') {
      copy.contest_days = ReadContestDays(console);
      if (copy.contest_days > 0) HoldContestDialogue(console, program, copy.contest_days, copy);
    } else {
      copy.first_prize = ReadFieldAfter<int16_t>(console, edition.first_place_label, 9);
      copy.second_prize = ReadFieldAfter<int16_t>(console, edition.second_place_label, 10);
      copy.third_prize = ReadFieldAfter<int16_t>(console, edition.third_place_label, 11);
    }
  }
  if (!changed) return;
  screen.SetColor(15);
  WriteLineAt(screen, 25, 16, "Saving Configuration Changes");
  SaveAwardFile(ctx.files, copy);
  ctx.state.award = copy;
}

}  // namespace quorax
