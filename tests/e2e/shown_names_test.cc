// Callers' names that carry Renegade's own codes, in the bulletin and its .ASC twin: Renegade,
// showing the files, finds no code in them, and shows each name as stored in its column's colour.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "e2e/named_callers_board.h"
#include "support/renegade_display.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::ShowAsRenegade;
using testing::TempDir;
using testing::WriteBytes;

// The names of two callers who signed up with codes, put in records 2 and 3 of a sample board
// with the activity of its busiest users, so that both are listed.
constexpr const char* kCodeNames[] = {"BOB|12MAR%SLEY", "CAROL^4KING"};

void MakeBoardWithCodeNames(const TempDir& dir) {
  testing::MakeBoardWithCallerNames(dir, {std::begin(kCodeNames), std::end(kCodeNames)});
}

TEST(ShownNamesE2eTest, NamesWithRenegadeCodesAreShownAsStoredInBothBulletins) {
  TempDir dir;
  MakeBoardWithCodeNames(dir);
  ProgramResult ran = RunBuiltProgram("quorax", {"/M", "--ascii-bulletin"}, dir.path());
  ASSERT_EQ(ran.status, 0) << ran.out << ran.err;

  const testing::RenegadeView ansi = ShowAsRenegade(ReadBytes(dir.File("MISC/QUORAXS.ANS")));
  EXPECT_EQ(ansi.codes, std::vector<std::string>());
  // The user names' colour of a new QUORAX.CFG is 13.
  for (const char* name : kCodeNames) {
    EXPECT_EQ(ansi.ColorsOf(name), std::vector<int>(std::string(name).size(), 13)) << name;
  }

  // The plain file: a blank after the character that would begin a code.
  const testing::RenegadeView plain = ShowAsRenegade(ReadBytes(dir.File("MISC/QUORAXS.ASC")));
  EXPECT_EQ(plain.codes, std::vector<std::string>());
  EXPECT_NE(plain.text.find(" BOB| 12MAR% SLEY "), std::string::npos) << plain.text;
  EXPECT_NE(plain.text.find(" CAROL^ 4KING "), std::string::npos) << plain.text;
}

}  // namespace
}  // namespace quorax
