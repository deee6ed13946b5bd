#include <unistd.h>

#include "platform/terminal/console.h"
#include "platform/terminal/headless_console.h"
#include "platform/terminal/terminal_console.h"

namespace quorax {

std::unique_ptr<Console> MakeSystemConsole() {
  // A person at a terminal gets the drawn screen; cron, pipes and tests get plain text at the end.
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return std::make_unique<TerminalConsole>();
  return std::make_unique<HeadlessConsole>();
}

}  // namespace quorax
