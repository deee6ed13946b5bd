#include "platform/run_error.h"
#include "platform/terminal/console.h"

namespace quorax {

uint8_t ScriptedConsole::ReadKey() {
  if (next_ >= keys_.size()) throw InputEnded();
  return static_cast<uint8_t>(keys_[next_++]);
}

}  // namespace quorax
