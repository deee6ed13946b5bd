/*
 * Turns single keys from a console into choices, lines and numbers. A number entry loops in
 * ReadNumber: ReadLine collects a line, FirstWord cuts out its first word, and a parser wrapped in
 * a range or fit test judges it, an empty optional meaning that the user is asked again. ReadLine
 * echoes into the screen model itself and remembers one place per character, so that editing can
 * undo the echo. InputEnded from ReadKey is not caught here and ends an entry early.
 */
#include "platform/terminal/entry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace quorax {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Where a typed character was echoed, so that Backspace can take it back even after the echo
// wrapped to the next row or scrolled the window.
struct EchoPlace {
  int x;
  int y;
  // The scroll count just before the echo; the growth since then is the number of rows the
  // character has moved up.
  uint64_t scrolls;
};

// Needs a non-empty `places`; ReadLine keeps it exactly as long as the typed line.
void TakeBack(Screen& screen, std::vector<EchoPlace>& places) {
  EchoPlace place = places.back();
  places.pop_back();
  // A character echoed on row 20 at count 3 stands on row 19 once the count is 4: 20 - (4 - 3).
  int y = place.y - static_cast<int>(screen.scroll_count() - place.scrolls);
  if (y < 1) y = 1;
  screen.GotoXY(place.x, y);
  screen.Write(" ");
  screen.GotoXY(place.x, y);
}

// Reads typed lines until the first word of one is a number that `take` accepts. An empty line
// is passed over and a refused word asked for again, each where the cursor then stands.
template <typename Number>
Number ReadNumber(Console& console,
                  const std::function<std::optional<Number>(std::string_view)>& take) {
  for (;;) {
    std::string line = ReadLine(console);
    std::string_view word = FirstWord(line);
    if (word.empty()) continue;
    if (std::optional<Number> value = take(word)) return *value;
  }
}

}  // namespace

char ReadChoiceKey(Console& console, int x, int y, std::string_view choices) {
  console.screen().GotoXY(x, y);
  for (;;) {
    char key = static_cast<char>(console.ReadKey());
    // Only a to z are raised, so a lower-case letter listed in `choices` could never match.
    char upper = (key >= 'a' && key <= 'z') ? static_cast<char>(key - 'a' + 'A') : key;
    if (choices.find(upper) != std::string_view::npos) return upper;
  }
}

std::string ReadLine(Console& console, size_t max_length) {
  Screen& screen = console.screen();
  // A caller can lower the limit but not raise it.
  max_length = std::min(max_length, kMaxTypedLine);
  std::string line;
  std::vector<EchoPlace> places;
  for (;;) {
    uint8_t key = console.ReadKey();
    if (key == kKeyEnter) {
      screen.LineEnd();
      return line;
    }
    if (key == kKeyBackspace) {
      if (!line.empty()) {
        line.pop_back();
        TakeBack(screen, places);
      }
      continue;
    }
    if (key == kKeyEscape) {
      while (!line.empty()) {
        line.pop_back();
        TakeBack(screen, places);
      }
      continue;
    }
    if (key < 0x20 || line.size() >= max_length) continue;
    // Must come before Write, which moves the cursor and may scroll the window.
    places.push_back(EchoPlace{screen.WhereX(), screen.WhereY(), screen.scroll_count()});
    char c = static_cast<char>(key);
    screen.Write(std::string_view(&c, 1));
    line.push_back(c);
  }
}

std::string ReadText(Console& console, size_t max_length) { return ReadLine(console, max_length); }

std::string_view FirstWord(std::string_view line) {
  size_t begin = 0;
  while (begin < line.size() && IsBlank(line[begin])) ++begin;
  size_t end = begin;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  return line.substr(begin, end - begin);
}

std::optional<int32_t> ParseInteger(std::string_view word) {
  if (word.empty()) return std::nullopt;
  if (word[0] == '$') {
    if (word.size() < 2 || word.size() > 9) return std::nullopt;
    uint32_t value = 0;
    for (char c : word.substr(1)) {
      int digit = HexValue(c);
      if (digit < 0) return std::nullopt;
      value = (value << 4) | static_cast<uint32_t>(digit);
    }
    // Eight digits fill all 32 bits, so "$FFFFFFFF" gives -1.
    return static_cast<int32_t>(value);
  }
  size_t i = 0;
  bool negative = false;
  if (word[0] == '+' || word[0] == '-') {
    negative = word[0] == '-';
    i = 1;
  }
  if (i >= word.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < word.size(); ++i) {
    if (!IsDigit(word[i])) return std::nullopt;
    value = value * 10 + (word[i] - '0');
    // Exactly 2^31 still passes, because "-2147483648" needs it; without the minus sign the range
    // test below refuses it. Leaving early also keeps a long row of digits from overflowing
    // `value`.
    if (value > (int64_t{1} << 31)) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<double> ParseReal(std::string_view word) {
  size_t i = 0;
  // Moves `i` past a run of digits and tells whether there was one, so "5." and ".5" are both
  // refused.
  auto digits = [&]() {
    size_t start = i;
    while (i < word.size() && IsDigit(word[i])) ++i;
    return i > start;
  };
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
  if (!digits()) return std::nullopt;
  if (i < word.size() && word[i] == '.') {
    ++i;
    if (!digits()) return std::nullopt;
  }
  if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
    ++i;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    if (!digits()) return std::nullopt;
  }
  if (i != word.size()) return std::nullopt;
  // The form is checked first because strtod alone would also take "inf" or "0x1F" and stop
  // quietly at trailing characters.
  double value = std::strtod(std::string(word).c_str(), nullptr);
  // "1e999" is well formed but overflows to infinity.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

int32_t ReadIntegerInRange(Console& console, int32_t lo, int32_t hi) {
  return ReadNumber<int32_t>(console, [&](std::string_view word) -> std::optional<int32_t> {
    std::optional<int32_t> value = ParseInteger(word);
    if (value && (*value < lo || *value > hi)) return std::nullopt;
    return value;
  });
}

double ReadReal(Console& console, const std::function<bool(double)>& fits) {
  return ReadNumber<double>(console, [&](std::string_view word) -> std::optional<double> {
    std::optional<double> value = ParseReal(word);
    // Calling an empty std::function would throw, hence the test of `fits` itself.
    if (value && fits && !fits(*value)) return std::nullopt;
    return value;
  });
}

}  // namespace quorax
