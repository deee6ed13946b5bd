// The messages a ranking run writes on the screen before its pass: the release of the board's
// files and the backup copy of USERS.DAT.
#ifndef QUORAX_RANKING_RUN_MESSAGES_H_
#define QUORAX_RANKING_RUN_MESSAGES_H_

#include "data/board_layout.h"
#include "platform/terminal/console.h"
#include "platform/terminal/screen.h"

namespace quorax {

// Names the release of a board of later files at column 22 of row 9 in colour 11; a board of
// releases before 1996 (1567-byte user records) shows nothing there.
void ShowBoardRelease(Screen& screen, const BoardLayout& board);
// "Performing DOS operation" and "Backing up USERS.DAT to USERS.RNK" at column 1 of rows 18 and
// 19 in colour 15, shown at once on a terminal: they stay there when the backup stops.
void ShowBackupMessages(Console& console);
// Clears rows 18 to 21 from column 1 once the backup has started; the cursor is left at the
// start of row 21.
void ClearBackupMessages(Screen& screen);

}  // namespace quorax

#endif  // QUORAX_RANKING_RUN_MESSAGES_H_
