// The console of runs without a terminal (cron, pipes, tests): keys from standard input, the final
// screen printed as text at the end.
#ifndef QUORAX_PLATFORM_TERMINAL_HEADLESS_CONSOLE_H_
#define QUORAX_PLATFORM_TERMINAL_HEADLESS_CONSOLE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal/console.h"

namespace quorax {

// The screen as UTF-8 text: one line per row, each ended by `line_end`, with the trailing blanks
// of every row and the trailing empty rows left out.
std::string ScreenAsText(const Screen& screen, std::string_view line_end = "\n");

// The output descriptor of a headless console that prints no final screen.
inline constexpr int kNoOutput = -1;

// Reads keys byte by byte from `input_fd` (standard input by default): CR or LF is Enter, and
// the LF of a CR LF pair is dropped so that the pair is one Enter; DEL is Backspace; every other
// byte is a key as it stands. Finish prints the final screen to `output_fd` (unless it is
// kNoOutput), ReportError writes to `error_fd`. Installs the stop handlers, so that temporary files
// go on SIGTERM and the like.
class HeadlessConsole : public Console {
 public:
  explicit HeadlessConsole(int input_fd = 0, int output_fd = 1, int error_fd = 2);

  // Throws InputEnded at the end of the input (or when it cannot be read).
  uint8_t ReadKey() override;
  // Prints the final screen; later calls do nothing.
  void Finish() override;
  void ReportError(const std::string& message) override;
  int OutputError() const override { return output_error_; }

 private:
  // The next byte of input, or -1 at its end.
  int NextByte();

  int input_fd_;
  int output_fd_;
  int error_fd_;
  char buffer_[4096];
  size_t buffer_begin_ = 0;
  size_t buffer_end_ = 0;
  bool input_ended_ = false;
  bool last_was_cr_ = false;
  bool finished_ = false;
  int output_error_ = 0;
};

}  // namespace quorax

#endif  // QUORAX_PLATFORM_TERMINAL_HEADLESS_CONSOLE_H_
