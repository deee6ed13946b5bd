/*
 * Turns the end of a call or of a finished program run into a runtime error number and compares it
 * with the expected one. A normal return counts as number 0, so calls that stop and calls that
 * return go through the same comparison. Mismatches are added as non-fatal failures at the file
 * and line handed in, and the test goes on.
 */
#include "support/expect_run_error.h"

#include <gtest/gtest.h>

#include <string>

namespace quorax::testing {

RunError RunErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunError& error) {
    return error;
  }
  return RunError(0, "");
}

RunError ExpectRunError(int code, const std::function<void()>& action, std::string_view detail_part,
                        const char* file, int line) {
  RunError error = RunErrorOf(action);
  // The detail is searched only when the numbers agree and are not 0, so one call adds at most one
  // failure.
  if (error.code() != code) {
    const std::string expected =
        code == 0 ? "no runtime error" : "runtime error " + std::to_string(code);
    const std::string got =
        error.code() == 0 ? "none"
                          : "runtime error " + std::to_string(error.code()) + ": " + error.detail();
    ADD_FAILURE_AT(file, line) << "expected " << expected << ", got " << got;
  } else if (code != 0 && error.detail().find(detail_part) == std::string::npos) {
    ADD_FAILURE_AT(file, line) << "runtime error " << code << " without \"" << detail_part
                               << "\" in its detail: " << error.detail();
  }
  return error;
}

void ExpectRunErrorReported(const ProgramResult& result, int code, std::string_view detail_part,
                            const char* file, int line) {
  // The colon ends the number: "Runtime error 2:" is not found in "Runtime error 20:". An empty
  // detail_part is found in any text and so asks nothing more.
  const std::string report = "Runtime error " + std::to_string(code) + ":";
  const bool reported = result.status == code &&
                        result.err.find(report + " ") != std::string::npos &&
                        result.err.find(detail_part) != std::string::npos &&
                        result.out.find(report) != std::string::npos;
  if (!reported) {
    const std::string with =
        detail_part.empty() ? "" : " with \"" + std::string(detail_part) + "\"";
    ADD_FAILURE_AT(file, line) << "expected status " << code << " and \"" << report << "\"" << with
                               << " on standard error and the screen; got status " << result.status
                               << "\nstandard error:\n"
                               << result.err << "\nscreen:\n"
                               << result.out;
  }
}

}  // namespace quorax::testing
