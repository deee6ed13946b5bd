// Whether a call, or a run of a built program, stops with a runtime error, and with which one.
#ifndef QUORAX_TESTS_SUPPORT_EXPECT_RUN_ERROR_H_
#define QUORAX_TESTS_SUPPORT_EXPECT_RUN_ERROR_H_

#include <functional>
#include <string_view>

#include "platform/run_error.h"
#include "support/test_support.h"

namespace quorax::testing {

// The runtime error that `action` stops with, or one numbered 0, without a detail, when it
// returns. Any other exception goes on to the caller.
RunError RunErrorOf(const std::function<void()>& action);

// Expects `action` to stop with runtime error `code` (0: to return) with `detail_part` in its
// detail; returns the error, as RunErrorOf does, for further checks. A failure is reported at the
// caller's line (`file` and `line` are the caller's).
RunError ExpectRunError(int code, const std::function<void()>& action,
                        std::string_view detail_part = {}, const char* file = __builtin_FILE(),
                        int line = __builtin_LINE());

// Expects a headless run of a built program to have stopped with runtime error `code`: that exit
// status, "Runtime error N: " and `detail_part` in the report on standard error, and "Runtime
// error N:" on the last screen. A failure is reported at the caller's line.
void ExpectRunErrorReported(const ProgramResult& result, int code,
                            std::string_view detail_part = {}, const char* file = __builtin_FILE(),
                            int line = __builtin_LINE());

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SUPPORT_EXPECT_RUN_ERROR_H_
