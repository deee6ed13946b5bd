/*
 * Plays bytes onto a grid of rows that grow as they are written, then reads the grid back as text.
 * Write interprets the art, while Put stores its text as it stands; both go through PutChar and
 * share one cursor, so a text lands where the art left off. Each cell remembers whether it was
 * marked and whether it came from a caller, which Render needs once later writes have drawn over
 * parts of the screen.
 */
#include "lists/plain_screen.h"

#include <algorithm>

#include "lists/shown_text.h"

namespace quorax {

namespace {

constexpr char kEscape = '\x1b';
// Rows beyond this are not kept: no list needs them, and a cursor move cannot grow the screen
// without bound.
constexpr int kMaxRows = 1000;

// The numbers of an escape sequence's parameters; an empty one is 0.
std::vector<int> Numbers(std::string_view parameters) {
  // Starting with one 0 means that n[0] can be read even for an empty sequence: ";5" gives {0, 5},
  // and "" gives {0}.
  std::vector<int> numbers(1, 0);
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9' && numbers.back() < 10000) {
      // The test for 10000 comes before the digit is added, so a number ends at 99999 at most and
      // a long run of digits cannot overflow.
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

}  // namespace

// The reference holds only until the rows grow again, so take it after the cursor has moved.
PlainScreen::Row& PlainScreen::RowAt(int row) {
  if (static_cast<size_t>(row) >= rows_.size()) rows_.resize(static_cast<size_t>(row) + 1);
  return rows_[static_cast<size_t>(row)];
}

void PlainScreen::PutChar(char c, bool marked, bool board_text) {
  // The wrap waits for the next character. A row filled to column 80 and then ended by CR LF
  // therefore moves down one row, not two.
  if (wrap_pending_) {
    wrap_pending_ = false;
    column_ = 0;
    row_ = std::min(row_ + 1, kMaxRows - 1);
  }
  Row& row = RowAt(row_);
  if (row.cells.size() <= static_cast<size_t>(column_)) {
    row.cells.resize(static_cast<size_t>(column_) + 1);
  }
  row.cells[static_cast<size_t>(column_)] = Cell{c, marked, board_text};
  if (column_ == kColumns - 1) {
    wrap_pending_ = true;
  } else {
    ++column_;
  }
}

void PlainScreen::Escape(std::string_view parameters, char final) {
  const std::vector<int> n = Numbers(parameters);
  // A missing or zero count moves by one, as terminals do.
  const int count = std::max(n[0], 1);
  wrap_pending_ = false;
  switch (final) {
    case 'H':
    case 'f':
      // Sequences count rows and columns from 1, the grid from 0: "5;10H" goes to row 4, column 9,
      // and a bare "H" goes to the top left.
      row_ = std::clamp(n[0], 1, kMaxRows) - 1;
      column_ = std::clamp(n.size() > 1 ? n[1] : 1, 1, kColumns) - 1;
      break;
    case 'A':
      row_ = std::max(row_ - count, 0);
      break;
    case 'B':
      row_ = std::min(row_ + count, kMaxRows - 1);
      break;
    case 'C':
      column_ = std::min(column_ + count, kColumns - 1);
      break;
    case 'D':
      column_ = std::max(column_ - count, 0);
      break;
    case 's':
      saved_row_ = row_;
      saved_column_ = column_;
      break;
    case 'u':
      row_ = saved_row_;
      column_ = saved_column_;
      break;
    case 'J':
      if (n[0] == 2) {
        rows_.clear();
        row_ = 0;
        column_ = 0;
      }
      break;
    case 'K': {
      Row& row = RowAt(row_);
      if (row.cells.size() > static_cast<size_t>(column_)) {
        // Cutting the cells off, rather than blanking them, keeps the row free of trailing blanks.
        row.cells.resize(static_cast<size_t>(column_));
      }
      break;
    }
    default:
      break;
  }
}

void PlainScreen::Write(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == kEscape) {
      size_t end = i + 1;
      if (end < bytes.size() && bytes[end] == '[') {
        ++end;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        if (end < bytes.size()) Escape(bytes.substr(i + 2, end - i - 2), bytes[end]);
      }
      // `end` stands on the final byte, on the byte after an ESC without '[', or at the end of the
      // input when the sequence is cut off. That byte is skipped in each case, and an unfinished
      // sequence is not carried over to the next Write.
      i = end;
    } else if (c == '\r') {
      column_ = 0;
      wrap_pending_ = false;
    } else if (c == '\n') {
      row_ = std::min(row_ + 1, kMaxRows - 1);
      wrap_pending_ = false;
      RowAt(row_);
    } else {
      PutChar(c, false, false);
    }
  }
}

void PlainScreen::Put(std::string_view text, bool marked, bool board_text) {
  for (char c : text) PutChar(c, marked, board_text);
}

std::string PlainScreen::BeforeCursor() const {
  std::string text;
  // A cursor move does not create the row it goes to, so there may be nothing to read yet.
  if (static_cast<size_t>(row_) >= rows_.size()) return text;
  const Row& row = rows_[static_cast<size_t>(row_)];
  const size_t end = std::min(row.cells.size(), static_cast<size_t>(column_));
  for (size_t i = 0; i < end; ++i) text += row.cells[i].c;
  return text;
}

void PlainScreen::BreakCodesOfBoardText(std::vector<Cell>& cells) {
  std::string text;
  for (const Cell& cell : cells) text += cell.c;
  // A blank begins and continues no code, so breaking one never makes another.
  for (size_t at = 0; at < text.size(); ++at) {
    const size_t length = RenegadeCodeLength(text, at);
    for (size_t i = at; i < at + length; ++i) {
      if (cells[i].board_text) {
        // Both copies change, so that the tests at later positions already see the blank. With '|'
        // from the art and "12" from a caller, the '1' is blanked and the row reads "| 2".
        cells[i].c = text[i] = ' ';
        break;
      }
    }
  }
}

PlainScreen::Rendered PlainScreen::Render() const {
  Rendered out;
  size_t last = rows_.size();
  while (last > 0 && rows_[last - 1].cells.empty()) --last;
  for (size_t r = 0; r < last; ++r) {
    // The codes are broken in a copy, which leaves the screen as written.
    std::vector<Cell> cells = rows_[r].cells;
    BreakCodesOfBoardText(cells);
    for (size_t i = 0; i < cells.size(); ++i) {
      // A span begins at a marked cell with no marked cell to its left. Marked texts that touch
      // thus share one span, and a text that wraps gets one span in each row.
      if (cells[i].marked && (i == 0 || !cells[i - 1].marked)) {
        size_t length = 0;
        while (i + length < cells.size() && cells[i + length].marked) ++length;
        out.marked.emplace_back(out.text.size(), length);
      }
      out.text += cells[i].c;
    }
    out.text += "\r\n";
  }
  return out;
}

}  // namespace quorax
