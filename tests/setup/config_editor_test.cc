/*
 * Drives SoftwareConfigEditor with scripted keys and checks the text and cursor on the screen
 * model, the configuration in memory and the bytes of QUORAX.CFG in a temporary folder. Keys and
 * Check only queue steps and nothing runs until Edit(), so they come before it; the check bodies
 * run inside Edit(), when the editor asks for its next key. The editor works on a copy:
 * state_.config stays as it was until X has saved the file. A run without the closing X ends with
 * InputEnded, which Edit() turns into false.
 */
#include "setup/config_editor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "platform/files/faulty_file_system.h"
#include "setup/config_editor_fixture.h"
#include "support/expect_run_error.h"

namespace quorax {
namespace {

using testing::Hex;
using testing::ListDir;
using testing::PathExists;
using testing::ReadBytes;
using testing::WriteBytes;

// The result of FromDouble is dereferenced unchecked, so pass only values within a Real48's range.
// Comparing with Real(x) instead of x compares the stored six-byte forms, which keeps values such
// as 1.7e38 free of rounding differences.
Real48 Real(double value) { return *Real48::FromDouble(value); }

class SoftwareConfigEditorTest : public testing::SetupEditorTest {
 protected:
  // The editor gets the fixture's own context, so what it changes shows up in state_ afterwards.
  bool Edit() {
    return Run([&] { SoftwareConfigEditor(ctx()); });
  }
};

TEST_F(SoftwareConfigEditorTest, ScreenOfTheDefaultsWaitsForTheChoice) {
  EXPECT_FALSE(Edit());
  ExpectText(18, 1, 10, "A. Rank Configuration Filename: QUORAX.RNK");
  ExpectText(18, 2, 10, "B. Location of Renegade.DAT file: C:\\RENEGADE\\");
  ExpectText(25, 4, 10, "C. Point Configuration:");
  ExpectText(10, 5, 10, "Points/Post: 1.00");
  ExpectText(40, 5, 10, "Points/Upload: 1.00");
  ExpectText(10, 6, 10, "KB Uploaded/Point:  500.00");
  ExpectText(40, 6, 10, "Points/Call: 0.00");
  ExpectText(25, 8, 10, "D. Multiplier Configuration:");
  ExpectText(10, 9, 10, "Call/Post Multiplier: 0.00");
  ExpectText(40, 9, 10, "Xfer Ratio Multiplier: 0.00");
  ExpectText(25, 11, 10, "E. Exclusions Configuration:");
  ExpectText(25, 12, 10, "F. Output Configuration:");
  ExpectText(24, 14, 10, "Hit X to Exit Back to Main");
  ExpectText(24, 15, 12, "Enter your Choice (A-F,X): ");
  // The prompt's 27 characters, the last one a blank, fill columns 24 to 50; the choice is read at
  // 52, so one more column stays free.
  EXPECT_EQ(Cursor(), std::make_pair(52, 15));
  // The rows are joined, and the sum is empty only if each of them is blank. Row 16, where a save
  // writes its message, is among them.
  EXPECT_EQ(RowFrom(1, 3) + RowFrom(1, 7) + RowFrom(1, 10) + RowFrom(1, 13) + RowFrom(1, 16), "");
  EXPECT_EQ(Text(1, 1, 17), std::string(17, ' '));
}

// Halves round away from zero: 0.125 gives 0.13, where printf commonly rounds this exact tie to
// 0.12. 99.999 carries into the whole part, and -0.004 becomes zero and loses its minus sign.
TEST_F(SoftwareConfigEditorTest, RealsShowWithTwoDecimalsAndNoLeadingBlanks) {
  struct Case {
    double value;
    std::string shown;
  } cases[] = {{1, "1.00"},
               {500, "500.00"},
               {0.25, "0.25"},
               {750.5, "750.50"},
               {-2, "-2.00"},
               {0.5, "0.50"},
               {0, "0.00"},
               {0.125, "0.13"},
               {-0.375, "-0.38"},
               {99.999, "100.00"},
               {0.004, "0.00"},
               {-0.004, "0.00"},
               {1234567, "1234567.00"}};
  for (const Case& c : cases) {
    ConfigRecord config = ConfigRecord::Defaults();
    config.points_per_post = Real(c.value);
    config.xfer_ratio_multiplier = Real(c.value);
    // Each case starts on blank rows, so that digits of a longer value before it cannot remain
    // behind a shorter one.
    screen().ClearWindow();
    ShowSoftwareConfig(ctx(), config);
    std::string post = "Points/Post: " + c.shown;
    // Thirty cells from column 10 reach column 39, just before the next label, so the padding also
    // catches leftovers behind the value.
    EXPECT_EQ(Text(10, 5, 30), post + std::string(30 - post.size(), ' ')) << c.value;
    EXPECT_EQ(RowFrom(63, 9), c.shown) << c.value;
  }
}

// X with no command before it is no change. The prompt is still on row 15 because no message
// scrolled the window.
TEST_F(SoftwareConfigEditorTest, LeavingAtOnceWritesNothingAndShowsNoMessage) {
  ConfigRecord before = state_.config;
  Keys("X");
  EXPECT_TRUE(Edit());
  EXPECT_FALSE(ConfigSaved());
  EXPECT_EQ(state_.config, before);
  EXPECT_EQ(RowFrom(1, 16), "");
  EXPECT_EQ(Text(24, 15, 27), "Enter your Choice (A-F,X): ");
}

TEST_F(SoftwareConfigEditorTest, AVisitToTheSubEditorsCountsAsAChange) {
  // E or F opens a sub-editor, the first X closes it and the second leaves this one.
  for (const char* keys : {"EXX", "fxx"}) {
    // The working folder is the temporary one, so the bare name means the file of the round
    // before. Without the removal ConfigSaved() would already be true in the second round.
    std::remove("QUORAX.CFG");
    Keys(keys);
    EXPECT_TRUE(Edit()) << keys;
    ASSERT_TRUE(ConfigSaved()) << keys;
    // The file is written although it equals the defaults: the command counts, not a difference in
    // the values.
    EXPECT_EQ(ReadBytes(dir_.File("QUORAX.CFG")), Bytes(ConfigRecord::Defaults())) << keys;
    // The line end on the window's last row scrolled the message up by one row.
    ExpectText(25, 15, 15, "Saving Configuration Changes");
  }
}

TEST_F(SoftwareConfigEditorTest, FourFactorsAreAskedInOrderEachAtItsSpot) {
  // The number ends at the first blank, so 2.5 is taken and the words are dropped.
  Keys("c2.5 and more words\r");
  Check([&] {
    // The first factor is echoed where its value is shown, in the entry colour.
    ExpectText(23, 5, 9, "2.5 and more words");
    EXPECT_EQ(Cursor(), std::make_pair(55, 5));
  });
  Keys("750.5\r\r");
  Check([&] {
    // An empty line moves the entry to column 1 of the next row, where it waits.
    EXPECT_EQ(Cursor(), std::make_pair(1, 7));
  });
  // The empty line did not skip the third factor: 0.25 still goes to kb_per_point and -2 to
  // points_per_call.
  Keys("0.25\r-2\rx");
  EXPECT_TRUE(Edit());
  ConfigRecord saved = SavedConfig();
  EXPECT_EQ(saved.points_per_post, Real(2.5));
  EXPECT_EQ(saved.points_per_upload, Real(750.5));
  EXPECT_EQ(saved.kb_per_point, Real(0.25));
  EXPECT_EQ(saved.points_per_call, Real(-2));
  // Everything else is as it was.
  ConfigRecord expected = ConfigRecord::Defaults();
  expected.points_per_post = saved.points_per_post;
  expected.points_per_upload = saved.points_per_upload;
  expected.kb_per_point = saved.kb_per_point;
  expected.points_per_call = saved.points_per_call;
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(state_.config, saved);
  // Four reals of six bytes each, 24 in all, stand from byte 50 in the order they were asked, so
  // this fixes the file layout as well as the values.
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.CFG")).substr(50, 24),
            Hex("82 00 00 00 00 20  8A 00 00 00 A0 3B  7F 00 00 00 00 00  82 00 00 00 00 80"));
}

TEST_F(SoftwareConfigEditorTest, MultipliersAndTheRedrawAfterTheCommand) {
  // An exponent is accepted, so 1e2 is 100, and blanks behind a number are ignored.
  Keys("D1e2\r0.125   \r");
  Check([&] {
    // The redraw shows the new values and nothing of what was typed over the old ones.
    ExpectText(10, 9, 10, "Call/Post Multiplier: 100.00");
    EXPECT_EQ(RowFrom(40, 9), "Xfer Ratio Multiplier: 0.13");
    EXPECT_EQ(RowFrom(1, 10), "");
    EXPECT_EQ(Cursor(), std::make_pair(52, 15));
  });
  Keys("X");
  EXPECT_TRUE(Edit());
  // The two multipliers follow the four factors: 50 + 24 = 74, and two reals take 12 bytes.
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.CFG")).substr(74, 12),
            Hex("87 00 00 00 00 48  7E 00 00 00 00 00"));
}

TEST_F(SoftwareConfigEditorTest, TextEntriesKeepTheirFieldLengths) {
  // Lower-case choices act as capitals; digits and Enter at the choice do nothing.
  Keys("7\r b\r");
  // The b took the Enter after it as an empty path, which is accepted here, unlike an empty rank
  // file name.
  Check([&] { EXPECT_EQ(RowFrom(18, 2), "B. Location of Renegade.DAT file:"); });
  // The path starts in column 52, which leaves 29 cells on row 2. The other 6 of its 35 characters
  // go to row 3, so the cursor waits in column 7.
  Keys("B/srv/bbs/renegade/data/with/a/long/name/");
  Check([&] {
    // The field holds 35 characters; the keys after them were not taken.
    EXPECT_EQ(RowFrom(52, 2), "/srv/bbs/renegade/data/with/a");
    EXPECT_EQ(RowFrom(1, 3), "/long/");
    EXPECT_EQ(Cursor(), std::make_pair(7, 3));
  });
  Keys("\r");
  Check([&] {
    // Shown after its label, going on at the start of the next row past the window's edge.
    EXPECT_EQ(RowFrom(18, 2), "B. Location of Renegade.DAT file: /srv/bbs/renegade/data/with/a");
    EXPECT_EQ(RowFrom(1, 3), "/long/");
  });
  Keys("x");
  EXPECT_TRUE(Edit());
  EXPECT_EQ(SavedConfig().renegade_path.str(), "/srv/bbs/renegade/data/with/a/long/");
  EXPECT_EQ(state_.config.renegade_path.str(), "/srv/bbs/renegade/data/with/a/long/");
}

TEST_F(SoftwareConfigEditorTest, NamingANewRankFileCreatesItAtOnce) {
  // Twenty characters typed: the name keeps thirteen.
  Keys("ANEWRANKS.RNK1234567\r");
  Check([&] {
    // The rank file is there before any save, holding one default record, and QUORAX.CFG is not.
    // The screen shows the new name from the editor's copy while state_.config still has the old
    // one.
    EXPECT_EQ(ListDir(dir_.path()), std::vector<std::string>{"NEWRANKS.RNK1"});
    EXPECT_EQ(ReadBytes(dir_.File("NEWRANKS.RNK1")).size(), RankRecord::kSize);
    EXPECT_EQ(state_.rank_table[1], RankRecord::Default());
    ExpectText(18, 1, 10, "A. Rank Configuration Filename: NEWRANKS.RNK1");
    EXPECT_EQ(state_.config.rank_file_name.str(), "QUORAX.RNK");
  });
  Keys("X");
  EXPECT_TRUE(Edit());
  EXPECT_EQ(SavedConfig().rank_file_name.str(), "NEWRANKS.RNK1");
  EXPECT_EQ(SavedConfig().rank_count, 1);
}

TEST_F(SoftwareConfigEditorTest, AnExistingRankFileIsReadAndItsCountSaved) {
  std::string ranks;
  for (int16_t points : {300, 20}) {
    RankRecord rank = RankRecord::Default();
    rank.points_needed = points;
    auto bytes = rank.Encode();
    ranks.append(bytes.begin(), bytes.end());
  }
  // The name is lower case on disk and typed in capitals: the file is found all the same, and the
  // configuration keeps the name as typed. Its two records go to slots 1 and 2 in file order.
  WriteBytes(dir_.File("two.rnk"), ranks);
  Keys("aTWO.RNK\rX");
  EXPECT_TRUE(Edit());
  ConfigRecord saved = SavedConfig();
  EXPECT_EQ(saved.rank_file_name.str(), "TWO.RNK");
  EXPECT_EQ(saved.rank_count, 2);
  EXPECT_EQ(state_.rank_table[1].points_needed, 300);
  EXPECT_EQ(state_.rank_table[2].points_needed, 20);
  EXPECT_EQ(ReadBytes(dir_.File("two.rnk")), ranks);
}

TEST_F(SoftwareConfigEditorTest, AnEmptyRankFileNameIsRefused) {
  // A marker: had the empty name led to reading or creating a rank file, slot 1 would no longer
  // hold 77.
  state_.rank_table[1].points_needed = 77;
  Keys("A\rX");
  EXPECT_TRUE(Edit());
  // The command still counts as a change, so the configuration is saved, but no rank file is
  // created.
  EXPECT_EQ(ListDir(dir_.path()), std::vector<std::string>{"QUORAX.CFG"});
  EXPECT_EQ(SavedConfig(), ConfigRecord::Defaults());
  EXPECT_EQ(state_.rank_table[1].points_needed, 77);
}

// A typo, or a number beyond the six-byte real's range (about 1.7E38), is asked for again where
// the cursor stands; the session goes on and nothing is lost.
TEST_F(SoftwareConfigEditorTest, ARealThatIsNoNumberOrBeyondItsFieldIsAskedForAgain) {
  Keys("C1e39\r");
  Check([&] { EXPECT_EQ(Cursor(), std::make_pair(1, 6)); });
  // Each refused line moves the entry to column 1 of the next row: abc to row 7, -9e99 to row 8.
  // The 300 digits then fill rows 8 to 10 with 80 each and put 60 on row 11, so Enter lands on row
  // 12.
  Keys("abc\r-9e99\r" + std::string(300, '9') + "\r");
  Check([&] { EXPECT_EQ(Cursor(), std::make_pair(1, 12)); });
  // Once a value is accepted, the next factor is asked at its own spot again, however far down the
  // retries had moved.
  Keys("2\r");
  Check([&] { EXPECT_EQ(Cursor(), std::make_pair(55, 5)); });
  Keys("3\r4\r5\rD1.7e38\r-1.7e38\rX");
  EXPECT_TRUE(Edit());
  ConfigRecord saved = SavedConfig();
  EXPECT_EQ(saved.points_per_post, Real(2));
  EXPECT_EQ(saved.points_per_call, Real(5));
  EXPECT_EQ(saved.call_post_multiplier, Real(1.7e38));
  EXPECT_EQ(saved.xfer_ratio_multiplier, Real(-1.7e38));
}

TEST_F(SoftwareConfigEditorTest, AFailedSaveNeverLeavesAHalfWrittenFile) {
  std::string old_bytes = Bytes(ConfigRecord::Defaults());
  ConfigRecord edited = ConfigRecord::Defaults();
  edited.renegade_path.Set("\\\\X");
  // Every file operation of the save fails once, in turn, until the save gets through.
  for (int64_t n = 1;; ++n) {
    // Each round starts from the old file and a fresh State, so no round depends on the one
    // before. The loop ends at the first n beyond the operations of the save: if it uses k of
    // them, that is n = k + 1.
    WriteBytes(dir_.File("QUORAX.CFG"), old_bytes);
    FaultyFileSystem faulty(fs_);
    faulty.FailOperation(n, EIO);
    Files files(faulty, env_);
    State state;
    state.config = ConfigRecord::Defaults();
    ScriptedConsole console("B\\\\X\rX");
    console.screen().SetWindow(1, 10, 80, 25);
    Context ctx{state, console, files, clock_, CreditsEdition()};
    if (testing::RunErrorOf([&] { SoftwareConfigEditor(ctx); }).code() != 0) {
      // The old file or the whole new one, and no temporary file left behind.
      std::string bytes = ReadBytes(dir_.File("QUORAX.CFG"));
      // The new bytes are allowed as well, since a failure may come after the new file has taken
      // the place of the old one. A mix of both is what must not appear.
      EXPECT_TRUE(bytes == old_bytes || bytes == Bytes(edited)) << "operation " << n;
      // The configuration in memory may change only once the save has gone through.
      EXPECT_EQ(state.config, ConfigRecord::Defaults()) << "operation " << n;
      EXPECT_EQ(ListDir(dir_.path()), std::vector<std::string>{"QUORAX.CFG"});
      continue;
    }
    EXPECT_GT(n, 1) << "the save used no file operation";
    EXPECT_EQ(state.config, edited);
    EXPECT_EQ(ReadBytes(dir_.File("QUORAX.CFG")), Bytes(edited));
    break;
  }
}

}  // namespace
}  // namespace quorax
