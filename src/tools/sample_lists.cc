#include "tools/sample_lists.h"

#include <string_view>

namespace quorax {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kPlaces = 10;

std::string Esc(std::string_view sequence) { return "\x1b[" + std::string(sequence); }

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

std::string TwoDigits(int n) {
  return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

// A field of `width` columns: its name, underscores, the closing @.
std::string Field(const std::string& name, int width) {
  return "@" + name + Repeat('_', width - 2 - static_cast<int>(name.size())) + "@";
}

// Code page 437 blocks and shades.
constexpr char kFull = static_cast<char>(0xDB);
constexpr char kLower = static_cast<char>(0xDC);
constexpr char kUpper = static_cast<char>(0xDF);
constexpr char kLight = static_cast<char>(0xB0);
constexpr char kMedium = static_cast<char>(0xB1);
constexpr char kDark = static_cast<char>(0xB2);
constexpr char kLeftHalf = static_cast<char>(0xDD);
constexpr char kRightHalf = static_cast<char>(0xDE);

// A band across the screen: shades darkening towards the middle, as art of the time drew it.
std::string Band(char block) {
  return Esc("0;34m") + Repeat(kLight, 4) + Repeat(kMedium, 4) + Repeat(kDark, 4) + Esc("1;34m") +
         Repeat(block, 55) + Esc("0;34m") + Repeat(kDark, 4) + Repeat(kMedium, 4) +
         Repeat(kLight, 4);
}

// The SAUCE record an ANSI editor appends: the end-of-file byte, then 128 bytes that name the
// art, its author and its size (80 columns by the template's lines).
std::string Sauce(int lines) {
  std::string sauce =
      "\x1a"
      "SAUCE00";
  auto text = [&sauce](std::string_view value, size_t width) {
    std::string field(value);
    field.resize(width, ' ');
    sauce += field;
  };
  text("Top Posters", 35);
  text("QUORAX sample", 20);
  text("QUORAX", 20);
  text("20270101", 8);
  sauce += std::string(4, '\0');  // file size: left for the editor
  sauce += '\x01';                // data type: character
  sauce += '\x01';                // file type: ANSi
  sauce += static_cast<char>(80);
  sauce += '\0';
  sauce += static_cast<char>(lines & 0xFF);
  sauce += static_cast<char>(lines >> 8);
  sauce += std::string(4, '\0');  // TInfo3, TInfo4
  sauce += '\0';                  // comments
  sauce += '\x01';                // flags: blink off (iCE colours)
  sauce += std::string(22, '\0');
  return sauce;
}

}  // namespace

std::string SampleListsFile() {
  return "; The top lists of this board, beside the bulletin: see \"Top lists\" in the README\n"
         "; and in man quorax. QUORAX reads this file at every /M and /A run.\n"
         "\n"
         "[list posters]\n"
         "by = posts\n"
         "top = 10\n"
         "title = The Board's Most Prolific Writers\n"
         "template = POSTERS.TPL\n"
         "ans = MISC\\POSTERS.ANS\n"
         "; The same list on the board's web page: its picture, a page and a JSON document.\n"
         "png = www/posters.png\n"
         "html = www/posters.html\n"
         "json = www/posters.json\n"
         "\n"
         "[list uploaders]\n"
         "by = upload-kb\n"
         "title = Top Uploaders by Kilobytes\n"
         "exclude = SYSOP\n"
         "ans = MISC\\UPLOADS.ANS\n"
         "\n"
         "[list callers]\n"
         "by = calls\n"
         "top = 15\n"
         "title = Most Frequent Callers\n"
         "asc = MISC\\CALLERS.ASC\n";
}

std::string SampleListTemplate() {
  std::string art;
  int lines = 0;
  auto line = [&](const std::string& text) {
    art += text;
    art += kLineEnd;
    ++lines;
  };
  line(Esc("0m") + Esc("2J") + Esc("1;1H") + Band(kLower));
  line(Esc("0;34m") + kLeftHalf + Esc("1;44m") + Esc("18C") + Esc("1;33;44m") + Field("TITLE", 40) +
       Esc("19C") + Esc("0;34m") + kRightHalf);
  line(Band(kUpper));
  line(Esc("0;36m") + Esc("3C") + "as of " + Esc("1;36m") + Field("DATE", 8) + Esc("0;36m") +
       Esc("34C") + "users ranked: " + Esc("1;36m") + Field("USERS", 7));
  line("");
  for (int place = 1; place <= kPlaces; ++place) {
    const std::string n = TwoDigits(place);
    // The best three stand out in bright colours and a full block.
    const bool podium = place <= 3;
    line(Esc("1C") + Esc(podium ? "1;31m" : "0;31m") + (podium ? kFull : kDark) + Esc("1;37m") +
         Field("PLACE" + n, 9) + Esc("0;37m") + "." + Esc("1C") + Esc(podium ? "1;33m" : "0;33m") +
         Field("NAME" + n, 27) + Esc("1C") + Esc("0;32m") + Field("RANK" + n, 18) + Esc("1C") +
         Esc("1;36m") + Field("COUNT" + n, 9) + " " + Esc("0;36m") + "posts");
  }
  line("");
  line(Esc("0;34m") + Esc("3C") + Repeat(kUpper, 73));
  line(Esc("0;37m") + Esc("3C") + "Post a message today and see your name here! " + Esc("1;34m") +
       "(c) the sysop" + Esc("0m"));
  return art + Sauce(lines);
}

}  // namespace quorax
