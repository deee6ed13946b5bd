/*
 * Applies text output to a grid of coloured character cells. The window's edges and the cursor are
 * held in whole-screen coordinates, while GotoXY takes window ones. Wrapped text and ended lines
 * both go through NextRow, which scrolls when needed and leaves the call of Changed to its
 * callers.
 */
#include "platform/terminal/screen.h"

#include <algorithm>

namespace quorax {

Screen::Screen() { cells_.fill(Cell{}); }

void Screen::SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenWidth || bottom > kScreenHeight || left > right ||
      top > bottom) {
    return;
  }
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  cursor_x_ = left_;
  cursor_y_ = top_;
  Changed();
}

void Screen::GotoXY(int x, int y) {
  int ax = left_ + x - 1;
  int ay = top_ + y - 1;
  // A place outside the window leaves the cursor alone. With the left edge at 11, x = 5 means
  // screen column 15.
  if (x < 1 || y < 1 || ax > right_ || ay > bottom_) return;
  cursor_x_ = ax;
  cursor_y_ = ay;
  Changed();
}

void Screen::NextRow() {
  cursor_x_ = left_;
  if (cursor_y_ < bottom_) {
    ++cursor_y_;
    return;
  }
  // Going downwards, each row is copied up before it is overwritten itself.
  for (int y = top_; y < bottom_; ++y) {
    for (int x = left_; x <= right_; ++x) CellAt(x, y) = CellAt(x, y + 1);
  }
  for (int x = left_; x <= right_; ++x) CellAt(x, bottom_) = Cell{' ', color_};
  ++scroll_count_;
}

void Screen::Write(std::string_view text) {
  if (text.empty()) return;
  for (char c : text) {
    CellAt(cursor_x_, cursor_y_) = Cell{static_cast<uint8_t>(c), color_};
    // Filling the last column wraps at once, so a character in the bottom right cell already
    // scrolls the window.
    if (cursor_x_ < right_) {
      ++cursor_x_;
    } else {
      NextRow();
    }
  }
  Changed();
}

void Screen::LineEnd() {
  NextRow();
  Changed();
}

void Screen::ClearWindow() {
  for (int y = top_; y <= bottom_; ++y) {
    for (int x = left_; x <= right_; ++x) CellAt(x, y) = Cell{' ', color_};
  }
  cursor_x_ = left_;
  cursor_y_ = top_;
  Changed();
}

void Screen::ClearToEndOfLine() {
  // The progress line of a ranking run is cleared once per user: one fill of the row's cells.
  std::fill_n(&CellAt(cursor_x_, cursor_y_), right_ - cursor_x_ + 1, Cell{' ', color_});
  Changed();
}

std::string Screen::RowText(int y) const { return TextAt(1, y, kScreenWidth); }

std::string Screen::TextAt(int x, int y, int length) const {
  std::string text;
  for (int i = 0; i < length && x + i <= kScreenWidth; ++i) {
    text.push_back(static_cast<char>(At(x + i, y).ch));
  }
  return text;
}

}  // namespace quorax
