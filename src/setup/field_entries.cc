#include "setup/field_entries.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace quorax {

Real48 ReadRealField(Console& console) {
  double value =
      ReadReal(console, [](double typed) { return Real48::FromDouble(typed).has_value(); });
  return *Real48::FromDouble(value);
}

void WriteLineAt(Screen& screen, int x, int y, std::string_view text) {
  screen.GotoXY(x, y);
  screen.WriteLine(text);
}

std::string FormatReal(const Real48& value) {
  // Every Real48 is a double whose exact decimal expansion ends within 170 places, so these
  // digits are exact, and a half at the third decimal is a true half.
  char exact[256];
  std::snprintf(exact, sizeof exact, "%.170f", std::fabs(value.ToDouble()));
  std::string digits = exact;
  size_t point = digits.find('.');
  bool round_up = digits[point + 3] >= '5';
  digits.resize(point + 3);
  if (round_up) {
    // Adds one at the second decimal, carrying to the left past the point.
    size_t i = digits.size();
    for (;;) {
      if (i == 0) {
        digits.insert(digits.begin(), '1');
        break;
      }
      --i;
      if (digits[i] == '.') continue;
      if (digits[i] != '9') {
        ++digits[i];
        break;
      }
      digits[i] = '0';
    }
  }
  bool negative = value.ToDouble() < 0 && digits.find_first_not_of("0.") != std::string::npos;
  return negative ? "-" + digits : digits;
}

}  // namespace quorax
