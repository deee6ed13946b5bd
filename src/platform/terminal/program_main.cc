#include "platform/terminal/program_main.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/run_error.h"
#include "platform/stop_signals.h"

namespace quorax {
namespace {

// Writes the stop report below everything the window shows, so that it hides none of the
// messages before it; a full window scrolls up to make room.
void ShowOnScreen(Screen& screen, const std::string& message) {
  int last_used = 0;
  for (int y = screen.WindowTop(); y <= screen.WindowBottom(); ++y) {
    for (int x = screen.WindowLeft(); x <= screen.WindowRight(); ++x) {
      if (screen.At(x, y).ch != ' ') {
        last_used = y - screen.WindowTop() + 1;
        break;
      }
    }
  }
  int height = screen.WindowBottom() - screen.WindowTop() + 1;
  if (last_used < height) {
    screen.GotoXY(1, last_used + 1);
  } else {
    screen.GotoXY(1, height);
    screen.LineEnd();
  }
  screen.SetColor(7);
  screen.WriteLine(message);
}

int Stop(Console& console, const std::string& program, int status, const std::string& message) {
  const std::string told = message + CommitNote();
  ShowOnScreen(console.screen(), told);
  console.ReportError(program + ": " + told);
  return status;
}

// The status of a program whose body ended with `status`, once its final screen was shown: a
// final screen that could not be written to standard output is a failed write, told on standard
// error, unless the program had failed already.
int FinalScreenStatus(Console& console, const std::string& program, int status) {
  const int error = console.OutputError();
  if (error == 0) return status;
  console.ReportError(program + ": Runtime error " + std::to_string(kErrorDiskWrite) + ": " +
                      StdoutWriteFailure("final screen", error) + CommitNote());
  return status != 0 ? status : kErrorDiskWrite;
}

int StatusOfBody(Console& console, const std::string& program,
                 const std::function<void(Console&)>& body) {
  try {
    body(console);
  } catch (const RunError& error) {
    return Stop(console, program, error.code(),
                "Runtime error " + std::to_string(error.code()) + ": " + error.detail());
  } catch (const InputEnded&) {
    return Stop(console, program, kExitInputEnded,
                "Input ended while the program waited for a key; nothing more was saved.");
  } catch (const std::bad_alloc&) {
    return Stop(console, program, kErrorHeapOverflow,
                "Runtime error " + std::to_string(kErrorHeapOverflow) + ": out of memory");
  } catch (const std::exception& error) {
    return Stop(
        console, program, kErrorInternal,
        "Runtime error " + std::to_string(kErrorInternal) + ": internal error: " + error.what());
  } catch (...) {
    return Stop(console, program, kErrorInternal,
                "Runtime error " + std::to_string(kErrorInternal) + ": internal error");
  }
  return 0;
}

}  // namespace

int RunOnConsole(Console& console, const std::string& program,
                 const std::function<void(Console&)>& body) {
  const int status = StatusOfBody(console, program, body);
  console.Finish();
  return FinalScreenStatus(console, program, status);
}

void KeepStandardDescriptorsOpen() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Read-only: a write to it fails as a write to the closed descriptor would.
    int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0 && null_fd != fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
  }
}

int RunConsoleProgram(const std::string& program, const std::function<void(Console&)>& body) {
  SetStopReportName(program);
  std::unique_ptr<Console> console = MakeSystemConsole();
  return RunOnConsole(*console, program, body);
}

}  // namespace quorax
