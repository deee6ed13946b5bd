/*
 * Drives the award editor with typed keys on a scripted console and checks the screen, the record
 * in memory and QUORAX.AWD. Commands A, B and C change a working copy; X leaves, and only then, if
 * a command was given, is the copy saved and taken over into state_.award. The tests therefore run
 * the editor in two ways: until the keys run out, to look at the screen as it waits, or through X,
 * to look at what was stored. The last test makes one file operation after another fail during
 * such a save.
 */
#include "setup/award_editor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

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

std::string Bytes(const AwardRecord& award) {
  std::array<uint8_t, AwardRecord::kSize> bytes = award.Encode();
  return std::string(CharView(bytes.data(), bytes.size()));
}

// A contest of `days` days with `left` days to go that restarts by itself.
AwardRecord Contest(int8_t days, int8_t left) {
  AwardRecord award = AwardRecord::Defaults();
  award.contest_days = days;
  award.days_left = left;
  return award;
}

class AwardEditorTest : public testing::SetupWindowTest {
 protected:
  AwardEditorTest() { state_.award = AwardRecord::Defaults(); }

  // Runs the editor until the keys run out while it waits, which is where the test looks.
  void RunUntilKeysEnd(const std::string& keys, const Edition& edition = CreditsEdition()) {
    console_.AddKeys(keys);
    Context ctx{state_, console_, files_, clock_, edition};
    // The exception ends the wait for a key, so the screen and cursor stay as the user would see
    // them. The keys are used up by then, and a test can call this again with new ones.
    EXPECT_THROW(EditAwards(ctx), InputEnded) << "the keys " << keys << " left the editor";
  }
  // Runs the editor with `keys`, which have to leave it.
  void Run(const std::string& keys, Files& files) {
    console_.AddKeys(keys);
    Context ctx{state_, console_, files, clock_, CreditsEdition()};
    EditAwards(ctx);
    // A key left over means that the editor was left earlier than the test meant, and it would
    // also be read by the next run on this console.
    EXPECT_EQ(console_.RemainingKeys(), "");
  }
  void Run(const std::string& keys) { Run(keys, files_); }

  bool Saved() { return PathExists(dir_.File("QUORAX.AWD")); }
};

TEST_F(AwardEditorTest, ScreenOfBothEditions) {
  struct Case {
    const Edition& edition;
    std::string per_post;
    std::string per_point;
    std::string first;
    std::string second;
    std::string third;
  };
  const Case cases[] = {
      {CreditsEdition(), "A. Renegade Credits Awarded Per Post: ",
       "   Renegade Credits Awarded Per QUORAX Point: ", "   Renegade Credits for First Place: ",
       "   Renegade Credits for Second Place: ", "   Renegade Credits for Third Place: "},
      {FilePointsEdition(), "A. File Points Awarded Per Post: ",
       "   File Points Awarded Per QUORAX Point: ", "   File Points for First Place: ",
       "   File Points for Second Place: ", "   File Points for Third Place: "},
  };
  // The fields are the two rates, days left, contest days, the three prizes and the restart flag.
  // 200 and 255 must show as unsigned bytes, while -56 and -25536 must keep their signs, although
  // -56 days could not be typed in.
  state_.award = AwardRecord{200, 255, 5, -56, -25536, 0, 32767, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edition.version);
    RunUntilKeysEnd("", c.edition);
    EXPECT_EQ(Row(1), "");
    ExpectText(18, 2, 10, c.per_post + "200");
    ExpectText(18, 3, 10, c.per_point + "255");
    EXPECT_EQ(Row(4), "");
    ExpectText(18, 5, 10, "B. Days to Run Contest: -56");
    ExpectText(18, 6, 10, "Set to 0 to Disable Award Mode");
    ExpectText(18, 8, 10, "C. Awards Given at End of Contest");
    ExpectText(18, 9, 10, c.first + "-25536");
    ExpectText(18, 10, 10, c.second + "0");
    ExpectText(18, 11, 10, c.third + "32767");
    ExpectText(24, 14, 10, "Hit X to Exit Back to Main");
    ExpectText(24, 15, 11, "Enter your Choice (A-C,X): ");
    EXPECT_EQ(Row(16), "");
    // The prompt's 27 characters fill columns 24 to 50; the cursor waits at 52, with one blank
    // between.
    ExpectCursorAt(52, 15);
  }
}

TEST_F(AwardEditorTest, EntriesStartRightAfterTheirLabelsInColour13) {
  struct Case {
    std::string keys;
    int credits_column;
    int file_points_column;
    int row;
  };
  // A label starts at column 18 and the entry follows it directly: 18 + 38 characters = 56 for A
  // with credits. "File Points" is five characters shorter than "Renegade Credits", hence 51; the
  // label of B is the same in both editions.
  const Case cases[] = {
      {"A", 56, 51, 2},     {"a1\r", 64, 59, 3},     {"B", 42, 42, 5},    {"C", 55, 50, 9},
      {"c1\r", 56, 51, 10}, {"C1\r2\r", 55, 50, 11}, {"B127\r", 1, 1, 6},  // refused: asked again
                                                                           // at column 1 of the
                                                                           // next row
  };
  for (const Case& c : cases) {
    for (const Edition* edition : {&CreditsEdition(), &FilePointsEdition()}) {
      SCOPED_TRACE(c.keys + " in edition " + std::string(edition->version));
      RunUntilKeysEnd(c.keys, *edition);
      int column = edition == &CreditsEdition() ? c.credits_column : c.file_points_column;
      ExpectCursorAt(column, c.row);
      // The digit has no Enter after it, so the entry is still open when the screen is read.
      RunUntilKeysEnd(c.keys + "9", *edition);
      ExpectText(column, c.row, 13, "9");
    }
  }
}

TEST_F(AwardEditorTest, LeavingWithoutACommandWritesNothing) {
  // The q is no command and is passed over; a lower-case x leaves as X does.
  Run("qx");
  EXPECT_TRUE(testing::ListDir(dir_.path()).empty());
  EXPECT_EQ(state_.award, AwardRecord::Defaults());
  // The prompt is still on row 15, so no saving message was written that would have scrolled the
  // window.
  EXPECT_EQ(Text(24, 15, 27), "Enter your Choice (A-C,X): ");
  EXPECT_EQ(Row(16), "");
}

TEST_F(AwardEditorTest, ACommandSavesEvenWithTheSameValues) {
  Run("A0\r0\rX");
  // The 11 bytes are the two rates, days left (7F = 127), contest days, three prizes of two bytes
  // and the restart flag.
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.AWD")), Hex("00 00 7F 00 00 00 00 00 00 00 01"));
  // Written on the window's last row, whose line end scrolls the window up one row.
  ExpectText(25, 15, 15, "Saving Configuration Changes");
}

TEST_F(AwardEditorTest, CommandsStoreWhatIsTypedAndTheDialogueSetsTheContest) {
  struct Case {
    std::string what;
    AwardRecord before;
    std::string keys;
    std::function<void(AwardRecord&)> change;
  };
  const AwardRecord none = AwardRecord::Defaults();  // no contest yet: 127 days left, 0 days
  const Case cases[] = {
      {"a rate outside 0 to 255 is asked for again", none, "A300\r200\r-1\r255\r",
       [](AwardRecord& a) {
         // 300 is refused and 200 taken for the first rate; -1 is refused and 255 taken for the
         // second.
         a.credits_per_post = 200;
         a.credits_per_point = 255;
       }},
      {"a word that is no whole number is asked for again", none, "Axyz\r7abc\r3\r1e2\r4\r",
       [](AwardRecord& a) {
         // A number with letters after it is refused whole: 7abc does not count as 7, nor 1e2 as 1
         // or 100.
         a.credits_per_post = 3;
         a.credits_per_point = 4;
       }},
      {"empty lines passed over, first word taken", none, "A\r\r5 6\r$10\r",
       [](AwardRecord& a) {
         // The bare Enter is skipped, "5 6" gives 5 and drops the 6, and $10 is read as
         // hexadecimal, 16.
         a.credits_per_post = 5;
         a.credits_per_point = 16;
       }},
      {"a prize outside -32768 to 32767 is asked for again", none,
       "C40000\r-1\r65536\r32767\r-32769\r-32768\r",
       [](AwardRecord& a) {
         a.first_prize = -1;
         a.second_prize = 32767;
         a.third_prize = -32768;
       }},
      {"0 days: no dialogue", Contest(10, 6), "B0\r", [](AwardRecord& a) { a.contest_days = 0; }},
      {"200 and -1 days are asked for again; 0 holds no dialogue", Contest(10, 6), "B200\r-1\r0\r",
       [](AwardRecord& a) { a.contest_days = 0; }},
      {"reset now", none, "B7\rYN",
       [](AwardRecord& a) {
         // Y resets the contest, which sets the days left to one more than its length: 7 + 1 = 8.
         // N then turns the restart off.
         a.contest_days = 7;
         a.days_left = 8;
         a.SetAutoRestart(false);
       }},
      {"126 days, the longest contest", none, "B126\ryy",
       [](AwardRecord& a) {
         // 126 + 1 = 127 is the most that the signed byte for the days left can hold, which is why
         // 126 is the longest contest.
         a.contest_days = 126;
         a.days_left = 127;
       }},
      {"shorter contest keeps going", Contest(10, 6), "B7\rNY",
       [](AwardRecord& a) {
         // Without a reset the days left move by the change in length: 6 + (7 - 10) = 3.
         a.contest_days = 7;
         a.days_left = 3;
       }},
      {"shorter contest below 0 left", Contest(10, 2), "B7\rnY",
       [](AwardRecord& a) {
         // 2 + (7 - 10) = -1 is below 0, so the new length is stored as the days left instead.
         a.contest_days = 7;
         a.days_left = 7;
       }},
      {"no contest yet: 127 + 7 turns negative", none, "B7\rNY",
       [](AwardRecord& a) {
         // 127 + (7 - 0) = 134 becomes -122 in a signed byte, and a negative result is again
         // replaced by the new length, 7.
         a.contest_days = 7;
         a.days_left = 7;
       }},
      {"longer contest", Contest(10, 6), "B20\rNn",
       [](AwardRecord& a) {
         // 6 + (20 - 10) = 16 days left.
         a.contest_days = 20;
         a.days_left = 16;
         a.SetAutoRestart(false);
       }},
      {"other keys ignored in the dialogue", Contest(10, 6), "B7\rq\rxNz1Y",
       [](AwardRecord& a) {
         // Only the N and the Y count. The x does not leave the editor here, and the Enter answers
         // neither question.
         a.contest_days = 7;
         a.days_left = 3;
       }},
      {"a second B starts again from the saved contest", Contest(10, 6), "B7\rNYB8\rNY",
       [](AwardRecord& a) {
         // Counted from the saved 6 days left of 10: 6 + (8 - 10) = 4.
         a.contest_days = 8;
         a.days_left = 4;
       }},
      {"127 and 383 are asked again", none, "B127\r383\r5\rYY",
       [](AwardRecord& a) {
         // 127 has no room for the extra day of a reset. 383 is 256 + 127, so it must be refused
         // as typed and not cut down to a byte.
         a.contest_days = 5;
         a.days_left = 6;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_.award = c.before;
    // Starting from the record before the keys makes the comparison cover the fields that a case
    // does not mention: they must come through unchanged.
    AwardRecord expected = c.before;
    c.change(expected);
    Run(c.keys + "X");
    EXPECT_EQ(state_.award, expected);
    EXPECT_EQ(ReadBytes(dir_.File("QUORAX.AWD")), Bytes(expected));
  }
}

TEST_F(AwardEditorTest, TheScreenIsDrawnAgainFromTheWorkingCopy) {
  RunUntilKeysEnd("C-32768\r0\r0\rB126\rYYA255\r1\r");
  EXPECT_EQ(Row(2), "                 A. Renegade Credits Awarded Per Post: 255");
  EXPECT_EQ(Row(5), "                 B. Days to Run Contest: 126");
  EXPECT_EQ(Row(9), "                    Renegade Credits for First Place: -32768");
  // Nothing reaches the program's record before the editor is left.
  EXPECT_EQ(state_.award, AwardRecord::Defaults());
  EXPECT_FALSE(Saved());
}

TEST_F(AwardEditorTest, ContestDialogueAsksOnRowSix) {
  RunUntilKeysEnd("B7\r");
  EXPECT_EQ(Row(6), "                        Reset Contest Now (Y/N)?");
  ExpectText(25, 6, 13, "Reset Contest Now (Y/N)?");
  ExpectCursorAt(50, 6);
  RunUntilKeysEnd("B7\rY");
  EXPECT_EQ(Row(6), "                        Automatically Restart Contest When Done (Y/N)?");
  ExpectText(25, 6, 13, "Automatically Restart Contest When Done (Y/N)?");
  ExpectCursorAt(72, 6);
}

// A number that does not fit its field, or a typo, is asked for again where the cursor stands,
// as a colour is; the entry never wraps and never ends the session.
TEST_F(AwardEditorTest, ANumberThatDoesNotFitOrATypoIsAskedForAgainInPlace) {
  RunUntilKeysEnd("C40000\r");
  ExpectText(55, 9, 13, "40000");
  // Enter moved the cursor to the start of the next row, and the refused entry goes on from there
  // without the label being written again.
  ExpectCursorAt(1, 10);
  RunUntilKeysEnd("C40000\r" + std::string(300, '9') + "\r");
  // From row 10 the 300 digits fill three rows of 80 and 60 columns of row 13; Enter then moves to
  // row 14. A number this long is refused like any other that does not fit.
  ExpectCursorAt(1, 14);
  RunUntilKeysEnd("C40000\r30000\r");
  ExpectCursorAt(56, 10);  // taken: the second prize is next
  // The x is refused as a number here; it does not leave the editor.
  Run("C40000\rx\r30000\r2\r1\rX");
  EXPECT_EQ(state_.award.first_prize, 30000);
  EXPECT_EQ(state_.award.second_prize, 2);
  EXPECT_EQ(state_.award.third_prize, 1);
}

TEST_F(AwardEditorTest, AFailedSaveKeepsTheOldFileWholeAndTheProgramsRecord) {
  const std::string old = Hex("01 02 03 04 05 06 07 08 09 0A 01");
  const std::string edited = Hex("09 09 7F 00 00 00 00 00 00 00 01");
  // Count the file operations of a save that goes through.
  FaultyFileSystem counter(fs_);
  {
    WriteBytes(dir_.File("QUORAX.AWD"), old);
    Files files(counter, env_);
    Run("A9\r9\rX", files);
  }
  // The count sets the range of the loop below, which would prove little if the save took hardly
  // any operations.
  ASSERT_GT(counter.operation_count(), 1);
  for (int64_t n = 1; n <= counter.operation_count(); ++n) {
    SCOPED_TRACE("operation " + std::to_string(n) + " fails");
    WriteBytes(dir_.File("QUORAX.AWD"), old);
    // A round whose save went through has replaced the record, so it is set back before the next
    // one.
    state_.award = AwardRecord::Defaults();
    FaultyFileSystem faulty(fs_);
    faulty.FailOperation(n, ENOSPC);
    Files files(faulty, env_);
    // The save begins after X is read, so a stopped run has used up its keys and leaves none for
    // the next round.
    const bool stopped = testing::RunErrorOf([&] { Run("A9\r9\rX", files); }).code() != 0;
    std::string saved = ReadBytes(dir_.File("QUORAX.AWD"));
    // A stop may come before or after the new file is in place, so either content is accepted, but
    // no mixture or shortened file.
    EXPECT_TRUE(saved == old || saved == edited);
    if (stopped) {
      EXPECT_EQ(state_.award, AwardRecord::Defaults()) << "replaced although the save failed";
    } else {
      // A run that ends without an error must have saved the new values, whichever operation
      // failed on the way.
      EXPECT_EQ(saved, edited) << "a failure went unreported";
    }
    // No temporary file may stay behind, whether the save stopped or went through.
    EXPECT_EQ(testing::ListDir(dir_.path()), std::vector<std::string>{"QUORAX.AWD"});
  }
}

}  // namespace
}  // namespace quorax
