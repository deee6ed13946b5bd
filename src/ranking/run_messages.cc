#include "ranking/run_messages.h"

#include <string>

#include "platform/terminal/dos_copy_messages.h"

namespace quorax {

namespace {

// The line that names the release of a board of later files, on a row the start-up messages leave
// free (the rank file's message is on row 8, the progress on row 11).
constexpr int kReleaseColumn = 22;
constexpr int kReleaseRow = 9;
constexpr int kReleaseColor = 11;

}  // namespace

void ShowBoardRelease(Screen& screen, const BoardLayout& board) {
  if (board.release == Release::kR1567) return;  // those screens stay as they always were
  screen.GotoXY(kReleaseColumn, kReleaseRow);
  screen.SetColor(kReleaseColor);
  screen.WriteLine("Files of " + std::string(board.description) + " (" +
                   std::to_string(board.users.record_size) + "-byte user records)");
}

void ShowBackupMessages(Console& console) {
  ShowDosCopyMessages(console.screen(), "USERS.DAT to USERS.RNK");
  console.Present();  // a terminal shows the messages before they are cleared
}

void ClearBackupMessages(Screen& screen) { ClearDosCopyMessages(screen); }

}  // namespace quorax
