// The 16 colours of the PC text console, as the settings and the screen store them.
#ifndef QUORAX_PLATFORM_TERMINAL_PC_COLORS_H_
#define QUORAX_PLATFORM_TERMINAL_PC_COLORS_H_

#include <array>

namespace quorax {

// The ANSI colour number (0 to 7, added to 30 for a foreground) of a PC colour: its low three
// bits are the PC order black, blue, green, cyan, red, magenta, brown, grey, in which blue and
// red stand the other way round; bit 3 (the bright colours 8 to 15) is the caller's.
constexpr int AnsiColorOf(int pc_color) {
  constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsiOfPc[pc_color & 0x07];
}

}  // namespace quorax

#endif  // QUORAX_PLATFORM_TERMINAL_PC_COLORS_H_
