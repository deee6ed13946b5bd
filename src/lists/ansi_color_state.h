// The colour in force at a point of ANSI art: what its SGR sequences and Renegade's colour codes
// ('|' and two digits) before that point set. A field of a template is filled in that colour.
#ifndef QUORAX_LISTS_ANSI_COLOR_STATE_H_
#define QUORAX_LISTS_ANSI_COLOR_STATE_H_

#include <string>
#include <string_view>

namespace quorax {

class AnsiColorState {
 public:
  // Follows the bytes of the art, in order, each piece whole (no sequence or code runs on into
  // the next piece).
  void Follow(std::string_view bytes);
  // The escape sequence that sets the colour in force, whatever was in force before it.
  std::string Sgr() const;

 private:
  void Apply(int parameter);

  int foreground_ = 7;  // ANSI order, 0 to 7
  int background_ = 0;
  bool bold_ = false;
  bool blink_ = false;
};

}  // namespace quorax

#endif  // QUORAX_LISTS_ANSI_COLOR_STATE_H_
