// Named steps at which a test can hold the program still, to act on its files at a known point.
#ifndef QUORAX_PLATFORM_TEST_PAUSE_H_
#define QUORAX_PLATFORM_TEST_PAUSE_H_

#include <string_view>

#include "platform/environment.h"

namespace quorax {

// The variable that names the step, for tests only.
inline constexpr char kTestPauseVariable[] = "QUORAX_TEST_PAUSE";

// When QUORAX_TEST_PAUSE names `step`, the process stops itself there (SIGSTOP) each time it
// comes to it, as if it were slow at that very point; the test that started it waits for the stop,
// changes what it likes and lets it go on (SIGCONT) or kills it. Nothing happens otherwise.
void PauseForTest(const Environment& env, std::string_view step);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_TEST_PAUSE_H_
