#include "platform/terminal/terminal_signals.h"

#include <errno.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>

#include "platform/stop_signals.h"

namespace quorax {

namespace {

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

}  // namespace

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

namespace {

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

void TakeTerminal(int input_fd, int output_fd) {
  terminal_state.input_fd = input_fd;
  terminal_state.output_fd = output_fd;
  terminal_state.resized = 0;
  terminal_state.resumed = 0;
  if (tcgetattr(input_fd, &terminal_state.saved) == 0) EnterRawMode();
  InstallStopHandlers(GiveBackTerminal);
  InstallHandler(SIGTSTP, OnSuspend);
  InstallHandler(SIGCONT, OnContinue);
  InstallHandler(SIGWINCH, OnWindowChange);
}

void ReleaseTerminal() {
  if (terminal_state.raw.exchange(false)) {
    tcsetattr(terminal_state.input_fd, TCSADRAIN, &terminal_state.saved);
  }
  signal(SIGTSTP, SIG_DFL);
  signal(SIGCONT, SIG_DFL);
  signal(SIGWINCH, SIG_DFL);
}

TerminalSignalNotes TakeTerminalSignalNotes() {
  TerminalSignalNotes notes;
  notes.resumed = terminal_state.resumed != 0;
  notes.resized = terminal_state.resized != 0;
  if (notes.resumed || notes.resized) {
    terminal_state.resumed = 0;
    terminal_state.resized = 0;
  }
  return notes;
}

void SetParkRow(int row) { terminal_state.park_row.store(row); }

}  // namespace quorax
