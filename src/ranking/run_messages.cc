#include "ranking/run_messages.h"

#include <string>

namespace quorax {

namespace {

// The line that names the release of a board of later files, on a row the start-up messages leave
// free (the rank file's message is on row 8, the progress on row 11).
constexpr int kReleaseColumn = 22;
constexpr int kReleaseRow = 9;
constexpr int kReleaseColor = 11;

constexpr int kBackupColor = 15;
constexpr int kFirstBackupRow = 18;
constexpr int kSecondBackupRow = 19;
constexpr int kLastClearedRow = 21;

}  // namespace

void ShowBoardRelease(Screen& screen, const BoardLayout& board) {
  if (board.release == Release::kR1567) return;  // those screens stay as they always were
  screen.GotoXY(kReleaseColumn, kReleaseRow);
  screen.SetColor(kReleaseColor);
  screen.WriteLine("Files of " + std::string(board.description) + " (" +
                   std::to_string(board.users.record_size) + "-byte user records)");
}

void ShowBackupMessages(Console& console) {
  Screen& screen = console.screen();
  screen.GotoXY(1, kFirstBackupRow);
  screen.SetColor(kBackupColor);
  screen.Write("Performing DOS operation");
  screen.GotoXY(1, kSecondBackupRow);
  screen.Write("Backing up USERS.DAT to USERS.RNK");
  console.Present();  // a terminal shows the messages before they are cleared
}

void ClearBackupMessages(Screen& screen) {
  for (int row = kFirstBackupRow; row <= kLastClearedRow; ++row) {
    screen.GotoXY(1, row);
    screen.ClearToEndOfLine();
  }
}

}  // namespace quorax
