#include "ranking/ranking_pass.h"

namespace quorax {

void RunRankingPass(Context& ctx) {
  Screen& screen = ctx.screen();
  screen.GotoXY(1, 12);
  screen.SetColor(7);
  screen.WriteLine("The ranking run is not built yet: no user file was read or written.");
}

}  // namespace quorax
