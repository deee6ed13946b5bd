/*
 * Draws a list as a table of fixed columns, once with code page 437 line characters and escape
 * sequences and once with 7-bit frame characters. Both builders send finished lines through a
 * DesignWriter, which ends each with CR LF and notes where the date stands in the subtitle; Take
 * then moves the file out, so it has to come last.
 */
#include "lists/list_design.h"

#include <array>
#include <cstdint>

#include "lists/shown_text.h"
#include "platform/cp437.h"

namespace quorax {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// The widths of either column set and their five bars must add up to this: 4 + 35 + 25 + 10 and 5
// + 32 + 26 + 11 are 74 each, and 5 more make 79.
constexpr size_t kWidth = 79;

// The columns between the bars: place, name, rank name, count. The plain form starts each cell
// with a blank, so that no bar is followed by a digit (Renegade would read "|12" as a colour).
constexpr std::array<size_t, 4> kAnsiColumns = {4, 35, 25, 10};
constexpr std::array<size_t, 4> kPlainColumns = {5, 32, 26, 11};

constexpr char kVertical = static_cast<char>(0xBA);
constexpr char kHorizontal = static_cast<char>(0xCD);

std::string Frame(char left, char tee, char right) {
  std::string line(1, left);
  for (size_t i = 0; i < kAnsiColumns.size(); ++i) {
    if (i > 0) line += tee;
    line.append(kAnsiColumns[i], kHorizontal);
  }
  return line + right;
}

std::string PlainFrame() {
  std::string line = "+";
  for (size_t width : kPlainColumns) line += std::string(width, '-') + "+";
  return line;
}

// Cuts as well as fills: a text longer than `width` loses its end.
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A number too wide for its column becomes asterisks instead of losing digits and reading as a
// smaller one: 12345678901 in 10 columns shows ten of them.
std::string RightAligned(const std::string& text, size_t width) {
  if (text.size() > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + text;
}

// Blanks go on the left only, and the half is rounded down: 20 characters get (79 - 20) / 2 = 29
// of them.
std::string Centered(const std::string& text) {
  const size_t shown = std::min(text.size(), kWidth);
  return std::string((kWidth - shown) / 2, ' ') + text.substr(0, shown);
}

std::string CountText(const ShownPlace& place) {
  return place.filled ? std::to_string(place.count) : "";
}

// A design as it is written, line by line, with where the date stands in it.
class DesignWriter {
 public:
  void Line(const std::string& text) {
    file_.bytes += text;
    file_.bytes += kLineEnd;
  }
  // The list's subtitle, centred, after `color` (an escape sequence, or none); the date at its
  // end is noted as a place of the date.
  void Subtitle(const ShownList& list, const std::string& color) {
    file_.bytes += color + std::string((kWidth - std::min(list.subtitle.size(), kWidth)) / 2, ' ');
    // Every text ends with an empty one, so an empty date would be noted as a span of length 0.
    // The offset counts from the end of the blanks, before the subtitle is added: with 40
    // characters that end in a date of 10, it lies 30 further on.
    if (!list.date.empty() && list.subtitle.ends_with(list.date)) {
      file_.date_spans.emplace_back(file_.bytes.size() + list.subtitle.size() - list.date.size(),
                                    list.date.size());
    }
    Line(list.subtitle);
  }
  ListFile Take() { return std::move(file_); }

 private:
  ListFile file_;
};

}  // namespace

ListFile BuildAnsiDesign(const ShownList& list, const ListColors& colors) {
  DesignWriter out;
  // The black background is set before the screen is cleared, since many terminals erase with the
  // current background.
  out.Line("\x1b[40m\x1b[2J\x1b[H");
  out.Line("\x1b[0;1;31m" + Centered(list.title));
  out.Subtitle(list, "\x1b[34m");
  out.Line("");
  // From here to the last frame each line leaves the border colour on, and the first bar of the
  // next line relies on it.
  out.Line(colors.border +
           Frame(static_cast<char>(0xC9), static_cast<char>(0xCB), static_cast<char>(0xBB)));
  const auto& w = kAnsiColumns;
  out.Line(kVertical + colors.rank + Padded("Rank", w[0]) + colors.border + kVertical +
           colors.user + Padded("   User Name", w[1]) + colors.border + kVertical +
           colors.rank_name + Padded("   Rank Name", w[2]) + colors.border + kVertical +
           colors.points + RightAligned(list.count_head, w[3]) + colors.border + kVertical);
  out.Line(Frame(static_cast<char>(0xCC), static_cast<char>(0xCE), static_cast<char>(0xB9)));
  for (const ShownPlace& place : list.places) {
    // The cut comes before AnsiShownText, and the padding below is counted from the cut text, so
    // that bytes added for colour neither get cut nor shorten the padding.
    const std::string name = place.name.substr(0, w[1]);
    const std::string rank = place.filled ? place.rank_name.substr(0, w[2]) : "";
    // The sysop's empty text keeps its codes; the board's texts are shown, never obeyed.
    const std::string shown_name =
        place.filled ? AnsiShownText(name, colors.user) : WithoutControlBytes(name);
    out.Line(kVertical + colors.rank + Padded(std::to_string(place.place) + ".", w[0]) +
             colors.border + kVertical + colors.user + shown_name +
             std::string(w[1] - name.size(), ' ') + colors.border + kVertical + colors.rank_name +
             AnsiShownText(rank, colors.rank_name) + std::string(w[2] - rank.size(), ' ') +
             colors.border + kVertical + colors.points + RightAligned(CountText(place), w[3]) +
             colors.border + kVertical);
  }
  out.Line(Frame(static_cast<char>(0xC8), static_cast<char>(0xCA), static_cast<char>(0xBC)) +
           "\x1b[0m");
  return out.Take();
}

ListFile BuildPlainDesign(const ShownList& list) {
  DesignWriter out;
  const auto& w = kPlainColumns;
  auto row = [](const std::array<std::string, 4>& cells) {
    std::string text = "|";
    for (size_t i = 0; i < cells.size(); ++i) text += Padded(cells[i], kPlainColumns[i]) + "|";
    return text;
  };
  out.Line("");
  out.Line(Centered(Cp437TextToAscii(list.title)));
  out.Subtitle(list, "");
  out.Line("");
  out.Line(PlainFrame());
  out.Line(row({" Rank", "    User Name", "    Rank Name", RightAligned(list.count_head, w[3])}));
  out.Line(PlainFrame());
  for (const ShownPlace& place : list.places) {
    const std::string name = Cp437TextToAscii(place.name);
    // The leading blank takes one column of each cell, hence the widths less 1: 31 for the name,
    // 25 for the rank name, 10 for the count.
    out.Line(row(
        {" " + std::to_string(place.place) + ".",
         " " + (place.filled ? PlainShownCell(name, w[1] - 1) : WithoutControlBytes(name)),
         " " + (place.filled ? PlainShownCell(Cp437TextToAscii(place.rank_name), w[2] - 1) : ""),
         " " + RightAligned(CountText(place), w[3] - 1)}));
  }
  out.Line(PlainFrame());
  return out.Take();
}

}  // namespace quorax
