// The 80 x 25 text console the programs are written for, kept in memory.
#ifndef QUORAX_PLATFORM_TERMINAL_SCREEN_H_
#define QUORAX_PLATFORM_TERMINAL_SCREEN_H_

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quorax {

inline constexpr int kScreenWidth = 80;
inline constexpr int kScreenHeight = 25;

// One character place: a code page 437 byte and its foreground colour (0 to 15) on black.
struct Cell {
  uint8_t ch = ' ';
  uint8_t color = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Text console model: cells, a text window, a cursor and the current colour. Positions given to
// GotoXY and returned by WhereX/WhereY are relative to the window, counted from 1; At and the
// Cursor* accessors use absolute screen positions. Every byte written is a character: control
// bytes are stored as cells like any other and shown as their code page 437 glyphs.
class Screen {
 public:
  Screen();

  // Defines the text window (absolute corners, inclusive) and homes the cursor in it.
  void SetWindow(int left, int top, int right, int bottom);
  // Places the cursor at column x, row y of the window; a place outside the window is ignored.
  void GotoXY(int x, int y);
  int WhereX() const { return cursor_x_ - left_ + 1; }
  int WhereY() const { return cursor_y_ - top_ + 1; }
  // Sets the colour of the text written from now on (0 to 15).
  void SetColor(int color) { color_ = static_cast<uint8_t>(color & 0x0F); }
  int color() const { return color_; }

  // Writes text at the cursor; at the window's right edge the cursor goes on at the start of the
  // next row, and past the last row the window scrolls up.
  void Write(std::string_view text);
  // Moves the cursor to column 1 of the next row, scrolling the window at its last row.
  void LineEnd();
  void WriteLine(std::string_view text) {
    Write(text);
    LineEnd();
  }
  // Fills the window with blanks and homes the cursor.
  void ClearWindow();
  // Fills the row from the cursor to the window's right edge with blanks; the cursor stays.
  void ClearToEndOfLine();

  // The cell at absolute column x, row y (1-based).
  const Cell& At(int x, int y) const { return cells_[(y - 1) * kScreenWidth + (x - 1)]; }
  // The characters of absolute row y, 80 bytes.
  std::string RowText(int y) const;
  // `length` characters of absolute row y from column x.
  std::string TextAt(int x, int y, int length) const;
  int CursorColumn() const { return cursor_x_; }
  int CursorRow() const { return cursor_y_; }
  int WindowLeft() const { return left_; }
  int WindowTop() const { return top_; }
  int WindowRight() const { return right_; }
  int WindowBottom() const { return bottom_; }
  // Grows by one each time the window scrolls, so that callers can follow text that moved up.
  uint64_t scroll_count() const { return scroll_count_; }

  // Called after every change of cells or cursor; the terminal backend uses it to draw.
  void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

 private:
  Cell& CellAt(int x, int y) { return cells_[(y - 1) * kScreenWidth + (x - 1)]; }
  void NextRow();
  void Changed() {
    if (listener_) listener_();
  }

  std::array<Cell, kScreenWidth * kScreenHeight> cells_;
  int left_ = 1, top_ = 1, right_ = kScreenWidth, bottom_ = kScreenHeight;
  int cursor_x_ = 1, cursor_y_ = 1;
  uint8_t color_ = 7;
  uint64_t scroll_count_ = 0;
  std::function<void()> listener_;
};

}  // namespace quorax

#endif  // QUORAX_PLATFORM_TERMINAL_SCREEN_H_
