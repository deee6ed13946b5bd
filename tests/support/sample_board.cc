#include "support/sample_board.h"

#include <filesystem>

#include "support/test_support.h"

namespace quorax::testing {

::testing::AssertionResult MakeSampleBoard(const std::string& board, int users,
                                           const std::vector<std::string>& options) {
  std::vector<std::string> args = {board, std::to_string(users)};
  args.insert(args.end(), options.begin(), options.end());
  // qxsample makes the folder when it is not there: it runs in the folder above.
  const std::string parent = std::filesystem::path(board).parent_path().string();
  ProgramResult made = RunBuiltProgram("qxsample", args, parent);
  if (made.status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "qxsample " << board << " " << users << " ended with status " << made.status << ":\n"
         << made.err << made.out;
}

}  // namespace quorax::testing
