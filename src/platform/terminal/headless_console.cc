#include "platform/terminal/headless_console.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/run_error.h"
#include "platform/stop_signals.h"
#include "platform/write_fully.h"

namespace quorax {

std::string ScreenAsText(const Screen& screen, std::string_view line_end) {
  std::string text;
  size_t kept = 0;  // the length of `text` up to its last non-empty row
  for (int y = 1; y <= kScreenHeight; ++y) {
    int width = kScreenWidth;
    while (width > 0 && Cp437ToUnicode(screen.At(width, y).ch) == U' ') --width;
    text += Cp437ToUtf8(screen.TextAt(1, y, width));
    text += line_end;
    if (width > 0) kept = text.size();
  }
  text.resize(kept);
  return text;
}

HeadlessConsole::HeadlessConsole(int input_fd, int output_fd, int error_fd)
    : input_fd_(input_fd), output_fd_(output_fd), error_fd_(error_fd) {
  InstallStopHandlers(nullptr, /*report_on_stderr=*/true);
  // A reader of standard output that went away (`quorax /M | head -1`) fails the write of the
  // final screen, which comes after all the work; it must not end the program by a signal.
  signal(SIGPIPE, SIG_IGN);
}

int HeadlessConsole::NextByte() {
  while (buffer_begin_ == buffer_end_) {
    if (input_ended_) return -1;
    ssize_t got = read(input_fd_, buffer_, sizeof buffer_);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      input_ended_ = true;
      return -1;
    }
    buffer_begin_ = 0;
    buffer_end_ = static_cast<size_t>(got);
  }
  return static_cast<uint8_t>(buffer_[buffer_begin_++]);
}

uint8_t HeadlessConsole::ReadKey() {
  for (;;) {
    int byte = NextByte();
    if (byte < 0) throw InputEnded();
    bool after_cr = last_was_cr_;
    last_was_cr_ = byte == '\r';
    if (byte == '\n' && after_cr) continue;
    if (byte == '\r' || byte == '\n') return kKeyEnter;
    if (byte == 0x7F) return kKeyBackspace;
    return static_cast<uint8_t>(byte);
  }
}

void HeadlessConsole::Finish() {
  if (finished_) return;
  finished_ = true;
  if (output_fd_ == kNoOutput) return;
  errno = 0;
  if (!WriteFully(output_fd_, ScreenAsText(screen_))) output_error_ = errno != 0 ? errno : EIO;
}

void HeadlessConsole::ReportError(const std::string& message) {
  WriteFully(error_fd_, Cp437ToLogText(message) + "\n");
}

}  // namespace quorax
