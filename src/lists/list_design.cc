#include "lists/list_design.h"

#include <array>
#include <cstdint>

#include "lists/shown_text.h"
#include "platform/cp437.h"

namespace quorax {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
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

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string RightAligned(const std::string& text, size_t width) {
  if (text.size() > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + text;
}

std::string Centered(const std::string& text) {
  const size_t shown = std::min(text.size(), kWidth);
  return std::string((kWidth - shown) / 2, ' ') + text.substr(0, shown);
}

std::string CountText(const ShownPlace& place) {
  return place.filled ? std::to_string(place.count) : "";
}

// The title and subtitle lines, and where the date stands in them (npos when it is not there).
struct Heading {
  std::string subtitle_indent;
  size_t date_in_subtitle = std::string::npos;
};

Heading HeadingOf(const ShownList& list) {
  Heading heading;
  heading.subtitle_indent = std::string((kWidth - std::min(list.subtitle.size(), kWidth)) / 2, ' ');
  if (!list.date.empty() && list.subtitle.ends_with(list.date)) {
    heading.date_in_subtitle = list.subtitle.size() - list.date.size();
  }
  return heading;
}

std::string SevenBit(std::string_view text) {
  std::string plain(text);
  for (char& c : plain) c = Cp437ToAscii(static_cast<uint8_t>(c));
  return plain;
}

}  // namespace

ListFile BuildAnsiDesign(const ShownList& list, const ListColors& colors) {
  ListFile file;
  std::string& out = file.bytes;
  auto line = [&out](const std::string& text) {
    out += text;
    out += kLineEnd;
  };
  const Heading heading = HeadingOf(list);
  line("\x1b[40m\x1b[2J\x1b[H");
  line("\x1b[0;1;31m" + Centered(list.title));
  out += "\x1b[34m" + heading.subtitle_indent;
  if (heading.date_in_subtitle != std::string::npos) {
    file.date_spans.emplace_back(out.size() + heading.date_in_subtitle, list.date.size());
  }
  line(list.subtitle);
  line("");
  line(colors.border +
       Frame(static_cast<char>(0xC9), static_cast<char>(0xCB), static_cast<char>(0xBB)));
  const auto& w = kAnsiColumns;
  line(kVertical + colors.rank + Padded("Rank", w[0]) + colors.border + kVertical + colors.user +
       Padded("   User Name", w[1]) + colors.border + kVertical + colors.rank_name +
       Padded("   Rank Name", w[2]) + colors.border + kVertical + colors.points +
       RightAligned(list.count_head, w[3]) + colors.border + kVertical);
  line(Frame(static_cast<char>(0xCC), static_cast<char>(0xCE), static_cast<char>(0xB9)));
  for (const ShownPlace& place : list.places) {
    const std::string name = place.name.substr(0, w[1]);
    const std::string rank = place.filled ? place.rank_name.substr(0, w[2]) : "";
    // The sysop's empty text keeps its codes; the board's texts are shown, never obeyed.
    const std::string shown_name =
        place.filled ? AnsiShownText(name, colors.user) : WithoutControlBytes(name);
    line(kVertical + colors.rank + Padded(std::to_string(place.place) + ".", w[0]) + colors.border +
         kVertical + colors.user + shown_name + std::string(w[1] - name.size(), ' ') +
         colors.border + kVertical + colors.rank_name + AnsiShownText(rank, colors.rank_name) +
         std::string(w[2] - rank.size(), ' ') + colors.border + kVertical + colors.points +
         RightAligned(CountText(place), w[3]) + colors.border + kVertical);
  }
  line(Frame(static_cast<char>(0xC8), static_cast<char>(0xCA), static_cast<char>(0xBC)) +
       "\x1b[0m");
  return file;
}

ListFile BuildPlainDesign(const ShownList& list) {
  ListFile file;
  std::string& out = file.bytes;
  auto line = [&out](const std::string& text) {
    out += text;
    out += kLineEnd;
  };
  const Heading heading = HeadingOf(list);
  const auto& w = kPlainColumns;
  auto row = [](const std::array<std::string, 4>& cells) {
    std::string text = "|";
    for (size_t i = 0; i < cells.size(); ++i) text += Padded(cells[i], kPlainColumns[i]) + "|";
    return text;
  };
  line("");
  line(Centered(SevenBit(list.title)));
  out += heading.subtitle_indent;
  if (heading.date_in_subtitle != std::string::npos) {
    file.date_spans.emplace_back(out.size() + heading.date_in_subtitle, list.date.size());
  }
  line(list.subtitle);
  line("");
  line(PlainFrame());
  line(row({" Rank", "    User Name", "    Rank Name", RightAligned(list.count_head, w[3])}));
  line(PlainFrame());
  for (const ShownPlace& place : list.places) {
    const std::string name = SevenBit(place.name);
    line(row({" " + std::to_string(place.place) + ".",
              " " + (place.filled ? PlainShownCell(name, w[1] - 1) : WithoutControlBytes(name)),
              " " + (place.filled ? PlainShownCell(SevenBit(place.rank_name), w[2] - 1) : ""),
              " " + RightAligned(CountText(place), w[3] - 1)}));
  }
  line(PlainFrame());
  return file;
}

}  // namespace quorax
