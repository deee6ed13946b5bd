// The console on a real terminal: raw keys through termios, the screen drawn with ANSI sequences.
// The drawing and the key decoding are kept apart from the terminal so that they can be tested
// without one.
#ifndef QUORAX_PLATFORM_TERMINAL_CONSOLE_H_
#define QUORAX_PLATFORM_TERMINAL_CONSOLE_H_

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/screen.h"

namespace quorax {

// The SGR parameter for the foreground colour `color` (0 to 15, PC order): 30 to 37 for the
// normal colours, 90 to 97 for the bright ones.
int AnsiForeground(int color);

// The row below the last row of `screen` that holds anything but blanks (1 for a blank screen).
int RowBelowText(const Screen& screen);

// What the terminal shows when it is smaller than the screen.
std::string TooSmallNotice(int columns, int rows);

// Turns the screen into the bytes that bring a terminal up to date with it. It remembers what
// the terminal shows and sends only the cells that changed: one cursor move per run of changed
// cells in a row, a colour change only when the colour differs from the last one sent. The screen
// is drawn in the terminal's top-left 80 x 25, every cell on black; control bytes go out as their
// code page 437 glyphs in UTF-8.
class TerminalRenderer {
 public:
  // The terminal shows something unknown: the next frame clears it and draws every cell.
  void Invalidate() { valid_ = false; }
  // Appends the bytes of the next frame to `frame`, ending with the cursor at the screen's
  // cursor, shown. Appends nothing when the terminal is already up to date.
  void Render(const Screen& screen, std::string& frame);

 private:
  void SetColor(int color, std::string& frame);

  std::array<Cell, kScreenWidth * kScreenHeight> shown_{};
  int cursor_x_ = 0;
  int cursor_y_ = 0;
  int color_ = -1;  // the foreground in force on the terminal; -1 when unknown
  bool valid_ = false;
};

// Turns the bytes the terminal sends for typed keys into keys: UTF-8 becomes code page 437 ('?'
// for what it lacks), CR or LF is Enter (the LF of CR LF is dropped), DEL or BS is Backspace,
// and the escape sequences of cursor and function keys are swallowed. An Esc byte alone is the
// Esc key only when nothing follows it soon; the caller waits and then calls Timeout.
class KeyDecoder {
 public:
  void Feed(uint8_t byte);
  // Takes a byte as Feed does but drops the keys it completes: the sequences it belongs to are
  // followed, so that the bytes after it decode as they should. Keys decoded before stay.
  void Drop(uint8_t byte);
  // Forgets the start of an unfinished sequence, which Timeout would settle into a key.
  void DropPending();
  // No further byte came while one was awaited: a pending Esc becomes the Esc key, a half
  // character becomes '?', a half escape sequence is dropped.
  void Timeout();
  // True while the decoder holds the start of an unfinished sequence.
  bool Pending() const { return state_ != State::kGround; }
  // The next decoded key, if any.
  std::optional<uint8_t> NextKey();

 private:
  enum class State { kGround, kEscape, kCsi, kCsiBracket, kSs3, kUtf8 };

  void FeedGround(uint8_t byte);
  void FeedUtf8(uint8_t byte);

  State state_ = State::kGround;
  std::deque<uint8_t> keys_;
  bool last_was_cr_ = false;
  int csi_length_ = 0;
  int utf8_needed_ = 0;
  int utf8_length_ = 0;
  char32_t utf8_code_point_ = 0;
};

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

#endif  // QUORAX_PLATFORM_TERMINAL_CONSOLE_H_
