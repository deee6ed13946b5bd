// A private tmux server for driving the built programs on a real terminal of 80 x 25, and a
// reader for what its pane shows, with colours.
#ifndef QUORAX_TESTS_E2E_TMUX_SESSION_H_
#define QUORAX_TESTS_E2E_TMUX_SESSION_H_

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/host_tools.h"
#include "support/test_support.h"

namespace quorax::testing {

// Runs a program (looked up in PATH) and returns what it wrote; its exit status goes to `status`
// (-1 when it could not run). The output goes through a file, not a pipe, since the tmux server
// that a command starts keeps the descriptors it inherited. The program runs outside any tmux the
// tests themselves run in.
inline std::string RunCommand(const std::vector<std::string>& argv, int* status = nullptr) {
  char path[] = "/tmp/quorax-command-XXXXXX";
  int out = mkstemp(path);
  if (out < 0) return "";
  unlink(path);
  pid_t pid = fork();
  if (pid == 0) {
    int null_in = open("/dev/null", O_RDONLY);
    dup2(null_in, 0);
    dup2(out, 1);
    dup2(out, 2);
    unsetenv("TMUX");
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  if (status != nullptr) *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  std::string output;
  char buffer[4096];
  ssize_t got;
  while ((got = pread(out, buffer, sizeof buffer, static_cast<off_t>(output.size()))) > 0) {
    output.append(buffer, static_cast<size_t>(got));
  }
  close(out);
  return output;
}

// Success when tmux runs; a failure that names its package otherwise.
inline ::testing::AssertionResult TmuxInstalled() { return ToolWorks({"tmux", "-V"}, "tmux"); }

// What a pane shows, read from `capture-pane -p -e`: characters with their SGR colour codes
// (0 for the terminal's default).
class PaneCapture {
 public:
  struct Cell {
    std::string glyph;  // UTF-8
    int fg = 0;
    int bg = 0;
    bool bold = false;  // SGR 1, which ANSI art uses for the bright colours
  };

  PaneCapture() = default;
  explicit PaneCapture(const std::string& captured) {
    rows_.emplace_back();
    int fg = 0;
    int bg = 0;  // the capture carries colours on from one line to the next
    bool bold = false;
    for (size_t i = 0; i < captured.size();) {
      char c = captured[i];
      if (c == '\n') {
        rows_.emplace_back();
        ++i;
      } else if (c == '\x1b' && i + 1 < captured.size() && captured[i + 1] == '[') {
        size_t end = i + 2;
        while (end < captured.size() && captured[end] >= 0x30 && captured[end] <= 0x3F) ++end;
        if (end < captured.size() && captured[end] == 'm') {
          ApplyColours(captured.substr(i + 2, end - i - 2), fg, bg, bold);
        }
        i = end + 1;
      } else {
        uint8_t lead = static_cast<uint8_t>(c);
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        rows_.back().push_back(Cell{captured.substr(i, length), fg, bg, bold});
        i += length;
      }
    }
  }

  // `length` characters of `row` from `column` (both from 1), blanks past the end of a line.
  std::string Text(int row, int column, int length) const {
    std::string text;
    for (int x = column; x < column + length; ++x) text += At(row, x).glyph;
    return text;
  }
  const Cell& At(int row, int column) const {
    static const Cell kBlank{" ", 0, 0};
    if (row < 1 || row > static_cast<int>(rows_.size())) return kBlank;
    const std::vector<Cell>& line = rows_[row - 1];
    return column >= 1 && column <= static_cast<int>(line.size()) ? line[column - 1] : kBlank;
  }

 private:
  static void ApplyColours(const std::string& params, int& fg, int& bg, bool& bold) {
    std::vector<int> codes{0};
    for (char c : params) {
      if (c == ';') {
        codes.push_back(0);
      } else {
        codes.back() = codes.back() * 10 + (c - '0');
      }
    }
    for (size_t k = 0; k < codes.size(); ++k) {
      int code = codes[k];
      if (code == 0) {
        fg = bg = 0;
        bold = false;
      } else if (code == 1) {
        bold = true;
      } else if (code == 22) {
        bold = false;
      } else if (code == 38 || code == 48) {
        k += k + 1 < codes.size() && codes[k + 1] == 5 ? 2 : 4;  // 256 or true colours
      } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
        fg = code;
      } else if (code == 39) {
        fg = 0;
      } else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) {
        bg = code;
      } else if (code == 49) {
        bg = 0;
      }
    }
  }

  std::vector<std::vector<Cell>> rows_;
};

// The script a pane runs for a program test: `program` in `folder`, then its exit status into
// `status_file`; the shell then waits, so that the pane stays to be looked at.
inline std::string ProgramScript(const std::string& folder, const std::string& program,
                                 const std::string& status_file) {
  return "cd '" + folder + "' || exit 1\n'" + program + "'\necho $? > '" + status_file +
         "'\nexec sleep 30\n";
}

// How long a test waits, at most, for a screen or a file the program makes: only a bound, never a
// pause, and generous, as a loaded machine of two cores can keep a program waiting a long while.
inline constexpr std::chrono::seconds kScreenWait{kPatienceSeconds};

// The text of `path` once it exists and holds something, waiting at most `timeout`; empty when
// it does not come.
inline std::string WaitForFileText(const std::string& path, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!text.empty() || std::chrono::steady_clock::now() >= deadline) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// A detached tmux session of 80 x 25 (no status line) on a server of its own, which goes with
// the object. The pane runs `command` through sh and stays after it ends.
class TmuxSession {
 public:
  TmuxSession(const std::string& work_dir, const std::string& command) {
    static int sessions = 0;
    socket_ = "quorax-test-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
    std::string config = work_dir + "/tmux.conf";
    std::ofstream(config) << "set -g status off\nset -g remain-on-exit on\n";
    int status = -1;
    RunCommand({"tmux", "-L", socket_, "-f", config, "new-session", "-d", "-x", "80", "-y", "25",
                "-s", "quorax", command},
               &status);
    started_ = status == 0;
    if (started_) socket_path_ = Tmux({"display-message", "-p", "#{socket_path}"});
    while (!socket_path_.empty() && socket_path_.back() == '\n') socket_path_.pop_back();
  }
  ~TmuxSession() {
    RunCommand({"tmux", "-L", socket_, "kill-server"});
    if (!socket_path_.empty()) unlink(socket_path_.c_str());  // the server leaves it behind
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }
  // The pane's size as tmux sees it, "80x25".
  std::string PaneSize() {
    std::string size =
        Tmux({"display-message", "-p", "-t", "quorax", "#{pane_width}x#{pane_height}"});
    while (!size.empty() && size.back() == '\n') size.pop_back();
    return size;
  }
  std::string Capture() { return Tmux({"capture-pane", "-p", "-e", "-t", "quorax"}); }
  void SendKeys(const std::string& keys) { Tmux({"send-keys", "-t", "quorax", keys}); }
  // Makes the window `columns` x `rows`, as a sysop dragging its corner would.
  void Resize(int columns, int rows) {
    Tmux({"resize-window", "-t", "quorax", "-x", std::to_string(columns), "-y",
          std::to_string(rows)});
  }

  // How many bytes the pane's program (the child of the pane's shell) has read so far, from the
  // kernel's count in /proc; -1 when it cannot be told. A key typed where nothing on the screen
  // changes is known to be taken once this grows.
  long long ProgramBytesRead() {
    std::string shell = Tmux({"display-message", "-p", "-t", "quorax", "#{pane_pid}"});
    while (!shell.empty() && shell.back() == '\n') shell.pop_back();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      if (!std::getline(stat, line)) continue;
      // "PID (COMMAND) STATE PPID ...": the command may hold blanks and parentheses.
      const size_t close = line.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(line.substr(close + 1));
      std::string state;
      std::string parent;
      if (!(rest >> state >> parent) || parent != shell) continue;
      std::ifstream io(entry.path() / "io");
      for (std::string field; io >> field;) {
        long long value = 0;
        if (!(io >> value)) break;
        if (field == "rchar:") return value;
      }
    }
    return -1;
  }

  // Captures the pane until `ready` holds for it, for at most `timeout`; returns the last capture.
  // Once it holds, the pane is captured again until it stops changing, so that a screen still
  // being drawn (a slow machine can show half of one) is not taken for the finished one.
  PaneCapture WaitFor(const std::function<bool(const PaneCapture&)>& ready,
                      std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string text = Capture();
    while (!ready(PaneCapture(text)) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      text = Capture();
    }
    while (std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      std::string again = Capture();
      if (again == text) break;
      text = again;
    }
    return PaneCapture(text);
  }

 private:
  std::string Tmux(std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-L", socket_});
    return RunCommand(args);
  }

  std::string socket_;
  std::string socket_path_;
  bool started_ = false;
};

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_E2E_TMUX_SESSION_H_
