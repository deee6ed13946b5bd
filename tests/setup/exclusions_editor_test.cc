/*
 * Runs the exclusions editor on a configuration record owned by the test, which the editor changes
 * in place and does not write to disk. Keys and checks are queued before Edit() runs them, so a
 * check can look at the record and the screen between two answers. Cursor positions show which
 * entry is open: a refused answer leaves it at column 1 of the next row, an accepted one moves it
 * to the next entry's own spot.
 */
#include "setup/exclusions_editor.h"

#include <gtest/gtest.h>

#include "setup/config_editor_fixture.h"

namespace quorax {
namespace {

class ExclusionsEditorTest : public testing::SetupEditorTest {
 protected:
  ExclusionsEditorTest() { config_ = ConfigRecord::Defaults(); }

  bool Edit() {
    return Run([&] { ExclusionsEditor(ctx(), config_); });
  }

  // Keeps its values between several runs in one test, so later runs start from what earlier ones
  // stored.
  ConfigRecord config_;
};

TEST_F(ExclusionsEditorTest, ScreenShowsTheSettingsAndWaitsForTheChoice) {
  config_.exclude_access_flags.Add('C');
  config_.exclude_status_flags.SetBit(22, true);  // 3
  EXPECT_FALSE(Edit());
  ExpectText(5, 2, 10, "A. Exclude Users with SL above: 250");
  ExpectText(26, 3, 10, "DSL above: 250");
  ExpectText(5, 5, 10, "B. Exclude users with flags: ");
  ExpectText(34, 5, 8, "AB");
  ExpectText(36, 5, 12, "C");
  ExpectText(37, 5, 8, "DEFGHIJKLMNOPQRSTUVWXYZ");
  ExpectText(5, 6, 10, "C. Exclude users with status flags: ");
  ExpectText(41, 6, 8, "LCVUA*PEKM/12");
  ExpectText(54, 6, 12, "3");
  ExpectText(55, 6, 8, "4");
  ExpectText(25, 8, 10, "Hit X to Exit");
  ExpectText(25, 9, 13, "Your Choice: ");
  EXPECT_EQ(Cursor(), std::make_pair(38, 9));
  EXPECT_EQ(RowFrom(1, 1) + RowFrom(1, 4) + RowFrom(1, 7) + RowFrom(1, 10), "");
}

TEST_F(ExclusionsEditorTest, LeavingAtOnceChangesNothing) {
  ConfigRecord before = config_;
  Keys("x");
  EXPECT_TRUE(Edit());
  EXPECT_EQ(config_, before);
  // Saving is left to the caller; this editor only changes the record it was given.
  EXPECT_FALSE(ConfigSaved());
}

TEST_F(ExclusionsEditorTest, LevelsAreReadFromTheirOwnLines) {
  Keys("A200\r");
  Check([&] {
    ExpectText(37, 2, 14, "200");
    // The level starts right after its label: column 26 plus the 11 characters of the label gives
    // 37.
    EXPECT_EQ(Cursor(), std::make_pair(37, 3));
  });
  Keys("150\r");
  Check([&] {
    // The next pass shows both, each right after its label.
    ExpectText(5, 2, 10, "A. Exclude Users with SL above: 200");
    EXPECT_EQ(RowFrom(26, 3), "DSL above: 150");
  });
  Keys("X");
  EXPECT_TRUE(Edit());
  EXPECT_EQ(config_.exclude_sl_above, 200);
  EXPECT_EQ(config_.exclude_dsl_above, 150);
}

TEST_F(ExclusionsEditorTest, TheRestOfTheSlLineIsDroppedAndDslWaitsForItsLine) {
  // The 150 on the first line must not answer the DSL entry, which takes 7 from its own line
  // instead.
  Keys("a200 150\r");
  Check([&] {
    // The first level is stored as soon as its line is accepted, while the second is still being
    // asked for.
    EXPECT_EQ(config_.exclude_sl_above, 200);
    EXPECT_EQ(Cursor(), std::make_pair(37, 3));
  });
  Keys("7\rX");
  EXPECT_TRUE(Edit());
  EXPECT_EQ(config_.exclude_sl_above, 200);
  EXPECT_EQ(config_.exclude_dsl_above, 7);
}

TEST_F(ExclusionsEditorTest, AnEmptyLineAtTheSlEntryWaitsAtColumnOneOfTheNextRow) {
  Keys("A\r");
  Check([&] { EXPECT_EQ(Cursor(), std::make_pair(1, 3)); });
  // A line of blanks counts as empty, so the 9 is typed on row 4. The DSL entry that follows is
  // back at its usual place on row 3.
  Keys("  \r9\r");
  Check([&] { EXPECT_EQ(Cursor(), std::make_pair(37, 3)); });
  Keys("8\rX");
  EXPECT_TRUE(Edit());
  EXPECT_EQ(config_.exclude_sl_above, 9);
  EXPECT_EQ(config_.exclude_dsl_above, 8);
}

// A level is a byte: what does not fit, or is no whole number, is asked for again where the
// cursor stands, and the level keeps its old value until a number from 0 to 255 is typed.
TEST_F(ExclusionsEditorTest, ALevelThatIsNoByteIsAskedForAgainInPlace) {
  // Each text may hold several lines, of which only the last is accepted. $FF is read as
  // hexadecimal, and 256 and 4294967296 are refused rather than cut down to a byte, which would
  // give 0 for both.
  struct Case {
    const char* typed;
    uint8_t stored;
  } cases[] = {{"255", 255},
               {"$FF", 255},
               {"0", 0},
               {"300\r-1\r44", 44},
               {"256\rabc\r2.5\r4294967296\r9", 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The same text answers both entries, once for SL here and once for DSL below, so both levels
    // must end up equal.
    Keys("A" + std::string(c.typed) + "\r");
    Check([&] { EXPECT_EQ(Cursor(), std::make_pair(37, 3)); });
    Keys(std::string(c.typed) + "\r");
    Check([&] { EXPECT_EQ(Cursor(), std::make_pair(38, 9)); });
    Keys("X");
    EXPECT_TRUE(Edit());
    EXPECT_EQ(config_.exclude_sl_above, c.stored);
    EXPECT_EQ(config_.exclude_dsl_above, c.stored);
  }
  // A known old value, so that the checks below can tell whether a refused entry touched it.
  config_.exclude_sl_above = 250;
  Keys("A300\r");
  Check([&] {
    EXPECT_EQ(Cursor(), std::make_pair(1, 3));
    EXPECT_EQ(config_.exclude_sl_above, 250);
  });
  Keys("oops\r");
  Check([&] { EXPECT_EQ(Cursor(), std::make_pair(1, 4)); });
  // The keys run out while the level is still being asked for, so the editor never returns and 250
  // stays stored.
  EXPECT_FALSE(Edit());
  EXPECT_EQ(config_.exclude_sl_above, 250);
}

TEST_F(ExclusionsEditorTest, AccessFlagsToggleAndTheScreenShowsThem) {
  // Straight after A the flag entry waits for typing as usual.
  Keys("A1\r2\rB");
  Check([&] {
    ExpectText(25, 11, 14, "Enter Flags to change");
    EXPECT_EQ(Cursor(), std::make_pair(49, 11));
  });
  Keys("ab\r");
  Check([&] {
    // Small letters act as capitals, and the record has already changed by the time the choice is
    // asked for again.
    EXPECT_EQ(AccessLetters(config_.exclude_access_flags), "AB");
    ExpectText(34, 5, 12, "AB");
    ExpectText(36, 5, 8, "C");
    // The dialogue is gone after the redraw.
    EXPECT_EQ(RowFrom(1, 11) + RowFrom(1, 12), "");
  });
  // Entering the same letters a second time switches them off again, which leaves the set empty.
  Keys("bAB\rx");
  EXPECT_TRUE(Edit());
  EXPECT_TRUE(config_.exclude_access_flags.IsEmpty());
  EXPECT_EQ(config_.exclude_sl_above, 1);
  EXPECT_EQ(config_.exclude_dsl_above, 2);
}

TEST_F(ExclusionsEditorTest, StatusFlagsToggleAndOtherLettersAreIgnored) {
  Keys("C1*\r");
  Check([&] {
    // The letters come back in the order of the screen row, not in the order typed.
    EXPECT_EQ(StatusLetters(config_.exclude_status_flags), "*1");
    ExpectText(46, 6, 12, "*");
    ExpectText(52, 6, 12, "1");
  });
  // Q is not among the status letters, so this visit must leave both flags as they were.
  Keys("cq\rX");
  EXPECT_TRUE(Edit());
  EXPECT_EQ(StatusLetters(config_.exclude_status_flags), "*1");
  // Fixes which stored bits the two flags use, which a comparison of letters alone would not show.
  EXPECT_EQ(config_.exclude_status_flags.bytes, (std::array<uint8_t, 3>{0x20, 0x00, 0x10}));
}

}  // namespace
}  // namespace quorax
