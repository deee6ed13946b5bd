// ANSI art as an 80-column screen shows it, as plain text: the art's cursor moves, clears and
// line wraps carried out, its colours dropped, each screen row one line of text. The plain form
// of a templated list is made on it, so that art drawn with cursor positions keeps its shape.
#ifndef QUORAX_LISTS_PLAIN_SCREEN_H_
#define QUORAX_LISTS_PLAIN_SCREEN_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorax {

class PlainScreen {
 public:
  static constexpr int kColumns = 80;

  // Carries out the art's bytes: text, CR, LF, and the escape sequences of the cursor (H, f, A,
  // B, C, D, s, u) and of clearing (2J, K); the others, colours among them, are dropped.
  void Write(std::string_view bytes);
  // Writes `text` from the cursor on as it is (no escape sequences in it); `marked` notes its
  // place, which Render hands back. `board_text` says that it is a text of the board's callers,
  // which must not make a Renegade code with the art around it.
  void Put(std::string_view text, bool marked = false, bool board_text = false);
  // What the cursor's row holds left of it.
  std::string BeforeCursor() const;

  // The rows from the first to the last one written, each ended by CR LF, without the blanks
  // after the last column written; and where the marked texts stand in it (offset, length).
  // The art's moves may set a board's text beside art it never met in the bytes (a CR, a cursor
  // move, art drawn over its first columns): in a Renegade code that takes in a cell of such a
  // text, the first of its cells is shown as a blank, which no code holds.
  struct Rendered {
    std::string text;
    std::vector<std::pair<size_t, size_t>> marked;
  };
  Rendered Render() const;

 private:
  struct Cell {
    char c = ' ';
    bool marked = false;
    bool board_text = false;
  };
  struct Row {
    std::vector<Cell> cells;  // as far as written
  };

  void PutChar(char c, bool marked, bool board_text);
  void Escape(std::string_view parameters, char final);
  static void BreakCodesOfBoardText(std::vector<Cell>& cells);
  Row& RowAt(int row);

  std::vector<Row> rows_;
  int row_ = 0;
  int column_ = 0;
  bool wrap_pending_ = false;  // a character was written in the last column
  int saved_row_ = 0;
  int saved_column_ = 0;
};

}  // namespace quorax

#endif  // QUORAX_LISTS_PLAIN_SCREEN_H_
