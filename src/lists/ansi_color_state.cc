/*
 * Works out the colour that a stretch of ANSI art leaves in force. Follow scans the bytes, passing
 * each number of an SGR sequence to Apply and setting the '|' codes itself, and Sgr writes the
 * resulting state as one sequence. The state carries over from one call of Follow to the next.
 */
#include "lists/ansi_color_state.h"

#include "platform/terminal/pc_colors.h"

namespace quorax {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void AnsiColorState::Apply(int parameter) {
  if (parameter == 0) {
    foreground_ = 7;
    background_ = 0;
    bold_ = false;
    blink_ = false;
  } else if (parameter == 1) {
    bold_ = true;
  } else if (parameter == 5) {
    blink_ = true;
  } else if (parameter == 22) {
    bold_ = false;
  } else if (parameter == 25) {
    blink_ = false;
  } else if (parameter >= 30 && parameter <= 37) {
    foreground_ = parameter - 30;
  } else if (parameter == 39) {
    foreground_ = 7;
  } else if (parameter >= 40 && parameter <= 47) {
    background_ = parameter - 40;
  } else if (parameter == 49) {
    background_ = 0;
  }
}

void AnsiColorState::Follow(std::string_view bytes) {
  const std::string_view text = bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b') {
      size_t end = i + 1;
      if (end >= text.size()) return;
      // Only the escape byte is passed over; the byte after it is looked at afresh.
      if (text[end] != '[') continue;
      ++end;
      while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
      if (end >= text.size()) return;
      if (text[end] == 'm') {
        int value = 0;
        // Runs up to and including the final 'm', which applies the last number: 1;33m gives bold,
        // then foreground 3. An empty number counts as 0, so a bare m resets everything.
        for (size_t k = i + 2; k <= end; ++k) {
          if (IsDigit(text[k])) {
            // A parameter of more digits than any SGR has means nothing; it is not counted on.
            if (value < 1000) value = value * 10 + (text[k] - '0');
          } else if (text[k] == ';' || text[k] == 'm') {
            Apply(value);
            value = 0;
          }
        }
      }
      i = end;
    } else if (text[i] == '|') {
      if (i + 2 >= text.size()) return;
      if (IsDigit(text[i + 1]) && IsDigit(text[i + 2])) {
        const int code = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
        if (code < 16) {
          foreground_ = AnsiColorOf(code);
          // Code 12 sets bold and code 4 clears it; the background codes leave it alone.
          bold_ = code >= 8;
        } else if (code < 24) {
          background_ = AnsiColorOf(code - 16);
        }
        i += 2;
      }
    }
  }
}

std::string AnsiColorState::Sgr() const {
  // The leading 0 clears older attributes, so only those that are on need naming.
  std::string sgr = "\x1b[0;";
  if (bold_) sgr += "1;";
  if (blink_) sgr += "5;";
  sgr += std::to_string(30 + foreground_) + ";" + std::to_string(40 + background_) + "m";
  return sgr;
}

}  // namespace quorax
