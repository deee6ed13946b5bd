#include "platform/terminal/program_main.h"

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
  ShowOnScreen(console.screen(), message);
  console.ReportError(program + ": " + message);
  console.Finish();
  return status;
}

}  // namespace

int RunOnConsole(Console& console, const std::string& program,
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
  console.Finish();
  return 0;
}

int RunConsoleProgram(const std::string& program, const std::function<void(Console&)>& body) {
  SetStopReportName(program);
  std::unique_ptr<Console> console = MakeSystemConsole();
  return RunOnConsole(*console, program, body);
}

}  // namespace quorax
