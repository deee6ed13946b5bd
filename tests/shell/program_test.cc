/*
 * Checks how a start chooses its mode and loads or creates the three settings files, and how the
 * options after the mode are read. The StartupTest cases work in an empty temporary folder and
 * look at the run mode, the files left behind and the text and colour on a scripted screen.
 * Messages share rows and later ones overwrite earlier ones, so the final screen also reveals the
 * order of the steps: configuration, rank table, award file. Some tests call ParseCommandLine,
 * LoadConfigFiles or ReadCommandLine directly to test one step without a whole start.
 */
#include "shell/program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/environment.h"
#include "platform/run_error.h"
#include "platform/terminal/console.h"
#include "shell/config_files.h"
#include "shell/run_options.h"
#include "support/expect_run_error.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ExpectRunError;
using testing::Hex;
using testing::ListDir;
using testing::ReadBytes;
using testing::ScopedChdir;
using testing::TempDir;
using testing::WriteBytes;

// The order of the members matters: chdir_ needs the path of dir_, and files_ needs fs_ and env_.
// Destruction runs backwards, so the old working folder is restored before the temporary one goes.
class StartupTest : public ::testing::Test {
 protected:
  StartupTest() : chdir_(dir_.path()), files_(fs_, env_), clock_(Date{2026, 12, 22}) {}

  // Runs the program; in setup mode the main menu is left at once with X.
  void Run(const std::vector<std::string>& args, const Edition& edition = CreditsEdition()) {
    // The key is added in each mode; a start that never reaches the menu leaves it unread. The
    // exit status is dropped, so tests judge a run by state_, the screen and the files.
    console_.AddKeys("x");
    Context ctx{state_, console_, files_, clock_, edition};
    RunProgram(ctx, args);
  }
  // The text at absolute column x of row y, and its colour.
  std::string Text(int x, int y, size_t n) {
    return console_.screen().TextAt(x, y, static_cast<int>(n));
  }
  int Color(int x, int y) { return console_.screen().At(x, y).color; }
  // A wrong text does not stop the check of the colours, but the first wrong colour ends this
  // helper, so a miscoloured line gives one failure instead of one per character. The calling test
  // goes on either way.
  void ExpectText(int x, int y, int color, const std::string& text) {
    EXPECT_EQ(Text(x, y, text.size()), text) << "row " << y;
    for (size_t i = 0; i < text.size(); ++i) {
      ASSERT_EQ(Color(x + static_cast<int>(i), y), color) << "row " << y << " column " << x + i;
    }
  }
  std::vector<std::string> Files() {
    std::vector<std::string> names = ListDir(dir_.path());
    return names;
  }

  TempDir dir_;
  ScopedChdir chdir_;
  RealFileSystem fs_;
  MapEnvironment env_;
  // The qualified name is needed because the method Files() hides the type inside this class.
  quorax::Files files_;
  FixedClock clock_;
  ScriptedConsole console_;
  State state_;
};

// With no parameter and no files, setup mode creates all three. The byte checks pin the format on
// disk: a text field starts with its length and is padded with zeros, as in 0x0A, the ten
// characters of "QUORAX.RNK" and three zeros, 14 bytes in all.
TEST_F(StartupTest, EmptyFolderInSetupModeCreatesAllThreeFilesWithDefaults) {
  Run({});
  EXPECT_EQ(state_.run_mode, RunMode::kSetup);
  ExpectText(15, 1, 9, "QUORAX Version 2.2 User Ranking Utility for Renegade");
  ExpectText(15, 3, 11, std::string(kCreditLine));
  ExpectText(22, 5, 12, "Setup and Editing Mode Selected.");
  // "Creating new Configuration File" was overwritten in place by the award message.
  ExpectText(23, 6, 14, "Creating new Awards Configuration File");
  ExpectText(22, 8, 13, "Creating Rankings Configuration File");
  EXPECT_EQ(Files(), (std::vector<std::string>{"QUORAX.AWD", "QUORAX.CFG", "QUORAX.RNK"}));
  std::string cfg = ReadBytes(dir_.File("QUORAX.CFG"));
  ASSERT_EQ(cfg.size(), 141u);
  EXPECT_EQ(cfg.substr(0, 14), "\x0aQUORAX.RNK" + std::string(3, '\0'));
  // The length stands in a literal of its own because a hex escape takes in all hex digits that
  // follow: "\x0cC" would be read as one number. The same holds before "Basic Access" below.
  EXPECT_EQ(cfg.substr(14, 13),
            "\x0c"
            "C:\\RENEGADE\\");
  EXPECT_EQ(cfg.substr(50, 18), Hex("81 00 00 00 00 00 81 00 00 00 00 00 89 00 00 00 00 7A"));
  EXPECT_EQ(cfg.substr(68, 18), std::string(18, '\0'));
  EXPECT_EQ(cfg.substr(86, 2), Hex("FA FA"));
  EXPECT_EQ(cfg.substr(95, 4), Hex("03 00 0A 00"));
  EXPECT_EQ(cfg.substr(99, 29),
            "\x1c"
            "C:\\RENEGADE\\MISC\\QUORAXS.ANS");
  EXPECT_EQ(cfg.substr(135, 6), Hex("01 0E 0A 0D 0B 0F"));
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.AWD")), Hex("00 00 7F 00 00 00 00 00 00 00 01"));
  std::string rnk = ReadBytes(dir_.File("QUORAX.RNK"));
  // One record of 48 bytes: 1 for the length, 12 for the name, 24 of padding, 4 of values and 7
  // zeros.
  EXPECT_EQ(rnk,
            "\x0c"
            "Basic Access" +
                std::string(24, '\0') + Hex("01 00 32 32") + std::string(7, '\0'));
  EXPECT_EQ(state_.config.rank_count, 1);
}

// The missing configuration sets kStop and skips the rank table, yet the award file is still
// created: the stop does not cut the loading short.
TEST_F(StartupTest, MaintenanceModeNeedsTheConfigurationButCreatesTheAwardFile) {
  Run({"/M"});
  EXPECT_EQ(state_.run_mode, RunMode::kStop);
  ExpectText(22, 5, 12, "User Maintenance Mode Activated!!");
  ExpectText(25, 10, 14, "CONFIGURATION FILE NOT FOUND.");
  ExpectText(23, 6, 14, "Creating new Awards Configuration File");
  EXPECT_EQ(Text(22, 8, 10), std::string(10, ' '));  // no rank table loaded
  EXPECT_EQ(Files(), (std::vector<std::string>{"QUORAX.AWD"}));
}

// The reverse of maintenance mode: the configuration is created and the missing award file stops
// the run. The rank table is loaded between the two, so its message still appears.
TEST_F(StartupTest, AwardModeCreatesTheConfigurationButNeedsTheAwardFile) {
  // The rank file is the sysop's: a ranking run creates none.
  WriteBytes(dir_.File("QUORAX.RNK"), std::string(48, '\0'));
  Run({"/a"});
  EXPECT_EQ(state_.run_mode, RunMode::kStop);
  ExpectText(22, 5, 12, "User Award/Competition Mode Activated!!");
  ExpectText(23, 6, 14, "Creating new Configuration File");
  ExpectText(22, 8, 13, "Reading Rankings Configuration File");
  ExpectText(25, 10, 14, "CONFIGURATION FILE NOT FOUND.");
  EXPECT_EQ(Files(), (std::vector<std::string>{"QUORAX.CFG", "QUORAX.RNK"}));
}

// Only the first parameter counts: "/M" before "/A" gives maintenance, and "/X" before "/M" stops.
// The letter may be in either case, but the slash is required and nothing may follow. "/S" is
// invalid because setup is chosen by giving no parameter.
TEST_F(StartupTest, OnlyTheExactParametersChooseAMode) {
  struct Case {
    std::vector<std::string> args;
    RunMode mode;
  };
  constexpr RunMode kStop = RunMode::kStop;
  const Case cases[] = {
      {{"/S"}, kStop},
      {{"/s"}, kStop},
      {{"/Mx"}, kStop},
      {{"M"}, kStop},
      {{""}, kStop},
      {{"/m"}, RunMode::kMaintenance},
      {{"/A"}, RunMode::kAward},
      {{"/M", "/A"}, RunMode::kMaintenance},
      {{"/X", "/M"}, kStop},
  };
  for (const Case& c : cases) {
    State state;
    ScriptedConsole console;
    Context ctx{state, console, files_, clock_, CreditsEdition()};
    ParseCommandLine(ctx, c.args);
    EXPECT_EQ(state.run_mode, c.mode) << (c.args.empty() ? "" : c.args[0]);
  }
}

TEST_F(StartupTest, AnInvalidParameterTouchesNoFile) {
  Run({"/S"});
  ExpectText(22, 5, 12, "Invalid Command Line Parameter Specified");
  EXPECT_TRUE(Files().empty());
}

// The first run creates the files, the second reads them back. It gets its own State and console,
// so that nothing seen afterwards can stem from the first, and another edition, which shows that
// both read the same files.
TEST_F(StartupTest, ExistingFilesAreReadAndTheMessagesOverwriteEachOther) {
  Run({});
  ScriptedConsole console("x");
  State state;
  Context ctx{state, console, files_, clock_, FilePointsEdition()};
  RunProgram(ctx, {});
  Screen& screen = console.screen();
  EXPECT_EQ(screen.TextAt(15, 1, 52), "QUORAX Version 2.0 User Ranking Utility for Renegade");
  EXPECT_EQ(screen.TextAt(24, 6, 33), "Reading Awards Configuration File");
  EXPECT_EQ(screen.At(24, 6).color, 13);  // left in force by the rank table's load
  EXPECT_EQ(screen.TextAt(22, 8, 35), "Reading Rankings Configuration File");
  EXPECT_EQ(state.config, ConfigRecord::Defaults());
  EXPECT_EQ(state.award, AwardRecord::Defaults());
}

// Too short stops with error 100; too long is accepted and the surplus ignored.
TEST_F(StartupTest, SettingsFilesOfTheWrongSize) {
  // A configuration of release 1.0 (136 bytes) must be converted first.
  WriteBytes(dir_.File("QUORAX.CFG"), std::string(136, '\0'));
  ExpectRunError(100, [&] { Run({"/M"}); });
  // A longer file: its first 141 bytes count, the rest is ignored.
  WriteBytes(dir_.File("QUORAX.RNK"), std::string(48, '\0'));
  auto defaults = ConfigRecord::Defaults().Encode();
  WriteBytes(dir_.File("quorax.cfg"),
             std::string(defaults.begin(), defaults.end()) + "extra bytes at the end");
  // Twelve bytes where the record has 11. The eleventh, 00, turns the automatic restart off; the
  // FF after it must have no effect.
  WriteBytes(dir_.File("QUORAX.AWD"), Hex("05 06 07 08 09 00 0A 00 0B 00 00 FF"));
  State state;
  ScriptedConsole console;
  Context ctx{state, console, files_, clock_, CreditsEdition()};
  // LoadConfigFiles is called without ParseCommandLine, so the mode has to be set by hand. It must
  // still be kAward afterwards, since a missing file would have turned it into kStop.
  state.run_mode = RunMode::kAward;
  LoadConfigFiles(ctx);
  EXPECT_EQ(state.run_mode, RunMode::kAward);
  EXPECT_EQ(state.config.top_user_count, 10);
  EXPECT_EQ(state.award.credits_per_post, 5);
  EXPECT_EQ(state.award.first_prize, 9);
  EXPECT_FALSE(state.award.AutoRestart());
  // A short award file stops with 100 too.
  WriteBytes(dir_.File("QUORAX.AWD"), Hex("05 06"));
  State again;
  again.run_mode = RunMode::kAward;
  Context ctx2{again, console, files_, clock_, CreditsEdition()};
  ExpectRunError(100, [&] { LoadConfigFiles(ctx2); });
}

// The message is on the screen although the run stopped with error 5, so it is written before the
// attempt to create the file.
TEST_F(StartupTest, AFolderInPlaceOfASettingsFileCannotBeCreated) {
  mkdir(dir_.File("QUORAX.CFG").c_str(), 0755);
  ExpectRunError(5, [&] { Run({}); });
  ExpectText(23, 6, 14, "Creating new Configuration File");
}

// The last case puts --report=all before --dry-run: the default report of a dry run must not
// replace a kind already chosen, whatever the order.
TEST(RunOptionsTest, DryRunAndReportComeFromTheOptionsAfterTheMode) {
  struct Case {
    std::vector<std::string> args;
    bool dry_run;
    ReportKind report;
  };
  const Case cases[] = {
      {{"/M"}, false, ReportKind::kNone},
      {{"/M", "--report"}, false, ReportKind::kChanges},
      {{"/A", "--report=all"}, false, ReportKind::kAll},
      {{"/A", "--report=json"}, false, ReportKind::kJson},
      // A dry run reports unless told how.
      {{"/M", "--dry-run"}, true, ReportKind::kChanges},
      {{"/A", "--dry-run", "--report=json"}, true, ReportKind::kJson},
      {{"/A", "--report=all", "--dry-run", "--ascii-bulletin"}, true, ReportKind::kAll},
  };
  for (const Case& c : cases) {
    // A new request for each case, so that no option carries over. The result must be nullopt
    // before the request's options are looked at, hence the ASSERT.
    RunRequest request;
    ASSERT_EQ(ReadCommandLine(c.args, CreditsEdition(), "quorax", &request), std::nullopt);
    EXPECT_EQ(request.options.dry_run, c.dry_run) << c.args.size();
    EXPECT_EQ(request.options.report, c.report) << c.args.back();
  }
}

}  // namespace
}  // namespace quorax
