/*
 * Walks through a file's bytes once and gives the text they show, the colour of each character and
 * the display codes met on the way. ShowAsRenegade keeps the current colour while it takes escape
 * sequences, pipe codes, caret codes and percent codes out of the stream; whatever matches none of
 * them is shown as it stands. Text and colors grow together, one entry per byte, and ColorsOf
 * relies on that to look up colours by position in the text.
 */
#include "support/renegade_display.h"

#include <array>

namespace quorax::testing {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The PC colour of an ANSI foreground number (0 to 7) with or without bold.
int PcColor(int ansi, bool bold) {
  // ANSI counts red as 1 and blue as 4, the PC the other way round. Bold red is 4 + 8 = 12.
  constexpr std::array<int, 8> kPcOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  return kPcOfAnsi[static_cast<size_t>(ansi & 7)] + (bold ? 8 : 0);
}

}  // namespace

std::vector<int> RenegadeView::ColorsOf(const std::string& shown) const {
  const size_t at = text.find(shown);
  // Only the first occurrence counts; text that is not shown gives an empty list.
  if (at == std::string::npos) return {};
  return std::vector<int>(colors.begin() + static_cast<std::ptrdiff_t>(at),
                          colors.begin() + static_cast<std::ptrdiff_t>(at + shown.size()));
}

RenegadeView ShowAsRenegade(const std::string& file_bytes) {
  RenegadeView view;
  int ansi = 7;
  bool bold = false;
  int color = PcColor(ansi, bold);
  const std::string& b = file_bytes;
  for (size_t i = 0; i < b.size();) {
    const char c = b[i];
    if (c == '\x1b') {
      // An escape sequence goes to the terminal; SGR sets the colour.
      size_t end = i + 1;
      if (end < b.size() && b[end] == '[') {
        ++end;
        while (end < b.size() && !(b[end] >= 0x40 && b[end] <= 0x7E)) ++end;
        if (end < b.size() && b[end] == 'm') {
          const std::string params = b.substr(i + 2, end - i - 2);
          size_t from = 0;
          // With <= an empty parameter list still gets one pass, with value 0, so a bare ESC[m
          // resets the colour. "0;1;31" leaves ansi 1 and bold, which is colour 12.
          while (from <= params.size()) {
            size_t to = params.find(';', from);
            if (to == std::string::npos) to = params.size();
            const int value = to > from ? std::stoi(params.substr(from, to - from)) : 0;
            if (value == 0) {
              ansi = 7;
              bold = false;
            } else if (value == 1) {
              bold = true;
            } else if (value == 22) {
              bold = false;
            } else if (value >= 30 && value <= 37) {
              ansi = value - 30;
            }
            from = to + 1;
          }
          color = PcColor(ansi, bold);
        }
      }
      // Steps past the final byte. In an unterminated sequence end is already b.size(), and the
      // outer loop stops.
      i = end + 1;
      continue;
    }
    if (c == '|' && i + 2 < b.size() && IsDigit(b[i + 1]) && IsDigit(b[i + 2])) {
      view.codes.push_back(b.substr(i, 3));
      const int value = (b[i + 1] - '0') * 10 + (b[i + 2] - '0');
      // Codes from 16 up are noted but leave the colour alone. ansi and bold are not touched
      // either, so a later SGR sequence works from the last SGR state: |12 and then ESC[1m gives
      // 15, if no SGR came before.
      if (value < 16) color = value;
      i += 3;
      continue;
    }
    if (c == '^' && i + 1 < b.size() && IsDigit(b[i + 1])) {
      view.codes.push_back(b.substr(i, 2));
      i += 2;
      continue;
    }
    if (c == '%' && i + 2 < b.size() && IsLetter(b[i + 1]) && IsLetter(b[i + 2])) {
      view.codes.push_back(b.substr(i, 3));
      // The code stands in the text in angle brackets, %AB as <%AB>, each of the five characters
      // in the current colour.
      for (char shown : "<" + b.substr(i, 3) + ">") {
        view.text += shown;
        view.colors.push_back(color);
      }
      i += 3;
      continue;
    }
    view.text += c;
    view.colors.push_back(color);
    ++i;
  }
  return view;
}

}  // namespace quorax::testing
