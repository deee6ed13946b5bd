// The console on a real terminal: raw keys through termios, the screen drawn with ANSI sequences.
// The drawing (terminal_renderer.h), the key decoding (key_decoder.h) and the terminal's modes and
// signals (terminal_signals.h) are kept apart, the first two so that they can be tested without a
// terminal.
#ifndef QUORAX_PLATFORM_TERMINAL_TERMINAL_CONSOLE_H_
#define QUORAX_PLATFORM_TERMINAL_TERMINAL_CONSOLE_H_

#include <sys/types.h>

#include <chrono>
#include <string>

#include "platform/terminal/console.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/terminal_renderer.h"

namespace quorax {

// The row below the last row of `screen` that holds anything but blanks (1 for a blank screen).
int RowBelowText(const Screen& screen);

// What the terminal shows when it is smaller than the screen.
std::string TooSmallNotice(int columns, int rows);

// The terminal backend. The constructor takes over the terminal (raw keys, cleared screen) and
// installs the handlers that give it back on Ctrl-C, SIGTERM and SIGHUP, that give it back on
// Ctrl-Z and take it again on continuing, and that note a change of the window size. Those
// handlers reach the terminal through process-wide state, so only one may exist at a time.
class TerminalConsole : public Console {
 public:
  explicit TerminalConsole(int input_fd = 0, int output_fd = 1);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // The next key. None is taken while the terminal is too small to show the screen.
  uint8_t ReadKey() override;
  void Present() override;
  // Shows the final screen and leaves it on the terminal with the cursor below it, the
  // terminal as it was before.
  void Finish() override;
  // The screen already shows the error; it is written to standard error too, in UTF-8, when
  // that is not the terminal (a log file).
  void ReportError(const std::string& message) override;

 private:
  void OnScreenChanged();
  // Reads what was typed into `bytes`, waiting at most `timeout_ms`: the count read, 0 when
  // nothing came. Throws InputEnded when the terminal hung up.
  ssize_t ReadTyped(uint8_t* bytes, size_t size, int timeout_ms);
  // While the terminal is too small, its notice hides the screen: what is typed then is typed
  // blind, and is dropped rather than taken by whatever entry the screen would show.
  void DropKeysWhileTooSmall();
  // Brings the terminal up to date with the screen (or shows the too-small notice).
  void Flush();
  // Acts on what the signal handlers noted: a new window size, a continue after a stop.
  void TakeSignalNotes();
  void ReadWindowSize();
  bool TooSmall() const { return columns_ < kScreenWidth || rows_ < kScreenHeight; }
  void Send(const std::string& bytes);

  int input_fd_;
  int output_fd_;
  TerminalRenderer renderer_;
  KeyDecoder decoder_;
  int columns_ = kScreenWidth;
  int rows_ = kScreenHeight;
  bool notice_shown_ = false;
  bool dirty_ = true;
  bool output_failed_ = false;
  bool finished_ = false;
  std::chrono::steady_clock::time_point last_flush_;
  std::chrono::steady_clock::time_point last_byte_;
};

}  // namespace quorax

#endif  // QUORAX_PLATFORM_TERMINAL_TERMINAL_CONSOLE_H_
