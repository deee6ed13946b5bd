/*
 * Compares one environment variable with the step's whole name and raises SIGSTOP, which no
 * handler can catch.
 */
#include "platform/test_pause.h"

#include <signal.h>

#include <optional>
#include <string>

namespace quorax {

void PauseForTest(const Environment& env, std::string_view step) {
  std::optional<std::string> wanted = env.Get(kTestPauseVariable);
  if (wanted && *wanted == step) raise(SIGSTOP);
}

}  // namespace quorax
