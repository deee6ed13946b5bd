/*
 * Checks the two steps that turn a program's arguments into settings. SplitCommandLine sorts the
 * words into parameters and options; ParseOptions then applies the options through a table of
 * entries, or answers with a text, a status and the stream it belongs on. Info builds such a table
 * with entries that point into a Settings of the test, which can then read there what was set.
 * OptionsHelp lays the same table out as help text.
 */
#include "platform/terminal/command_line.h"

#include <gtest/gtest.h>

namespace quorax {
namespace {

// What a table sets.
struct Settings {
  bool dry_run = false;
  int report = 0;  // 1 bare, 2 all, 3 json
  std::string layout;
  int top = 10;
};

// The entries write through pointers into `into`, so that struct must outlive the parsing. A bare
// --report stands for 1; --layout has no such value and must be given one.
ProgramInfo Info(Settings* into) {
  ProgramInfo info;
  info.program = "prog";
  info.head = "usage: prog\n";
  info.version = "prog 9\n";
  info.options = {
      FlagOption("--dry-run", &into->dry_run, "change nothing"),
      ChoiceOption("--report", &into->report,
                   std::vector<std::pair<std::string_view, int>>{{"all", 2}, {"json", 3}},
                   std::optional<int>(1), "print a report"),
      ChoiceOption("--layout", &into->layout,
                   std::vector<std::pair<std::string_view, std::string>>{
                       {"r1567", "r1567"}, {"y2k", "y2k"}, {"r562", "r562"}},
                   std::optional<std::string>(), "the release"),
      NumberOption("--top", &into->top, 1, 15, "the length of the list"),
  };
  return info;
}

TEST(CommandLineTest, SplitsParametersFromOptionsInTheirOrder) {
  // Two leading dashes make an option, so "-x" stays a parameter. The value starts after the first
  // equals sign: --a=b=c is --a with "b=c". Without a sign the value is nullopt.
  CommandLine line =
      SplitCommandLine({"/M", "--report=json", "extra", "--dry-run", "-x", "--a=b=c"});
  EXPECT_EQ(line.parameters, (std::vector<std::string>{"/M", "extra", "-x"}));
  ASSERT_EQ(line.options.size(), 3u);
  EXPECT_EQ(line.options[0].name, "--report");
  EXPECT_EQ(line.options[0].value, "json");
  EXPECT_EQ(line.options[1].value, std::nullopt);
  EXPECT_EQ(line.options[2].name, "--a");
  EXPECT_EQ(line.options[2].value, "b=c");
  EXPECT_TRUE(line.Has("--dry-run"));
  // Has compares whole names; the start of a given option does not count.
  EXPECT_FALSE(line.Has("--dry"));
}

TEST(CommandLineTest, AnswersHelpVersionAndRefusesWhatItDoesNotKnow) {
  struct Case {
    std::vector<std::string> args;
    // nullopt when ParseOptions has no answer and the program goes on, 0 for help or version, 2
    // for a refusal.
    std::optional<int> status;
    std::string text;  // the start of the answer
    bool to_stderr;
  };
  // Help wins over version even when it comes second, and an unknown option wins over help. 16 and
  // 0 lie just outside the range of --top.
  const Case cases[] = {
      {{"/M"}, std::nullopt, "", false},
      {{"/M", "--dry-run", "--report", "--layout=y2k"}, std::nullopt, "", false},
      {{"/M", "--report=all"}, std::nullopt, "", false},
      {{"--help"}, 0, "usage: prog\n", false},
      {{"/A", "--version"}, 0, "prog 9\n", false},
      {{"--version", "--help"}, 0, "usage: prog\n", false},
      {{"--nope"}, 2, "prog: unknown option \"--nope\"\nusage: prog\n", true},
      {{"--help", "--nope"}, 2, "prog: unknown option \"--nope\"\n", true},
      {{"--"}, 2, "prog: unknown option \"--\"\n", true},
      {{"--dry-run=yes"}, 2, "prog: --dry-run takes no value\n", true},
      {{"--report=csv"}, 2, "prog: --report takes all or json, not \"csv\"\n", true},
      {{"--layout"}, 2, "prog: --layout needs a value: --layout=r1567, y2k or r562\n", true},
      {{"--top=16"}, 2, "prog: --top takes a number from 1 to 15, not \"16\"\n", true},
      {{"--top=0"}, 2, "prog: --top takes a number from 1 to 15, not \"0\"\n", true},
      {{"--top=+3"}, 2, "prog: --top takes a number from 1 to 15, not \"+3\"\n", true},
      {{"--top=3x"}, 2, "prog: --top takes a number from 1 to 15, not \"3x\"\n", true},
      {{"--top"}, 2, "prog: --top needs a value: --top=a number from 1 to 15\n", true},
  };
  for (const Case& c : cases) {
    Settings settings;
    std::optional<InfoAnswer> answer = ParseOptions(SplitCommandLine(c.args), Info(&settings));
    // Stops the test on a mismatch, since the checks further down dereference both optionals.
    ASSERT_EQ(answer.has_value(), c.status.has_value()) << c.args[0];
    if (!answer) continue;
    EXPECT_EQ(answer->status, *c.status);
    EXPECT_EQ(answer->text.substr(0, c.text.size()), c.text);
    EXPECT_EQ(answer->to_stderr, c.to_stderr);
  }
  // A refusal is short, so that the word refused stays in sight on a terminal of 25 rows: the
  // usage line and where the rest is, not the whole help.
  Settings settings;
  EXPECT_EQ(ParseOptions(SplitCommandLine({"/M", "--nope"}), Info(&settings))->text,
            "prog: unknown option \"--nope\"\nusage: prog\nprog --help lists the options.\n");
}

TEST(CommandLineTest, EachOptionSetsWhatItsEntrySays) {
  Settings settings;
  // nullopt means that all went well. --report comes twice: json would leave 3, the bare form
  // after it must leave 1.
  ASSERT_EQ(ParseOptions(SplitCommandLine({"/M", "--report=json", "--top=15", "--layout=y2k",
                                           "--report", "--dry-run"}),
                         Info(&settings)),
            std::nullopt);
  EXPECT_TRUE(settings.dry_run);
  EXPECT_EQ(settings.report, 1);  // the last one given
  EXPECT_EQ(settings.layout, "y2k");
  EXPECT_EQ(settings.top, 15);
  // A line with a wrong option sets nothing.
  Settings untouched;
  // --dry-run is right and comes first, so the refusal of 99 has to be found before anything is
  // written.
  ASSERT_NE(ParseOptions(SplitCommandLine({"--dry-run", "--top=99"}), Info(&untouched)),
            std::nullopt);
  EXPECT_FALSE(untouched.dry_run);
}

TEST(CommandLineTest, TheHelpBlockWrapsEachTextBesideItsName) {
  Settings settings;
  ProgramInfo info = Info(&settings);
  info.options[0].help =
      "do the whole run and change nothing: every file of the board stays as it was; prints the "
      "report of what a real run changes";
  // Texts start after 18 characters. --report[=all|json] takes 2 + 19, so its text moves to the
  // next row. The first row ends at 78; "stays" would bring it to 84. The last two entries are not
  // in the table: OptionsHelp adds them.
  EXPECT_EQ(OptionsHelp(info.options),
            "  --dry-run       do the whole run and change nothing: every file of the board\n"
            "                  stays as it was; prints the report of what a real run changes\n"
            "  --report[=all|json]\n"
            "                  print a report\n"
            "  --layout=r1567|y2k|r562\n"
            "                  the release\n"
            "  --top=N         the length of the list\n"
            "  --help          print this text and exit\n"
            "  --version       print the version and exit\n");
  // Short names bring the texts nearer; a value's own text gives it a line of its own.
  Option layout = info.options[2];
  // The texts go with the values by position: r1567 gets "old", y2k "alpha".
  layout.value_help = {"old", "alpha", "new"};
  EXPECT_EQ(OptionsHelp({layout}),
            "  --layout=r1567  old\n"
            "  --layout=y2k    alpha\n"
            "  --layout=r562   new\n"
            "  --help          print this text and exit\n"
            "  --version       print the version and exit\n");
  // A line end in a text ends its line there.
  Option flag = info.options[0];
  flag.help = "one\ntwo three";
  // 53 is 17 + 23 + 13: the flag's two rows with their line ends, then the name column of the
  // next. That column is 2 of indent, 9 for --dry-run and 2 of gap.
  EXPECT_EQ(OptionsHelp({flag}).substr(0, 53),
            "  --dry-run  one\n"
            "             two three\n"
            "  --help     ");
  EXPECT_EQ(OptionsHelp({}),
            "  --help     print this text and exit\n"
            "  --version  print the version and exit\n");
}

}  // namespace
}  // namespace quorax
