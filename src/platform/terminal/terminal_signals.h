// The terminal's modes and the signals that concern it: raw keys while the program runs, the
// terminal given back on every way out (Ctrl-C, SIGTERM, SIGHUP) and on Ctrl-Z, taken again on
// continuing, and a change of the window size noted. A signal handler reaches nothing but
// process-wide state, and a process has one terminal, so this state is kept here, once.
#ifndef QUORAX_PLATFORM_TERMINAL_TERMINAL_SIGNALS_H_
#define QUORAX_PLATFORM_TERMINAL_TERMINAL_SIGNALS_H_

namespace quorax {

// Takes the terminal at the two descriptors: saves its modes and puts it in raw mode (when the
// input is a terminal), and installs the handlers. Only one console takes it at a time.
void TakeTerminal(int input_fd, int output_fd);
// Puts the terminal in raw mode again, after a stop gave it back.
void EnterRawMode();
// Gives the terminal its saved modes back, unless a handler did, and removes the handlers of
// Ctrl-Z, continuing and resizing.
void ReleaseTerminal();

// What the handlers noted since the last call: a continue after a stop, a new window size.
struct TerminalSignalNotes {
  bool resumed = false;
  bool resized = false;
};
TerminalSignalNotes TakeTerminalSignalNotes();

// The row where a handler that gives the terminal back leaves the cursor: below what the
// terminal shows.
void SetParkRow(int row);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_TERMINAL_TERMINAL_SIGNALS_H_
