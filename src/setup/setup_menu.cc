#include "setup/setup_menu.h"

#include "platform/terminal/entry.h"
#include "setup/award_editor.h"
#include "setup/config_editor.h"
#include "setup/rank_editor.h"

namespace quorax {

namespace {

constexpr int kMenuColor = 14;

// The setup window: screen rows 10 to 25, below what the start-up wrote.
constexpr int kWindowLeft = 1;
constexpr int kWindowTop = 10;
constexpr int kWindowRight = 80;
constexpr int kWindowBottom = 25;

// Draws the main menu on a cleared window.
void ShowMainMenu(Screen& screen) {
  screen.ClearWindow();
  screen.SetColor(kMenuColor);
  screen.GotoXY(5, 1);
  screen.WriteLine("A. Modify Software Configuration");
  screen.GotoXY(5, 3);
  screen.WriteLine("B. Modify Rank Levels");
  screen.GotoXY(5, 5);
  screen.WriteLine("C. Modify Award Configuration");
  screen.GotoXY(5, 7);
  screen.WriteLine("X. Exit the program");
  screen.GotoXY(5, 8);
  screen.WriteLine("Enter Choice: ");
}

}  // namespace

void SetupMainMenu(Context& ctx) {
  Screen& screen = ctx.console.screen();
  // Defined once: every setup screen draws in this window until the program ends.
  screen.SetWindow(kWindowLeft, kWindowTop, kWindowRight, kWindowBottom);
  for (;;) {
    ShowMainMenu(screen);
    switch (ReadChoiceKey(ctx.console, 20, 8, "ABCX")) {
      case 'A':
        SoftwareConfigEditor(ctx);
        break;
      case 'B':
        RankLevelsMenu(ctx);
        break;
      case 'C':
        EditAwards(ctx);
        break;
      case 'X':
        return;
    }
  }
}

}  // namespace quorax
