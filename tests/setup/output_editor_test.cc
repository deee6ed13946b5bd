/*
 * Runs the output editor on a record owned by the test, and its colour entry ReadColorNumber() on
 * its own. The editor changes the record in place and redraws its settings and a preview box after
 * each command, so the tests compare both the stored values and the screen drawn from them. Most
 * entries are checked at the point where the editor waits for a key, where the cursor shows
 * whether an answer was taken or is asked for again.
 */
#include "setup/output_editor.h"

#include <gtest/gtest.h>

#include "setup/config_editor_fixture.h"

namespace quorax {
namespace {

// Fields of 5, 35, 26 and 6 cells between five border characters give a row of 77 columns, with
// the borders at columns 1, 7, 43, 70 and 77.
const std::string kTopRow = "\xC9" + std::string(5, '\xCD') + "\xCB" + std::string(35, '\xCD') +
                            "\xCB" + std::string(26, '\xCD') + "\xCB" + std::string(6, '\xCD') +
                            "\xBB";
const std::string kBottomRow = "\xCC" + std::string(5, '\xCD') + "\xCE" + std::string(35, '\xCD') +
                               "\xCE" + std::string(26, '\xCD') + "\xCE" + std::string(6, '\xCD') +
                               "\xB9";

class OutputConfigEditorTest : public testing::SetupEditorTest {
 protected:
  OutputConfigEditorTest() { config_ = ConfigRecord::Defaults(); }

  bool Edit() {
    return Run([&] { OutputConfigEditor(ctx(), config_); });
  }

  // The preview box on rows 8 to 10 in `border`, and its four heads in their colours.
  void ExpectPreview(int border, int rank, int user, int rank_name, int points) {
    ExpectText(1, 8, border, kTopRow);
    for (int x : {1, 7, 43, 70, 77}) ExpectText(x, 9, border, "\xBA");
    ExpectText(1, 10, border, kBottomRow);
    ExpectText(2, 9, rank, "Rank");
    ExpectText(8, 9, user, "User");
    ExpectText(44, 9, rank_name, "Rank Name");
    ExpectText(71, 9, points, "Points");
    // Compares the whole row once more without colours, so that stray characters between the heads
    // and the borders are caught as well.
    EXPECT_EQ(Text(1, 9, 77),
              "\xBA"
              "Rank \xBA"
              "User" +
                  std::string(31, ' ') +
                  "\xBA"
                  "Rank Name" +
                  std::string(17, ' ') +
                  "\xBA"
                  "Points\xBA");
    // The box ends at column 77, and the rest of its three rows must stay blank.
    EXPECT_EQ(RowFrom(78, 8) + RowFrom(78, 9) + RowFrom(78, 10), "");
  }

  ConfigRecord config_;
};

TEST_F(OutputConfigEditorTest, ScreenShowsTheSettingsAndThePreviewInTheirColours) {
  EXPECT_FALSE(Edit());
  ExpectText(5, 1, 15, "A. Sysop Defined String Number to Use ('0' for City/State):3");
  ExpectText(5, 3, 15, "B. Number of Users (Max 15) to list in Top Users Bulletin: 10");
  ExpectText(5, 5, 15, "C. Name of Top Users Bulletin: C:\\RENEGADE\\MISC\\QUORAXS.ANS");
  ExpectText(5, 7, 15, "D. ANSI Bulletin Color Configuration:");
  ExpectPreview(10, 14, 13, 11, 15);
  ExpectText(17, 13, 15, "Hit X to Exit Back");
  ExpectText(18, 14, 9, "Your Choice: ");
  // The prompt covers columns 18 to 30, and the cursor waits on its last blank.
  EXPECT_EQ(Cursor(), std::make_pair(30, 14));
  EXPECT_EQ(RowFrom(1, 2) + RowFrom(1, 11) + RowFrom(1, 12) + RowFrom(1, 15), "");
}

TEST_F(OutputConfigEditorTest, TheExitHintTakesThePointsColourEvenBlack) {
  // Colour 0 is a real setting here and must not be replaced by a default, even though the text
  // can't be seen on a black background.
  config_.points_color = 0;
  EXPECT_FALSE(Edit());
  ExpectText(17, 13, 0, "Hit X to Exit Back");
  ExpectText(71, 9, 0, "Points");
}

TEST_F(OutputConfigEditorTest, SysopStringNumberZeroShowsRightAfterTheColon) {
  Keys("a0\r");
  // Without an X the keys run out at the next choice, so the screen is examined after the redraw
  // with the new value.
  EXPECT_FALSE(Edit());
  EXPECT_EQ(config_.sysop_string_number, 0);
  EXPECT_EQ(RowFrom(5, 1), "A. Sysop Defined String Number to Use ('0' for City/State):0");
}

TEST_F(OutputConfigEditorTest, ASysopStringNumberOutsideZeroToThreeIsAskedAgainInPlace) {
  Keys("A7\r");
  Check([&] {
    // The typing starts at column 64, where the old value was shown: column 5 plus a label of 59
    // characters.
    ExpectText(64, 1, 12, "7");
    // Asked again without a message where the cursor stands.
    EXPECT_EQ(Cursor(), std::make_pair(1, 2));
    EXPECT_EQ(RowFrom(1, 2), "");
  });
  // 65536 must be refused as typed; cut down to 16 bits it would be 0, which is an allowed answer.
  Keys("-1\r65536\r");
  Check([&] {
    EXPECT_EQ(Cursor(), std::make_pair(1, 4));
    EXPECT_EQ(config_.sysop_string_number, 3);
  });
  Keys("2\rX");
  EXPECT_TRUE(Edit());
  EXPECT_EQ(config_.sysop_string_number, 2);
}

TEST_F(OutputConfigEditorTest, TopUserCountIsKeptAtMostFifteen) {
  // Only the upper side is limited: 20 and 32767 become 15, while zero and negative numbers are
  // stored unchanged.
  struct Case {
    const char* typed;
    int16_t stored;
  } cases[] = {{"20", 15}, {"15", 15},    {"3", 3},          {"0", 0},
               {"-4", -4}, {"32767", 15}, {"-32768", -32768}};
  for (const Case& c : cases) {
    // The word after the number is ignored, and X ends the run so that the next case starts
    // afresh.
    Keys("B" + std::string(c.typed) + " more\rX");
    EXPECT_TRUE(Edit());
    EXPECT_EQ(config_.top_user_count, c.stored) << c.typed;
  }
  Keys("b20\r");
  EXPECT_FALSE(Edit());
  // The redraw shows the limited 15, not the 20 that was typed.
  EXPECT_EQ(RowFrom(5, 3), "B. Number of Users (Max 15) to list in Top Users Bulletin: 15");
}

// The count is a signed 16-bit field: a number beyond it is asked for again, as a typo is, before
// anything above 15 becomes 15.
TEST_F(OutputConfigEditorTest, ATopUserCountBeyondSixteenBitsOrATypoIsAskedForAgain) {
  config_.top_user_count = 7;
  Keys("B40000\r");
  Check([&] {
    EXPECT_EQ(Cursor(), std::make_pair(1, 4));
    EXPECT_EQ(config_.top_user_count, 7);
  });
  // A fraction, a number just below the 16-bit range and a word are refused in turn, which moves
  // the entry from row 4 to row 7.
  Keys("1.5\r-32769\rten\r");
  Check([&] { EXPECT_EQ(Cursor(), std::make_pair(1, 7)); });
  Keys("12\rX");
  EXPECT_TRUE(Edit());
  EXPECT_EQ(config_.top_user_count, 12);
}

// The field holds 35 characters, and the entry takes no more: the screen shows what is stored.
TEST_F(OutputConfigEditorTest, BulletinNameTakesNoMoreThanThirtyFiveCharacters) {
  Keys("c\r");
  Check([&] { EXPECT_EQ(config_.bulletin_name.str(), ""); });
  // Forty characters are typed and the first 35 taken. From column 36 they reach column 70, so the
  // cursor stands at 71.
  Keys("C" + std::string("D:\\BBS\\BULLETINS\\TOPUSERS\\QUORAX.ANS1234"));
  Check([&] {
    EXPECT_EQ(RowFrom(36, 5), "D:\\BBS\\BULLETINS\\TOPUSERS\\QUORAX.AN");
    EXPECT_EQ(Cursor(), std::make_pair(71, 5));
  });
  // The two backspaces remove "AN" and leave 33 characters. There is room for "MY" only, so the
  // keys from the dot up to Enter are not taken.
  Keys("\b\bMY.ANS\rX");
  EXPECT_TRUE(Edit());
  EXPECT_EQ(config_.bulletin_name.str(), "D:\\BBS\\BULLETINS\\TOPUSERS\\QUORAX.MY");
}

TEST_F(OutputConfigEditorTest, WordsThatAreNoWholeNumbersAreAskedForAgain) {
  Keys("Athree\r");
  Check([&] { EXPECT_EQ(Cursor(), std::make_pair(1, 2)); });
  // The 1 answers the open question. D then asks for the border colour on row 13, where "1x" is
  // refused as a whole instead of being read as 1.
  Keys("1\rD1x\r");
  Check([&] { EXPECT_EQ(Cursor(), std::make_pair(1, 14)); });
  Keys("7\r2\r3\r4\r5\rX");
  EXPECT_TRUE(Edit());
  EXPECT_EQ(config_.sysop_string_number, 1);
  EXPECT_EQ(config_.border_color, 7);
  EXPECT_EQ(config_.points_color, 5);
}

TEST_F(OutputConfigEditorTest, ColourDialogueShowsEachLabelInItsColour) {
  // Five different colours, so that a label drawn in the colour of another field fails the test.
  config_.border_color = 1;
  config_.user_color = 2;
  config_.points_color = 3;
  config_.rank_color = 4;
  config_.rank_name_color = 5;
  Keys("D");
  EXPECT_FALSE(Edit());
  ExpectText(5, 13, 1, "Border Color: 1");
  ExpectText(30, 13, 2, "User Color: 2");
  ExpectText(55, 13, 3, "Points Color: 3");
  ExpectText(5, 14, 4, "Rank Color: 4");
  ExpectText(30, 14, 5, "Rank Name Color: 5");
  // The exit hint and the choice prompt were cleared away.
  EXPECT_EQ(Text(1, 13, 4) + Text(20, 13, 10) + Text(1, 14, 4) + Text(18, 14, 12),
            std::string(30, ' '));
  // The border colour is asked for first, right after its label: column 5 plus 14 characters.
  EXPECT_EQ(Cursor(), std::make_pair(19, 13));
}

TEST_F(OutputConfigEditorTest, ColoursAreReadInTheirOrderAndThePreviewRedrawnInThem) {
  // The order of the questions differs from the layout: rank colour on row 14 comes second, and
  // only then does the entry return to row 13 for the user colour.
  Keys("d1\r2\r");
  Check([&] { EXPECT_EQ(Cursor(), std::make_pair(42, 13)); });
  Keys("3\r4\r5\r");
  EXPECT_FALSE(Edit());
  EXPECT_EQ(config_.border_color, 1);
  EXPECT_EQ(config_.rank_color, 2);
  EXPECT_EQ(config_.user_color, 3);
  EXPECT_EQ(config_.rank_name_color, 4);
  EXPECT_EQ(config_.points_color, 5);
  ExpectPreview(1, 2, 3, 4, 5);
  ExpectText(17, 13, 5, "Hit X to Exit Back");
  EXPECT_EQ(Cursor(), std::make_pair(30, 14));
}

class ReadColorNumberTest : public testing::SetupEditorTest {
 protected:
  // Starts at a number that is no colour, so a call that stored nothing can't pass for an accepted
  // answer.
  int result_ = -1;
  bool Read(int current) {
    return Run([&] { result_ = ReadColorNumber(ctx(), 19, 13, current); });
  }
};

TEST_F(ReadColorNumberTest, DigitsAreTypedInTheOtherBrightnessOfTheField) {
  // The typing colour is the current one moved by 8, up from the dark half and down from the
  // bright half: 3 gives 11, 14 gives 6.
  struct Case {
    int current;
    int typing;
  } cases[] = {{14, 6}, {3, 11}, {0, 8}, {8, 0}, {15, 7}, {7, 15}};
  for (const Case& c : cases) {
    Keys("12");
    // Must be looked at before Enter, since accepting the number writes over these cells in
    // another colour.
    Check([&] { ExpectText(19, 13, c.typing, "12"); });
    Keys("\r");
    EXPECT_TRUE(Read(c.current));
    EXPECT_EQ(result_, 12);
    // The accepted number is written over the typing in colour 11, and the line ended.
    ExpectText(19, 13, 11, "12");
    EXPECT_EQ(Cursor(), std::make_pair(1, 14));
  }
}

TEST_F(ReadColorNumberTest, ANumberOutsideTheColoursIsAskedForAgain) {
  Keys("16\r");
  Check([&] { EXPECT_EQ(Cursor(), std::make_pair(1, 14)); });
  // The -1 is typed on row 14 and refused, so the 7 is typed on row 15.
  Keys("-1\r7\r");
  EXPECT_TRUE(Read(14));
  EXPECT_EQ(result_, 7);
  // The retries were typed where the cursor stood; the refused 16 stays until the redraw, but
  // for the digit that the accepted number covered.
  ExpectText(1, 14, 6, "-1");
  ExpectText(1, 15, 6, "7");
  // The accepted 7 is written at the original spot over the 1 of the refused 16, so the row reads
  // "76" there in two colours.
  ExpectText(19, 13, 11, "7");
  ExpectText(20, 13, 6, "6");
  // The line is ended from the original spot on row 13, not from row 15 where the last retry was
  // typed.
  EXPECT_EQ(Cursor(), std::make_pair(1, 14));
}

}  // namespace
}  // namespace quorax
