#include "setup/setup_menu.h"

namespace quorax {

void SetupMainMenu(Context& ctx) {
  Screen& screen = ctx.screen();
  screen.GotoXY(1, 12);
  screen.SetColor(7);
  screen.WriteLine("The setup editor is not built yet: nothing was changed.");
}

}  // namespace quorax
