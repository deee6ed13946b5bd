#include "platform/terminal_console.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>

#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/pc_colors.h"
#include "platform/run_error.h"
#include "platform/stop_signals.h"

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
// An escape sequence longer than this is not a key's; it is dropped.
constexpr int kMaxCsiLength = 16;

// What the signal handlers need of the terminal. A handler can reach nothing but process-wide
// state, and a process has one terminal, so this lives here rather than in the console.
struct TerminalSignalState {
  int input_fd = 0;
  int output_fd = 1;
  termios saved{};
  std::atomic<bool> raw{false};  // the terminal is in raw mode and has to be given back
  std::atomic<int> park_row{1};  // where the cursor goes when the program is stopped
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t resumed = 0;
};
TerminalSignalState terminal_state;

void AppendNumber(std::string& out, int number) {
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, result.ptr);
}

void AppendCursorMove(std::string& out, int x, int y) {
  out += "\x1b[";
  AppendNumber(out, y);
  out += ';';
  AppendNumber(out, x);
  out += 'H';
}

bool LooksBlank(const Cell& cell) { return Cp437ToUnicode(cell.ch) == U' '; }

// Cells that show the same glyph in the same colour (NUL and blank look alike).
bool LooksAlike(const Cell& a, const Cell& b) {
  return a.color == b.color && Cp437ToUnicode(a.ch) == Cp437ToUnicode(b.ch);
}

// Async-signal-safe pieces: only write, tcsetattr and plain character work.
void WriteRaw(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    size -= static_cast<size_t>(written);
  }
}

size_t PutText(char* out, size_t at, const char* text) {
  while (*text != '\0') out[at++] = *text++;
  return at;
}

size_t PutNumber(char* out, size_t at, int number) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0 && count < 11);
  while (count > 0) out[at++] = digits[--count];
  return at;
}

// Gives the terminal back: colours reset, cursor shown below the screen's text, the saved modes.
// Used by the stop handlers and on Ctrl-Z; does nothing when the terminal is not raw.
void GiveBackTerminal() {
  if (!terminal_state.raw.exchange(false)) return;
  char reset[48];
  size_t length = PutText(reset, 0, "\x1b[0m\x1b[?25h\x1b[");
  length = PutNumber(reset, length, terminal_state.park_row.load());
  length = PutText(reset, length, ";1H\r\n");
  WriteRaw(terminal_state.output_fd, reset, length);
  tcsetattr(terminal_state.input_fd, TCSADRAIN, &terminal_state.saved);
}

void EnterRawMode() {
  termios raw = terminal_state.saved;
  // Ctrl-S and Ctrl-Q are keys, CR stays CR, and output goes out as sent.
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | PARMRK);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // No echo, no line editing; Ctrl-C and Ctrl-Z still signal, where the handlers catch them.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  // Ctrl-\ would end the program without giving the terminal back; it is a key instead.
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Marked raw first, so that a signal arriving in between still restores the saved modes.
  terminal_state.raw.store(true);
  tcsetattr(terminal_state.input_fd, TCSADRAIN, &raw);
}

void OnWindowChange(int) { terminal_state.resized = 1; }

void OnContinue(int) { terminal_state.resumed = 1; }

void OnSuspend(int) {
  int saved_errno = errno;
  GiveBackTerminal();
  // Stop for real, by the default action, then catch the next Ctrl-Z again.
  signal(SIGTSTP, SIG_DFL);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
  raise(SIGTSTP);
  struct sigaction action {};
  action.sa_handler = OnSuspend;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, nullptr);
  errno = saved_errno;
}

void InstallHandler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

}  // namespace

int AnsiForeground(int color) {
  color &= 0x0F;
  return (color < 8 ? 30 : 90) + AnsiColorOf(color);
}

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

void TerminalRenderer::SetColor(int color, std::string& frame) {
  if (color == color_) return;
  frame += "\x1b[";
  if (color_ < 0) frame += "0;40;";  // the first colour of a frame sets the background too
  AppendNumber(frame, AnsiForeground(color));
  frame += 'm';
  color_ = color;
}

void TerminalRenderer::Render(const Screen& screen, std::string& frame) {
  bool full = !valid_;
  bool drew = false;
  if (full) {
    frame += "\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
    color_ = -1;
    drew = true;
  }
  for (int y = 1; y <= kScreenHeight; ++y) {
    Cell* shown_row = &shown_[(y - 1) * kScreenWidth];
    int x = 1;
    while (x <= kScreenWidth) {
      if (!full && LooksAlike(shown_row[x - 1], screen.At(x, y))) {
        ++x;
        continue;
      }
      if (!drew) {
        frame += "\x1b[?25l";  // no cursor flying over the screen while it is drawn
        drew = true;
      }
      AppendCursorMove(frame, x, y);
      do {
        const Cell& cell = screen.At(x, y);
        SetColor(cell.color, frame);
        AppendUtf8(frame, Cp437ToUnicode(cell.ch));
        shown_row[x - 1] = cell;
        ++x;
      } while (x <= kScreenWidth && (full || !LooksAlike(shown_row[x - 1], screen.At(x, y))));
    }
  }
  int cursor_x = screen.CursorColumn();
  int cursor_y = screen.CursorRow();
  if (drew || cursor_x != cursor_x_ || cursor_y != cursor_y_) {
    AppendCursorMove(frame, cursor_x, cursor_y);
    cursor_x_ = cursor_x;
    cursor_y_ = cursor_y;
  }
  if (drew) frame += "\x1b[?25h";
  valid_ = true;
}

void KeyDecoder::Feed(uint8_t byte) {
  switch (state_) {
    case State::kGround:
      FeedGround(byte);
      return;
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kCsi;
        csi_length_ = 0;
      } else if (byte == 'O') {
        state_ = State::kSs3;
      } else {
        // Esc followed at once by another key (Alt+key sends this): both are keys.
        keys_.push_back(kKeyEscape);
        state_ = State::kGround;
        FeedGround(byte);
      }
      return;
    case State::kCsi:
      if (csi_length_ == 0 && byte == '[') {
        state_ = State::kCsiBracket;  // the Linux console's F1 to F5: ESC [ [ A to ESC [ [ E
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::kGround;  // the final byte ends the sequence
      } else if (byte >= 0x20 && byte <= 0x3F && ++csi_length_ < kMaxCsiLength) {
        // a parameter or intermediate byte
      } else {
        state_ = State::kGround;
        if (byte < 0x20 || byte >= 0x80) FeedGround(byte);
      }
      return;
    case State::kCsiBracket:
    case State::kSs3:
      state_ = State::kGround;
      if (byte < 0x20 || byte >= 0x7F) FeedGround(byte);
      return;
    case State::kUtf8:
      FeedUtf8(byte);
      return;
  }
}

void KeyDecoder::FeedGround(uint8_t byte) {
  bool after_cr = last_was_cr_;
  last_was_cr_ = byte == '\r';
  if (byte == '\n' && after_cr) return;  // CR LF (a pasted line) is one Enter
  if (byte == '\r' || byte == '\n') {
    keys_.push_back(kKeyEnter);
  } else if (byte == 0x7F || byte == 0x08) {
    keys_.push_back(kKeyBackspace);
  } else if (byte == 0x1B) {
    state_ = State::kEscape;
  } else if (byte < 0x80) {
    keys_.push_back(byte);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    utf8_length_ = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    utf8_needed_ = utf8_length_ - 1;
    utf8_code_point_ = byte & (0x7F >> utf8_length_);
    state_ = State::kUtf8;
  } else {
    keys_.push_back('?');  // a byte that cannot start a UTF-8 character
  }
}

void KeyDecoder::FeedUtf8(uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    keys_.push_back('?');  // the character broke off
    state_ = State::kGround;
    FeedGround(byte);
    return;
  }
  utf8_code_point_ = (utf8_code_point_ << 6) | (byte & 0x3F);
  if (--utf8_needed_ > 0) return;
  state_ = State::kGround;
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t code_point = utf8_code_point_;
  bool valid = code_point >= kSmallest[utf8_length_] && code_point <= 0x10FFFF &&
               (code_point < 0xD800 || code_point > 0xDFFF);
  keys_.push_back(valid ? UnicodeToCp437(code_point) : '?');
}

void KeyDecoder::Drop(uint8_t byte) {
  const size_t kept = keys_.size();
  Feed(byte);
  keys_.resize(kept);
}

void KeyDecoder::DropPending() { state_ = State::kGround; }

void KeyDecoder::Timeout() {
  if (state_ == State::kEscape) keys_.push_back(kKeyEscape);
  if (state_ == State::kUtf8) keys_.push_back('?');
  state_ = State::kGround;
}

std::optional<uint8_t> KeyDecoder::NextKey() {
  if (keys_.empty()) return std::nullopt;
  uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

TerminalConsole::TerminalConsole(int input_fd, int output_fd)
    : input_fd_(input_fd), output_fd_(output_fd) {
  terminal_state.input_fd = input_fd;
  terminal_state.output_fd = output_fd;
  terminal_state.resized = 0;
  terminal_state.resumed = 0;
  if (tcgetattr(input_fd, &terminal_state.saved) == 0) EnterRawMode();
  InstallStopHandlers(GiveBackTerminal);
  InstallHandler(SIGTSTP, OnSuspend);
  InstallHandler(SIGCONT, OnContinue);
  InstallHandler(SIGWINCH, OnWindowChange);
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
  bool resumed = terminal_state.resumed != 0;
  bool resized = terminal_state.resized != 0;
  if (!resumed && !resized) return;
  terminal_state.resumed = 0;
  terminal_state.resized = 0;
  if (resumed && !finished_) EnterRawMode();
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
    terminal_state.park_row.store(std::min(notice_rows + 1, rows_));
  } else {
    renderer_.Render(screen_, frame);
    terminal_state.park_row.store(std::min(RowBelowText(screen_), rows_));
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
  if (terminal_state.raw.exchange(false)) {
    tcsetattr(input_fd_, TCSADRAIN, &terminal_state.saved);
  }
  signal(SIGTSTP, SIG_DFL);
  signal(SIGCONT, SIG_DFL);
  signal(SIGWINCH, SIG_DFL);
  screen_.SetChangeListener(nullptr);
}

void TerminalConsole::ReportError(const std::string& message) {
  if (!isatty(STDERR_FILENO)) WriteFully(STDERR_FILENO, Cp437ToLogText(message) + "\n");
}

}  // namespace quorax
