/*
 * Runs the rank menu, the rank list, the edit screen and the adding of a rank on scripted keys,
 * then compares the screen, state_.rank_table and the saved files. The table counts from slot 1,
 * and config.rank_count says how many slots are ranks; slots behind the count keep their contents,
 * which several tests rely on. Sorting puts the highest points first and ends the count before the
 * first rank with zero points. The menu and the edit screen take their choice as a single key, the
 * list as a whole line, so only a list choice needs Enter in a script.
 */
#include "setup/rank_editor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "data/endian.h"
#include "platform/files/faulty_file_system.h"
#include "platform/run_error.h"
#include "support/context_fixture.h"
#include "support/expect_run_error.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::Hex;
using testing::PathExists;
using testing::ReadBytes;
using testing::ScopedChdir;
using testing::TempDir;
using testing::WriteBytes;

// The flags stay as a new RankRecord has them; tests that need some add them afterwards.
RankRecord Rank(const std::string& name, int16_t points, uint8_t sl = 0, uint8_t dsl = 0) {
  RankRecord rank;
  rank.name.Set(name);
  rank.points_needed = points;
  rank.sl = sl;
  rank.dsl = dsl;
  return rank;
}

std::string Bytes(const RankRecord& rank) {
  std::array<uint8_t, RankRecord::kSize> bytes = rank.Encode();
  return std::string(CharView(bytes.data(), bytes.size()));
}

class RankEditorTest : public testing::SetupWindowTest {
 protected:
  RankEditorTest() {
    state_.config = ConfigRecord::Defaults();
    state_.config.rank_count = 0;
  }

  // Returned by value, so tests keep it in a local variable: the operations that take a Context&
  // could not bind to a temporary. Changes made through it still reach state_.
  Context ctx() { return Context{state_, console_, files_, clock_, CreditsEdition()}; }

  // Sets the table to `ranks`, in the order given.
  void SetRanks(const std::vector<RankRecord>& ranks) {
    // ranks[0] goes to slot 1. Slots behind the new count keep what an earlier call put there, and
    // only the count hides them.
    for (size_t k = 0; k < ranks.size(); ++k) state_.rank_table[static_cast<int>(k) + 1] = ranks[k];
    state_.config.rank_count = static_cast<uint8_t>(ranks.size());
  }
  // Ranks named "Rank 1" ... with points count, count - 1, ..., 1.
  void SetNumberedRanks(int count) {
    std::vector<RankRecord> ranks;
    for (int k = 1; k <= count; ++k) {
      // The points fall and never reach zero: three ranks get 3, 2 and 1. The sort after a list
      // choice then neither moves nor cuts a rank, and each number keeps matching its name.
      ranks.push_back(Rank("Rank " + std::to_string(k), static_cast<int16_t>(count - k + 1)));
    }
    SetRanks(ranks);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int k = 1; k <= state_.config.rank_count; ++k)
      names.push_back(state_.rank_table[k].name.str());
    return names;
  }

  // Runs `operation` with `keys`; the script running out while it waits is where the test looks.
  template <typename Operation>
  void RunUntilKeysEnd(const std::string& keys, Operation operation) {
    console_.AddKeys(keys);
    Context context = ctx();
    // The exception breaks the operation off, but what it has changed in state_ and on the screen
    // stays, for the checks and for a next run.
    EXPECT_THROW(operation(context), InputEnded) << "the keys " << keys << " left the screen";
  }
};

TEST_F(RankEditorTest, MenuScreen) {
  RunUntilKeysEnd("7\r", RankLevelsMenu);
  ExpectText(5, 2, 12, "A. List/Edit/Delete Current Ranks");
  ExpectText(5, 4, 12, "B. Add a Rank");
  ExpectText(5, 6, 12, "C. Dump Ranks to a Text File (RANKLIST.TXT)");
  ExpectText(25, 8, 10, "Hit X to Exit");
  ExpectText(25, 9, 11, "Your Choice: ");
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(3), "");
  ExpectCursorAt(38, 9);  // other keys are ignored at the choice
  // Nothing is saved while the menu is still waiting for its choice.
  EXPECT_FALSE(PathExists(dir_.File("QUORAX.CFG")));
}

TEST_F(RankEditorTest, LeavingTheMenuSavesTheConfigurationAndTheRankFile) {
  state_.config.rank_file_name.Set("LADDER.RNK");
  RankRecord guest = Rank("Guest", 10, 20, 30);
  RankRecord basic = Rank("Basic", -3, 5, 6);
  SetRanks({guest, basic});
  // A slot after the count is no rank and is not saved.
  state_.rank_table[3] = Rank("Cut off", 0);
  console_.AddKeys("x");
  Context context = ctx();
  RankLevelsMenu(context);
  std::array<uint8_t, ConfigRecord::kSize> config = state_.config.Encode();
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.CFG")),
            std::string(CharView(config.data(), config.size())));
  // Byte 135 of the file holds the rank count, here 2.
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.CFG"))[135], '\x02');
  EXPECT_EQ(ReadBytes(dir_.File("LADDER.RNK")), Bytes(guest) + Bytes(basic));
  // The message is written on the window's last row, whose line end scrolls it up one row.
  ExpectText(25, 15, 15, "Saving Configuration Changes");
  EXPECT_EQ(testing::ListDir(dir_.path()), (std::vector<std::string>{"LADDER.RNK", "QUORAX.CFG"}));
}

TEST_F(RankEditorTest, AnEmptyTableListsNothingAndSavesAnEmptyRankFileAndList) {
  // A opens the list, where 1 and 0 name no rank of an empty table and X with Enter ends it. C
  // then writes the text file, and the last X leaves the menu and saves.
  console_.AddKeys("A1\r0\rX\rCX");
  Context context = ctx();
  RankLevelsMenu(context);
  EXPECT_EQ(state_.config.rank_count, 0);
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.RNK")), "");
  EXPECT_EQ(ReadBytes(dir_.File("RANKLIST.TXT")), "");
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.CFG")).size(), ConfigRecord::kSize);

  RunUntilKeysEnd("", ListRanks);
  ExpectText(1, 1, 14, "Number:     Rank Name:                          Points For Rank:");
  for (int y = 2; y <= 12; ++y) EXPECT_EQ(Row(y), "") << "window row " << y;
  ExpectText(16, 13, 14, "Hit C to Continue Through Ranks or X to Exit back");
  ExpectText(20, 14, 10, "What Rank Number Do You Want to Edit ?");
  ExpectCursorAt(60, 14);
}

TEST_F(RankEditorTest, ListShowsNumberNameAndPointsOfTenRanks) {
  SetNumberedRanks(12);
  // A name of 36 characters fills columns 13 to 48, which leaves one blank before the points at
  // column 50. -32768 is the longest number the 16-bit field can give.
  state_.rank_table[2] = Rank(std::string(36, 'N'), -32768);
  RunUntilKeysEnd("", ListRanks);
  ExpectText(1, 3, 14, "1");
  ExpectText(13, 3, 14, "Rank 1");
  ExpectText(50, 3, 14, "12");
  EXPECT_EQ(Row(4), "2           " + std::string(36, 'N') + " -32768");
  EXPECT_EQ(Row(12), "10          Rank 10                              3");
}

TEST_F(RankEditorTest, PagingWithC) {
  struct Case {
    int ranks;
    std::string keys;
    int first;  // the number on window row 3, 0 for an empty page
    int last;
  };
  // A full page is followed by another one, even if that is empty, and a page of fewer than ten
  // ranks by the first. So 20 ranks give 1 to 10, 11 to 20, an empty page and then 1 to 10 again,
  // while with 3 ranks the first C already leads back. The first letter decides, so Continue works
  // like C.
  const Case cases[] = {
      {25, "", 1, 10},          {25, "C\r", 11, 20}, {25, "c\rC\r", 21, 25},
      {25, "C\rC\rC\r", 1, 10}, {20, "C\r", 11, 20}, {20, "C\rC\r", 0, 0},
      {20, "C\rC\rC\r", 1, 10}, {10, "C\r", 0, 0},   {3, "Continue\r", 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ranks) + " ranks, keys " + c.keys);
    // Slots filled by a larger case stay filled, so the blank rows of a smaller one also show that
    // the list stops at the count.
    SetNumberedRanks(c.ranks);
    RunUntilKeysEnd(c.keys, ListRanks);
    ExpectText(1, 1, 14, "Number:");
    int shown = c.first == 0 ? 0 : c.last - c.first + 1;
    for (int k = 1; k <= 10; ++k) {
      std::string expected;
      if (k <= shown) {
        int number = c.first + k - 1;
        expected = std::to_string(number);
        expected += std::string(12 - expected.size(), ' ') + "Rank " + std::to_string(number);
      }
      // An empty expectation compares the whole row, which must be blank. Otherwise only the
      // number and the name are compared, and the points behind them are left out.
      EXPECT_EQ(Row(k + 2).substr(0, expected.empty() ? std::string::npos : expected.size()),
                expected)
          << "window row " << k + 2;
    }
  }
}

TEST_F(RankEditorTest, RankNumbersThatOpenNoRankRedrawTheList) {
  // 0 and 4 lie outside 1 to 3, and 257 would turn into rank 1 if it were cut to a byte. 7abc and
  // 2.0 start with a digit but are no whole numbers, and the last one does not fit 32 bits. All of
  // them count as an answer, so the list is drawn again.
  for (const char* line : {"0", "4", "257", "7abc", "7 ", "2.0", "99999999999"}) {
    SCOPED_TRACE(line);
    SetNumberedRanks(3);
    // What was typed stays on the list's entry row until the list is drawn again.
    RunUntilKeysEnd(std::string(line) + "\r", ListRanks);
    ExpectText(1, 1, 14, "Number:");
    EXPECT_EQ(Row(14), "                   What Rank Number Do You Want to Edit ?");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Rank 1", "Rank 2", "Rank 3"}));
  }
}

TEST_F(RankEditorTest, LinesNotStartingWithADigitCOrXAreReadAgainAtTheSameSpot) {
  SetNumberedRanks(3);
  // Only the start of the line matters here: a blank, a minus sign or a $ is no digit, so $2 is
  // turned down although the number fields of the edit screen accept a $ for hexadecimal.
  for (const char* line : {"", " 1", "abc", "-1", "$2"}) {
    SCOPED_TRACE(line);
    // Blanks the entry row, so that the text found at column 60 can only come from this round.
    console_.screen().ClearWindow();
    RunUntilKeysEnd(std::string(line) + "\r", ListRanks);
    // Not drawn again: the typed line is still there, and the entry waits at its spot.
    EXPECT_EQ(Text(60, 14, std::string(line).size()), line);
    ExpectCursorAt(60, 14);
  }
}

TEST_F(RankEditorTest, ARankNumberOpensItsEditScreen) {
  SetNumberedRanks(3);
  RunUntilKeysEnd("2\r", ListRanks);
  EXPECT_EQ(Row(8), "    D. Name of Rank: Rank 2");

  // X ends the list; its entry takes a whole line.
  console_.AddKeys("xyz\r");
  Context context = ctx();
  ListRanks(context);
  // The y and z went with the X up to Enter, so they cannot act as commands on the screen that
  // follows.
  EXPECT_EQ(console_.RemainingKeys(), "");
}

TEST_F(RankEditorTest, EditScreen) {
  RankRecord rank = Rank("Guest", 10, 20, 30);
  rank.access_flags.Add('A');
  rank.access_flags.Add('Z');
  rank.status_flags = StatusFlagSet::FromBytes(ByteData(Hex("00 02 80")));  // M and 4
  SetRanks({rank});
  // Q is no command, so the screen goes on waiting at its choice.
  RunUntilKeysEnd("Q", [](Context& c) { EditRank(c, 1); });
  ExpectText(5, 2, 10, "A. Users with this rank have SL: 20");
  ExpectText(33, 3, 10, "DSL: 30");
  ExpectText(5, 5, 10, "B. Provide users with flags: ");
  ExpectText(34, 5, 12, "A");
  ExpectText(35, 5, 8, "BCDEFGHIJKLMNOPQRSTUVWXY");
  ExpectText(59, 5, 12, "Z");
  ExpectText(5, 6, 10, "C. Provide users with status flags: ");
  ExpectText(41, 6, 8, "LCVUA*PEK");
  ExpectText(50, 6, 12, "M");
  ExpectText(51, 6, 8, "/123");
  ExpectText(55, 6, 12, "4");
  ExpectText(5, 8, 10, "D. Name of Rank: Guest");
  ExpectText(5, 10, 10, "E. Points Needed for Rank: 10");
  ExpectText(25, 12, 10, "Hit X to Exit");
  ExpectText(25, 13, 13, "Your Choice: ");
  ExpectCursorAt(38, 13);
}

TEST_F(RankEditorTest, EntriesEchoInColour13AtTheirSpots) {
  struct Case {
    std::string keys;
    int x;
    int y;
  };
  // Most spots lie right behind a label: that of A has 33 characters from column 5, so its entry
  // is at 38. DSL is reached only after SL has been answered, hence the 1 and Enter in the second
  // case.
  const Case cases[] = {
      {"A", 38, 2}, {"a1\r", 38, 3}, {"B", 49, 14}, {"C", 49, 14}, {"D", 22, 8}, {"E", 32, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SetRanks({Rank("Guest", 10, 20, 30)});
    RunUntilKeysEnd(c.keys + "9", [](Context& ctx) { EditRank(ctx, 1); });
    ExpectText(c.x, c.y, 13, "9");
  }
}

TEST_F(RankEditorTest, FlagDialogueAsksAndReportsOnRow14) {
  SetRanks({Rank("Guest", 10)});
  RunUntilKeysEnd("B", [](Context& ctx) { EditRank(ctx, 1); });
  ExpectText(25, 14, 13, "Enter Flags to change");
  ExpectCursorAt(49, 14);
  // The first B is the command, and AB are the flags. The run before stopped at the prompt and
  // changed no flag, so both come on here.
  RunUntilKeysEnd("BAB\r", [](Context& ctx) { EditRank(ctx, 1); });
  // "Recalculating Flags" overwrote the prompt; the screen is then drawn again.
  EXPECT_EQ(Row(14), "");
  ExpectText(34, 5, 12, "AB");
}

TEST_F(RankEditorTest, EditsStoreWhatIsTyped) {
  // Thirty letters and ten digits, which make the cut visible: of the 40 characters 36 are kept,
  // so the name ends in 012345.
  std::string long_name(40, 'n');
  long_name.replace(30, 10, "0123456789");
  struct Case {
    std::string keys;
    RankRecord expected;
  };
  // The expectation starts from the same rank as the edit, so a change to any other field makes
  // the comparison fail too.
  auto with = [](auto change) {
    RankRecord rank = Rank("Guest", 10, 20, 30);
    change(rank);
    return rank;
  };
  const Case cases[] = {
      {"A300\r44\r-1\r255\r", with([](RankRecord& r) {
         // 300 is too large for a byte and -1 too small. Each is asked for again before the next
         // field comes up, so 44 becomes SL and 255 DSL.
         r.sl = 44;
         r.dsl = 255;
       })},
      {"A\r\r200 150\r$1F\r", with([](RankRecord& r) {
         // The empty lines are skipped. Of 200 150 only the first number counts, and the second is
         // not carried over to DSL, which takes $1F, hexadecimal for 31.
         r.sl = 200;
         r.dsl = 31;
       })},
      {"E-5\r", with([](RankRecord& r) { r.points_needed = -5; })},
      {"E40000\r-32769\r32767\r", with([](RankRecord& r) { r.points_needed = 32767; })},
      {"D" + long_name + "\r", with([&](RankRecord& r) { r.name.Set(long_name.substr(0, 36)); })},
      {"D\r", with([](RankRecord& r) { r.name.Set(""); })},
      {"BaZz\r", with([](RankRecord& r) { r.access_flags.Add('A'); })},
      {"BABCDEFGHIJKLMNOPQRST\r", with([](RankRecord& r) {
         // Twenty letters are typed after the command, A to T, but the entry keeps sixteen, so P
         // is the last flag to come on.
         for (char c = 'A'; c <= 'P'; ++c) r.access_flags.Add(c);
       })},
      {"Cl2x\r", with([](RankRecord& r) {
         // The small l counts as L, and x is no status flag and is passed over.
         r.status_flags = StatusFlagSet::FromBytes(ByteData(Hex("01 00 20")));
       })},
      {"E5\rE6\r", with([](RankRecord& r) { r.points_needed = 6; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SetRanks({Rank("Guest", 10, 20, 30)});
    console_.AddKeys(c.keys + "X");
    Context context = ctx();
    EditRank(context, 1);
    EXPECT_EQ(state_.rank_table[1], c.expected);
    EXPECT_EQ(console_.RemainingKeys(), "");
  }
  // The screen drawn after a command shows the stored value.
  SetRanks({Rank("Guest", 10, 20, 30)});
  RunUntilKeysEnd("A300\r44\r-1\r255\r", [](Context& ctx) { EditRank(ctx, 1); });
  EXPECT_EQ(Row(2), "    A. Users with this rank have SL: 44");
  EXPECT_EQ(Row(3), "                                DSL: 255");
}

// A level or points that do not fit the field, or a typo, are asked for again where the cursor
// stands; the rank keeps its old value meanwhile.
TEST_F(RankEditorTest, ANumberThatDoesNotFitOrATypoIsAskedForAgainInPlace) {
  struct Case {
    std::string keys;
    int x;  // where the entry waits then
    int y;
  };
  // Each refused line, an empty one included, moves the entry to column 1 of the next row. Points
  // are asked on row 10, so --, an empty line and 1.5 lead to rows 11, 12 and 13. Where SL is
  // accepted in the end, DSL waits at its own spot, column 38 of row 3, and $100 is refused
  // because it is 256.
  const Case cases[] = {
      {"A300\r", 1, 3},    {"A256\r7\r", 38, 3},    {"A1\r-1\r", 1, 4},         {"E7abc\r", 1, 11},
      {"E40000\r", 1, 11}, {"E--\r\r1.5\r", 1, 13}, {"Ax\r$100\r$FF\r", 38, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SetRanks({Rank("Guest", 10, 20, 30)});
    RunUntilKeysEnd(c.keys, [](Context& ctx) { EditRank(ctx, 1); });
    ExpectCursorAt(c.x, c.y);
    // SL is not compared, because some cases have stored it by now: after 256 is refused, 7 is
    // kept while DSL is still being asked.
    EXPECT_EQ(state_.rank_table[1].points_needed, 10);
    EXPECT_EQ(state_.rank_table[1].dsl, 30);
  }
  SetRanks({Rank("Guest", 10, 20, 30)});
  // The points take the third line, 12. For SL 300 is refused and $FF gives 255; for DSL 0 is an
  // ordinary value.
  console_.AddKeys("E7abc\r40000\r12\rA300\r$FF\r0\rX");
  Context context = ctx();
  EditRank(context, 1);
  EXPECT_EQ(state_.rank_table[1].points_needed, 12);
  EXPECT_EQ(state_.rank_table[1].sl, 255);
  EXPECT_EQ(state_.rank_table[1].dsl, 0);
}

TEST_F(RankEditorTest, ZeroPointsDeletesARankWhenTheListSorts) {
  SetRanks({Rank("A", 50), Rank("B", 40), Rank("C", 30), Rank("D", 20), Rank("E", 10)});
  // The edit screen is left by X alone, the list by X and Enter.
  console_.AddKeys(
      "3\rE0\rX"
      "X\r");
  Context context = ctx();
  ListRanks(context);
  // With zero points C sorts behind E, and the count ends before it, going from 5 to 4.
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "D", "E"}));
  // The deleted rank keeps its slot behind the count.
  EXPECT_EQ(state_.rank_table[5].name.str(), "C");
}

TEST_F(RankEditorTest, TheListShowsFileOrderAndSortsAfterEveryChoiceAlsoX) {
  for (const char* keys : {"X\r", "C\rX\r", "9\rX\r"}) {
    SCOPED_TRACE(keys);
    SetRanks({Rank("B", 10), Rank("Gone", 0), Rank("A", 50), Rank("C", -1)});
    // Until a choice is made nothing is sorted: B with 10 points stands first although A has 50.
    RunUntilKeysEnd("", ListRanks);
    EXPECT_EQ(Row(3), "1           B                                    10");
    console_.AddKeys(keys);
    Context context = ctx();
    ListRanks(context);
    // C has -1 points, not zero, but it sorts behind Gone and is cut off together with it.
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
  }
}

TEST_F(RankEditorTest, NegativePointsSortBehindAndTheListShowsTheNewOrder) {
  SetRanks({Rank("A", 50), Rank("B", 40), Rank("C", 30)});
  RunUntilKeysEnd("1\rE-5\rX", ListRanks);
  // A goes last but stays a rank: with no zero in the table nothing is cut.
  EXPECT_EQ(Names(), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_EQ(Row(5), "3           A                                    -5");
}

TEST_F(RankEditorTest, AddRankEditsTheNextSlotAndSorts) {
  SetRanks({Rank("A", 50), Rank("B", 10)});
  // The new rank is edited in slot 3, behind the two that exist. The A command takes 60 for SL and
  // then 70 for DSL. Sorting moves the rank to slot 2, since 30 lies between 50 and 10.
  console_.AddKeys("DMiddle\rE30\rA60\r70\rX");
  Context context = ctx();
  EXPECT_TRUE(AddRank(context));
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "Middle", "B"}));
  EXPECT_EQ(state_.rank_table[2], Rank("Middle", 30, 60, 70));
}

TEST_F(RankEditorTest, AddRankLeftAtZeroPointsIsCutAgainWithTheNegativeOnes) {
  SetRanks({Rank("A", 5), Rank("B", -3)});
  // Only the name is typed, so New stays at zero points. Sorted, the points read 5, 0, -3, and the
  // count ends before the 0, which takes B out as well.
  console_.AddKeys("DNew\rX");
  Context context = ctx();
  EXPECT_TRUE(AddRank(context));
  EXPECT_EQ(Names(), (std::vector<std::string>{"A"}));
}

TEST_F(RankEditorTest, AddAfterADeletionStartsFromTheDeletedRank) {
  RankRecord old = Rank("Old", 30, 7, 8);
  old.access_flags.Add('Q');
  SetRanks({Rank("A", 50), old});
  // Rank 2 gets zero points, and leaving the list drops the count to 1, with the old record still
  // in slot 2.
  console_.AddKeys(
      "2\rE0\rX"
      "X\r");
  Context context = ctx();
  ListRanks(context);
  ASSERT_EQ(state_.config.rank_count, 1);
  // The slot after the count is opened without being cleared, so the level, name and flag of the
  // deleted rank show again, along with its zero points.
  RunUntilKeysEnd("", [](Context& ctx) { AddRank(ctx); });
  EXPECT_EQ(Row(2), "    A. Users with this rank have SL: 7");
  EXPECT_EQ(Row(8), "    D. Name of Rank: Old");
  EXPECT_EQ(Row(10), "    E. Points Needed for Rank: 0");
  ExpectText(50, 5, 12, "Q");
}

TEST_F(RankEditorTest, AFullTableRefusesAnotherRankWithANoticeOnTheMenu) {
  SetNumberedRanks(kMaxRanks);
  // A copy of the whole table, so that a write to any slot shows up, not only a change of the
  // count.
  RankTable before = state_.rank_table;
  // No edit screen opens: the menu is drawn again and waits at its choice, now with the notice on
  // row 11.
  RunUntilKeysEnd("B", RankLevelsMenu);
  ExpectText(25, 11, 14, "The rank table is full (100 ranks).");
  ExpectText(5, 4, 12, "B. Add a Rank");
  ExpectCursorAt(38, 9);
  EXPECT_EQ(state_.config.rank_count, kMaxRanks);
  EXPECT_TRUE(state_.rank_table.slots == before.slots);

  // The notice goes with the next command; the table is saved as it was.
  RunUntilKeysEnd("BC", RankLevelsMenu);
  EXPECT_EQ(Row(11), "");
  console_.AddKeys("X");
  Context context = ctx();
  RankLevelsMenu(context);
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.RNK")).size(), 100 * RankRecord::kSize);

  // One rank fewer and the same key opens the edit screen of slot 100.
  state_.config.rank_count = kMaxRanks - 1;
  // With a count of 99 the next slot is 100, which still holds the rank SetNumberedRanks put
  // there.
  RunUntilKeysEnd("B", RankLevelsMenu);
  EXPECT_EQ(Row(8), "    D. Name of Rank: Rank 100");
}

TEST_F(RankEditorTest, RankListTextFile) {
  RankRecord guest = Rank("Guest", 10, 20, 30);
  // D is added before A, yet the file lists AD: the flags come in their fixed order, not in the
  // order of adding.
  guest.access_flags.Add('D');
  guest.access_flags.Add('A');
  guest.status_flags = StatusFlagSet::FromBytes(ByteData(Hex("01 00 20")));  // L and 2
  SetRanks({guest, Rank("Newbie", -7, 0, 255)});
  Context context = ctx();
  DumpRankList(context);
  // Lines end in CR LF, and each rank closes with a line that holds a single blank. A rank without
  // flags still gets both flag labels.
  EXPECT_EQ(ReadBytes(dir_.File("RANKLIST.TXT")),
            "Rank Name: Guest    Points Required: 10\r\n"
            "     SL/DSL: 20/30\r\n"
            "Access Flags:  AD\r\n"
            "Status Flags:  L2\r\n"
            " \r\n"
            "Rank Name: Newbie    Points Required: -7\r\n"
            "     SL/DSL: 0/255\r\n"
            "Access Flags:  \r\n"
            "Status Flags:  \r\n"
            " \r\n");
  ExpectText(30, 11, 15, "Creating RANKLIST.TXT");
}

TEST_F(RankEditorTest, AFailedSaveNeverLeavesAHalfWrittenFileOrTheRanksAheadOfTheConfiguration) {
  // The old contents only have to differ from the new ones, so that each file can be told as old
  // or new after a failure.
  const std::string old_config = std::string(ConfigRecord::kSize, '\x01');
  const std::string old_ranks = Bytes(Rank("Old", 1));
  SetRanks({Rank("New", 9), Rank("Two", 3)});
  std::array<uint8_t, ConfigRecord::kSize> encoded = state_.config.Encode();
  const std::string new_config(CharView(encoded.data(), encoded.size()));
  const std::string new_ranks = Bytes(Rank("New", 9)) + Bytes(Rank("Two", 3));

  // Count the file operations of a save that goes through.
  FaultyFileSystem counter(fs_);
  {
    // Both files exist beforehand, as in the failing rounds, so that the count covers the same
    // operations.
    WriteBytes(dir_.File("QUORAX.CFG"), old_config);
    WriteBytes(dir_.File("QUORAX.RNK"), old_ranks);
    Files files(counter, env_);
    console_.AddKeys("X");
    Context context{state_, console_, files, clock_, CreditsEdition()};
    RankLevelsMenu(context);
  }
  // Guards the loop below, which would pass without checking anything if the count were 0.
  ASSERT_GT(counter.operation_count(), 2);
  for (int64_t n = 1; n <= counter.operation_count(); ++n) {
    SCOPED_TRACE("operation " + std::to_string(n) + " fails");
    WriteBytes(dir_.File("QUORAX.CFG"), old_config);
    WriteBytes(dir_.File("QUORAX.RNK"), old_ranks);
    FaultyFileSystem faulty(fs_);
    faulty.FailOperation(n, ENOSPC);
    Files files(faulty, env_);
    // The menu reads this key before it starts to save, so each round uses up its own X even when
    // the save is stopped.
    console_.AddKeys("X");
    Context context{state_, console_, files, clock_, CreditsEdition()};
    const bool stopped = testing::RunErrorOf([&] { RankLevelsMenu(context); }).code() != 0;
    std::string config = ReadBytes(dir_.File("QUORAX.CFG"));
    std::string ranks = ReadBytes(dir_.File("QUORAX.RNK"));
    EXPECT_TRUE(config == old_config || config == new_config);
    EXPECT_TRUE(ranks == old_ranks || ranks == new_ranks);
    // The configuration holds the rank count, so it has to be on disk first. After a failure the
    // new configuration beside the old ranks is accepted, but not the new ranks beside the old
    // configuration.
    if (ranks == new_ranks) {
      EXPECT_EQ(config, new_config) << "ranks saved before the configuration";
    }
    // A failed operation need not stop the run. If the run goes on, the ranks must be the new
    // ones, and by the check above so must the configuration.
    if (!stopped) {
      EXPECT_EQ(ranks, new_ranks) << "a failure went unreported";
    }
    // Whichever operation fails, no temporary file may remain.
    EXPECT_EQ(testing::ListDir(dir_.path()),
              (std::vector<std::string>{"QUORAX.CFG", "QUORAX.RNK"}));
  }
}

}  // namespace
}  // namespace quorax
