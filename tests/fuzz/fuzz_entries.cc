// Fuzz target: the keyboard entries. The whole input and its first word go through the number
// parsers, which are checked against the C library; then the input is typed on a scripted
// console, entry after entry: the first key of each chooses the entry (whole number, real
// number, text, choice key, line, the setup editors' real field) and the keys after it are typed
// into it, until the keys run out. No entry ends otherwise: a word that is not a number, or not
// one in range, is asked for again.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "data/endian.h"
#include "fuzz_check.h"
#include "platform/run_error.h"
#include "platform/terminal/console.h"
#include "platform/terminal/entry.h"
#include "setup/field_entries.h"

namespace quorax {
namespace {

bool AllOf(std::string_view text, std::string_view allowed) {
  return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

constexpr std::string_view kDigits = "0123456789";

// A whole number as the entries read it, by the C library: an optional sign and decimal digits
// within 32 bits, or "$" and one to eight hexadecimal digits.
std::optional<int32_t> ReferenceInteger(std::string_view word) {
  if (word.empty()) return std::nullopt;
  if (word[0] == '$') {
    std::string_view digits = word.substr(1);
    if (digits.size() > 8 || !AllOf(digits, "0123456789abcdefABCDEF")) return std::nullopt;
    return static_cast<int32_t>(std::strtoul(std::string(digits).c_str(), nullptr, 16));
  }
  size_t sign = (word[0] == '+' || word[0] == '-') ? 1 : 0;
  if (!AllOf(word.substr(sign), kDigits)) return std::nullopt;
  errno = 0;
  long long value = std::strtoll(std::string(word).c_str(), nullptr, 10);
  if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

// A real number as the entries read it, by a regular expression for the grammar (optional sign,
// digits, an optional point with digits, an optional exponent) and the C library for the value;
// beyond the range of a double it is no number.
std::optional<double> ReferenceReal(std::string_view word) {
  static const std::regex kGrammar("[+-]?[0-9]+(\\.[0-9]+)?([eE][+-]?[0-9]+)?");
  std::string text(word);
  if (!std::regex_match(text, kGrammar)) return std::nullopt;
  double value = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

void CheckParsers(std::string_view word) {
  FUZZ_CHECK(ParseInteger(word) == ReferenceInteger(word));
  FUZZ_CHECK(ParseReal(word) == ReferenceReal(word));
  std::string_view first = FirstWord(word);
  FUZZ_CHECK(first.find_first_of(" \t") == std::string_view::npos);
  FUZZ_CHECK(word.find(first) != std::string_view::npos);
}

// The cursor never leaves the window.
void CheckCursor(const Screen& screen) {
  FUZZ_CHECK(screen.CursorColumn() >= screen.WindowLeft());
  FUZZ_CHECK(screen.CursorColumn() <= screen.WindowRight());
  FUZZ_CHECK(screen.CursorRow() >= screen.WindowTop());
  FUZZ_CHECK(screen.CursorRow() <= screen.WindowBottom());
}

// Types entries until the keys run out.
void TypeEntries(ScriptedConsole& console) {
  Screen& screen = console.screen();
  for (;;) {
    switch (console.ReadKey() % 6) {
      case 0: {
        // A range from a key: a byte's, a signed word's, a colour's or the contest's.
        static constexpr int32_t kRanges[][2] = {{0, 255}, {-32768, 32767}, {0, 15}, {0, 126}};
        const int32_t* range = kRanges[console.ReadKey() % 4];
        int32_t value = ReadIntegerInRange(console, range[0], range[1]);
        FUZZ_CHECK(value >= range[0] && value <= range[1]);
        break;
      }
      case 1:
        FUZZ_CHECK(std::isfinite(ReadReal(console)));
        break;
      case 2: {
        size_t length = console.ReadKey();
        const uint64_t scrolls = screen.scroll_count();
        const int x = screen.WhereX();
        const int y = screen.WhereY();
        std::string text = ReadText(console, length);
        FUZZ_CHECK(text.size() <= length);
        // What the field takes is what the screen shows, where the entry began.
        if (screen.scroll_count() == scrolls && x + text.size() <= 80 && text.size() > 0) {
          FUZZ_CHECK(screen.TextAt(x + screen.WindowLeft() - 1, y + screen.WindowTop() - 1,
                                   static_cast<int>(text.size())) == text);
        }
        break;
      }
      case 3: {
        int x = console.ReadKey() % 82;
        int y = console.ReadKey() % 27;
        char choice = ReadChoiceKey(console, x, y, "ABCX1");
        FUZZ_CHECK(std::string_view("ABCX1").find(choice) != std::string_view::npos);
        break;
      }
      case 4: {
        std::string line = ReadLine(console);
        FUZZ_CHECK(line.size() <= kMaxTypedLine);
        for (char c : line) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20);
        break;
      }
      case 5:
        FormatReal(ReadRealField(console));
        break;
    }
    CheckCursor(screen);
  }
}

int FuzzEntries(const uint8_t* data, size_t size) {
  const std::string_view input = CharView(data, size);
  CheckParsers(input);
  CheckParsers(FirstWord(input));

  ScriptedConsole console{std::string(input)};
  // Odd inputs type into the setup editors' window, whose last row scrolls.
  if (size > 0 && (data[0] & 1) != 0) console.screen().SetWindow(1, 10, 80, 25);
  try {
    TypeEntries(console);
  } catch (const RunError&) {
    FUZZ_CHECK(false);  // no entry stops the program
  } catch (const InputEnded&) {
  }
  CheckCursor(console.screen());
  return 0;
}

}  // namespace
}  // namespace quorax

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return quorax::FuzzEntries(data, size);
}
