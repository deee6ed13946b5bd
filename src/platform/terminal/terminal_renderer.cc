#include "platform/terminal/terminal_renderer.h"

#include <charconv>

#include "platform/cp437.h"
#include "platform/terminal/pc_colors.h"

namespace quorax {

namespace {

void AppendNumber(std::string& out, int number) {
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, result.ptr);
}

// Cells that show the same glyph in the same colour (NUL and blank look alike).
bool LooksAlike(const Cell& a, const Cell& b) {
  return a.color == b.color && Cp437ToUnicode(a.ch) == Cp437ToUnicode(b.ch);
}

}  // namespace

int AnsiForeground(int color) {
  color &= 0x0F;
  return (color < 8 ? 30 : 90) + AnsiColorOf(color);
}

void AppendCursorMove(std::string& out, int x, int y) {
  out += "\x1b[";
  AppendNumber(out, y);
  out += ';';
  AppendNumber(out, x);
  out += 'H';
}

bool LooksBlank(const Cell& cell) { return Cp437ToUnicode(cell.ch) == U' '; }

void TerminalRenderer::SetColor(int color, std::string& frame) {
  if (color == color_) return;
  frame += "\x1b[";
  if (color_ < 0) frame += "0;40;";  // the first colour of a frame sets the background too
  AppendNumber(frame, AnsiForeground(color));
  frame += 'm';
  color_ = color;
}

void TerminalRenderer::Render(const Screen& screen, std::string& frame) {
  bool full = !valid_;
  bool drew = false;
  if (full) {
    frame += "\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
    color_ = -1;
    drew = true;
  }
  for (int y = 1; y <= kScreenHeight; ++y) {
    Cell* shown_row = &shown_[(y - 1) * kScreenWidth];
    int x = 1;
    while (x <= kScreenWidth) {
      if (!full && LooksAlike(shown_row[x - 1], screen.At(x, y))) {
        ++x;
        continue;
      }
      if (!drew) {
        frame += "\x1b[?25l";  // no cursor flying over the screen while it is drawn
        drew = true;
      }
      AppendCursorMove(frame, x, y);
      do {
        const Cell& cell = screen.At(x, y);
        SetColor(cell.color, frame);
        AppendUtf8(frame, Cp437ToUnicode(cell.ch));
        shown_row[x - 1] = cell;
        ++x;
      } while (x <= kScreenWidth && (full || !LooksAlike(shown_row[x - 1], screen.At(x, y))));
    }
  }
  int cursor_x = screen.CursorColumn();
  int cursor_y = screen.CursorRow();
  if (drew || cursor_x != cursor_x_ || cursor_y != cursor_y_) {
    AppendCursorMove(frame, cursor_x, cursor_y);
    cursor_x_ = cursor_x;
    cursor_y_ = cursor_y;
  }
  if (drew) frame += "\x1b[?25h";
  valid_ = true;
}

}  // namespace quorax
