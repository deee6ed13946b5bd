// A display file as Renegade shows it to a caller: Renegade acts on its own codes in the file
// ('|' and two digits, '^' and a digit, '%' and two letters) and passes escape sequences to the
// caller's terminal. The tests read what a caller would see, and every code Renegade would obey.
#ifndef QUORAX_TESTS_SUPPORT_RENEGADE_DISPLAY_H_
#define QUORAX_TESTS_SUPPORT_RENEGADE_DISPLAY_H_

#include <string>
#include <vector>

namespace quorax::testing {

struct RenegadeView {
  // The characters shown, in order, without escape sequences and codes; a '%' code shows as
  // "<%XX>", as it would expand to the viewer's data.
  std::string text;
  // The PC colour (0 to 15) each character of `text` is shown in, from the SGR sequences and the
  // colour codes before it.
  std::vector<int> colors;
  // Every code Renegade would obey, as it stands in the file ("|12", "%SL", "^4").
  std::vector<std::string> codes;

  // The colours of the characters of the first `shown` in `text`; empty when it is not there.
  std::vector<int> ColorsOf(const std::string& shown) const;
};

RenegadeView ShowAsRenegade(const std::string& file_bytes);

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SUPPORT_RENEGADE_DISPLAY_H_
