#include "platform/terminal/terminal_console.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/cp437.h"
#include "platform/run_error.h"
#include "platform/terminal/headless_console.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/write_fully.h"

namespace quorax {
namespace {

using Clock = std::chrono::steady_clock;

// At most this often the screen is drawn while the program writes: a few dozen frames a second
// are all the eye can follow, and a run that writes a name per user is never held up by drawing.
constexpr auto kFlushInterval = std::chrono::milliseconds(30);
// How long an Esc byte waits for the rest of a key's escape sequence before it is the Esc key.
constexpr auto kEscapeWait = std::chrono::milliseconds(50);
// The key wait wakes up this often to notice a resize or a continue that the handlers noted.
constexpr int kSignalPollMs = 100;

}  // namespace

int RowBelowText(const Screen& screen) {
  for (int y = kScreenHeight; y >= 1; --y) {
    for (int x = 1; x <= kScreenWidth; ++x) {
      if (!LooksBlank(screen.At(x, y))) return y + 1;
    }
  }
  return 1;
}

std::string TooSmallNotice(int columns, int rows) {
  const std::string sentences[] = {"QUORAX needs a terminal of at least " +
                                       std::to_string(kScreenWidth) + " x " +
                                       std::to_string(kScreenHeight) + "; this one is " +
                                       std::to_string(columns) + " x " + std::to_string(rows) + ".",
                                   "Please enlarge the window."};
  // Each sentence on lines of its own, broken between words to fit the narrow terminal.
  std::string notice;
  for (const std::string& sentence : sentences) {
    if (!notice.empty()) notice += "\r\n";
    size_t line_length = 0;
    size_t start = 0;
    while (start < sentence.size()) {
      size_t end = sentence.find(' ', start);
      if (end == std::string::npos) end = sentence.size();
      size_t word_length = end - start;
      if (line_length > 0 && line_length + 1 + word_length > static_cast<size_t>(columns)) {
        notice += "\r\n";
        line_length = 0;
      } else if (line_length > 0) {
        notice += ' ';
        ++line_length;
      }
      notice.append(sentence, start, word_length);
      line_length += word_length;
      start = end + 1;
    }
  }
  return notice;
}

TerminalConsole::TerminalConsole(int input_fd, int output_fd)
    : input_fd_(input_fd), output_fd_(output_fd) {
  TakeTerminal(input_fd, output_fd);
  ReadWindowSize();
  screen_.SetChangeListener([this] { OnScreenChanged(); });
  Flush();
}

TerminalConsole::~TerminalConsole() {
  try {
    Finish();
  } catch (...) {
    // Nothing more can be done for the terminal than Finish tried.
  }
}

void TerminalConsole::ReadWindowSize() {
  winsize size{};
  if (ioctl(output_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
  }
}

void TerminalConsole::TakeSignalNotes() {
  const TerminalSignalNotes notes = TakeTerminalSignalNotes();
  if (!notes.resumed && !notes.resized) return;
  if (notes.resumed && !finished_) EnterRawMode();
  // After a stop the terminal was used by others, after a resize it may have rearranged its
  // lines: either way everything is drawn anew.
  ReadWindowSize();
  renderer_.Invalidate();
  notice_shown_ = false;
  dirty_ = true;
}

void TerminalConsole::Send(const std::string& bytes) {
  if (output_failed_ || bytes.empty()) return;
  // A terminal that hung up fails every write (EIO); the program goes on and ends on its own.
  if (!WriteFully(output_fd_, bytes)) output_failed_ = true;
}

void TerminalConsole::Flush() {
  TakeSignalNotes();
  last_flush_ = Clock::now();
  if (!dirty_) return;
  dirty_ = false;
  std::string frame;
  if (TooSmall()) {
    if (notice_shown_) return;
    std::string notice = TooSmallNotice(columns_, rows_);
    frame = "\x1b[0m\x1b[H\x1b[2J" + notice;
    notice_shown_ = true;
    renderer_.Invalidate();  // the screen is drawn whole once the terminal is large enough
    int notice_rows = 1 + static_cast<int>(std::count(notice.begin(), notice.end(), '\n'));
    SetParkRow(std::min(notice_rows + 1, rows_));
  } else {
    renderer_.Render(screen_, frame);
    SetParkRow(std::min(RowBelowText(screen_), rows_));
  }
  Send(frame);
}

void TerminalConsole::Present() {
  if (!finished_) Flush();
}

void TerminalConsole::OnScreenChanged() {
  if (finished_) return;
  dirty_ = true;
  if (Clock::now() - last_flush_ >= kFlushInterval) Flush();
}

uint8_t TerminalConsole::ReadKey() {
  for (;;) {
    // Keys decoded before the notice came up were typed while the screen showed; they wait.
    TakeSignalNotes();
    if (!TooSmall()) {
      if (std::optional<uint8_t> key = decoder_.NextKey()) return *key;
    }
    Flush();
    if (TooSmall()) {
      DropKeysWhileTooSmall();
      continue;
    }
    int timeout_ms = kSignalPollMs;
    if (decoder_.Pending()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(last_byte_ + kEscapeWait -
                                                                        Clock::now());
      if (left.count() <= 0) {
        decoder_.Timeout();
        continue;
      }
      timeout_ms = std::min(timeout_ms, static_cast<int>(left.count()) + 1);
    }
    uint8_t bytes[256];
    ssize_t got = ReadTyped(bytes, sizeof bytes, timeout_ms);
    for (ssize_t i = 0; i < got; ++i) decoder_.Feed(bytes[i]);
  }
}

ssize_t TerminalConsole::ReadTyped(uint8_t* bytes, size_t size, int timeout_ms) {
  pollfd ready{input_fd_, POLLIN, 0};
  int polled = poll(&ready, 1, timeout_ms);
  if (polled < 0 && errno == EINTR) return 0;
  if (polled < 0) throw InputEnded();
  if (polled == 0) return 0;
  ssize_t got = read(input_fd_, bytes, size);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  if (got <= 0) throw InputEnded();  // the terminal hung up
  last_byte_ = Clock::now();
  return got;
}

void TerminalConsole::DropKeysWhileTooSmall() {
  uint8_t bytes[256];
  ssize_t got = ReadTyped(bytes, sizeof bytes, kSignalPollMs);
  for (ssize_t i = 0; i < got; ++i) decoder_.Drop(bytes[i]);
  if (decoder_.Pending() && Clock::now() - last_byte_ >= kEscapeWait) decoder_.DropPending();
}

void TerminalConsole::Finish() {
  if (finished_) return;
  dirty_ = true;
  Flush();
  finished_ = true;
  std::string tail = "\x1b[0m";
  if (TooSmall()) {
    // The notice hides the screen; the final screen is left as plain lines instead.
    tail += "\x1b[H\x1b[2J" + ScreenAsText(screen_, "\r\n");
    tail += "\x1b[?25h";
  } else {
    tail += "\x1b[?25h";
    AppendCursorMove(tail, 1, std::min(RowBelowText(screen_), rows_));
    tail += "\r\n";
  }
  Send(tail);
  ReleaseTerminal();
  screen_.SetChangeListener(nullptr);
}

void TerminalConsole::ReportError(const std::string& message) {
  if (!isatty(STDERR_FILENO)) WriteFully(STDERR_FILENO, Cp437ToLogText(message) + "\n");
}

}  // namespace quorax
