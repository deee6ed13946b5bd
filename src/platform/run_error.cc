/*
 * Builds the messages of two exceptions and of a failed write to standard output.
 */
#include "platform/run_error.h"

#include <cstring>
#include <utility>

namespace quorax {

// The base class is initialised first, so the message copies `detail` before it is moved from.
RunError::RunError(int code, std::string detail)
    : std::runtime_error("Runtime error " + std::to_string(code) + ": " + detail),
      code_(code),
      detail_(std::move(detail)) {}

std::string StdoutWriteFailure(std::string_view what, int error) {
  return "standard output: the " + std::string(what) + " could not be written (" +
         std::strerror(error) + ")";
}

InputEnded::InputEnded() : std::runtime_error("input ended while waiting for a key") {}

}  // namespace quorax
