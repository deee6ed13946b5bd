// Drawing the screen on a terminal with ANSI sequences, apart from the terminal itself so that it
// can be tested without one.
#ifndef QUORAX_PLATFORM_TERMINAL_TERMINAL_RENDERER_H_
#define QUORAX_PLATFORM_TERMINAL_TERMINAL_RENDERER_H_

#include <array>
#include <string>

#include "platform/terminal/screen.h"

namespace quorax {

// The SGR parameter for the foreground colour `color` (0 to 15, PC order): 30 to 37 for the
// normal colours, 90 to 97 for the bright ones.
int AnsiForeground(int color);

// Appends the sequence that moves the cursor to column x, row y (1-based).
void AppendCursorMove(std::string& out, int x, int y);
// Whether the cell shows as a blank (a NUL does too).
bool LooksBlank(const Cell& cell);

// Turns the screen into the bytes that bring a terminal up to date with it. It remembers what
// the terminal shows and sends only the cells that changed: one cursor move per run of changed
// cells in a row, a colour change only when the colour differs from the last one sent. The screen
// is drawn in the terminal's top-left 80 x 25, every cell on black; control bytes go out as their
// code page 437 glyphs in UTF-8.
class TerminalRenderer {
 public:
  // The terminal shows something unknown: the next frame clears it and draws every cell.
  void Invalidate() { valid_ = false; }
  // Appends the bytes of the next frame to `frame`, ending with the cursor at the screen's
  // cursor, shown. Appends nothing when the terminal is already up to date.
  void Render(const Screen& screen, std::string& frame);

 private:
  void SetColor(int color, std::string& frame);

  std::array<Cell, kScreenWidth * kScreenHeight> shown_{};
  int cursor_x_ = 0;
  int cursor_y_ = 0;
  int color_ = -1;  // the foreground in force on the terminal; -1 when unknown
  bool valid_ = false;
};

}  // namespace quorax

#endif  // QUORAX_PLATFORM_TERMINAL_TERMINAL_RENDERER_H_
