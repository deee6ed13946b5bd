// Sample boards written by the built qxsample, the ground of most whole-program tests.
#ifndef QUORAX_TESTS_SUPPORT_SAMPLE_BOARD_H_
#define QUORAX_TESTS_SUPPORT_SAMPLE_BOARD_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorax::testing {

// Writes a sample board of `users` users into the folder `board` (an absolute path) with
// qxsample, given `options` after them ("--layout=r562", "--multinode", "--force"). A failure,
// when qxsample does not end with status 0, carries its status and what it wrote.
::testing::AssertionResult MakeSampleBoard(const std::string& board, int users,
                                           const std::vector<std::string>& options = {});

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SUPPORT_SAMPLE_BOARD_H_
