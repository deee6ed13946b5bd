// A sample board whose busiest callers carry names given by the test, for the tests of how the
// bulletin and the lists show what callers typed into their records.
#ifndef QUORAX_TESTS_E2E_NAMED_CALLERS_BOARD_H_
#define QUORAX_TESTS_E2E_NAMED_CALLERS_BOARD_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/user_record.h"
#include "support/board_records.h"
#include "support/sample_board.h"
#include "support/test_support.h"

namespace quorax::testing {

// Makes a sample board of 12 users in `dir` and gives `names` to records 2 on, with the most
// posts (4000 on) and calls (5000 on) of the board, ranked and counted, so that every list and
// the bulletin show them.
inline void MakeBoardWithCallerNames(const TempDir& dir, const std::vector<std::string>& names) {
  ASSERT_TRUE(MakeSampleBoard(dir.path(), 12));
  for (size_t i = 0; i < names.size(); ++i) {
    PatchUser(dir.path(), i + 2, [&](UserRecord& user) {
      user.SetUserName(names[i]);
      user.SetPosts(static_cast<int32_t>(4000 + i));
      user.SetCalls(static_cast<int32_t>(5000 + i));
      user.SetStateFlags(0);
      user.SetSl(30);
      user.SetDsl(30);
    });
  }
}

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_E2E_NAMED_CALLERS_BOARD_H_
