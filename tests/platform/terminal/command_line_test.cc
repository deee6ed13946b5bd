#include "platform/terminal/command_line.h"

#include <gtest/gtest.h>

namespace quorax {
namespace {

ProgramInfo Info() {
  ProgramInfo info;
  info.program = "prog";
  info.usage = "usage: prog\n";
  info.version = "prog 9\n";
  info.options = {{"--dry-run", {}, true},
                  {"--report", {"all", "json"}, true},
                  {"--layout", {"r1567", "y2k", "r562"}, false}};
  return info;
}

TEST(CommandLineTest, SplitsParametersFromOptionsInTheirOrder) {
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
  EXPECT_FALSE(line.Has("--dry"));
}

TEST(CommandLineTest, AnswersHelpVersionAndRefusesWhatItDoesNotKnow) {
  struct Case {
    std::vector<std::string> args;
    std::optional<int> status;
    std::string text;  // the start of the answer
    bool to_stderr;
  };
  const Case cases[] = {
      {{"/M"}, std::nullopt, "", false},
      {{"/M", "--dry-run", "--report", "--layout=y2k"}, std::nullopt, "", false},
      {{"/M", "--report=all"}, std::nullopt, "", false},
      {{"--help"}, 0, "usage: prog\n", false},
      {{"/A", "--version"}, 0, "prog 9\n", false},
      {{"--version", "--help"}, 0, "usage: prog\n", false},
      {{"--nope"}, 2, "prog: unknown option --nope\nusage: prog\n", true},
      {{"--help", "--nope"}, 2, "prog: unknown option --nope\n", true},
      {{"--"}, 2, "prog: unknown option --\n", true},
      {{"--dry-run=yes"}, 2, "prog: --dry-run takes no value\n", true},
      {{"--report=csv"}, 2, "prog: --report takes all or json, not \"csv\"\n", true},
      {{"--layout"}, 2, "prog: --layout needs a value: --layout=r1567, y2k or r562\n", true},
  };
  for (const Case& c : cases) {
    std::optional<InfoAnswer> answer = AnswerInfoOptions(SplitCommandLine(c.args), Info());
    ASSERT_EQ(answer.has_value(), c.status.has_value()) << c.args[0];
    if (!answer) continue;
    EXPECT_EQ(answer->status, *c.status);
    EXPECT_EQ(answer->text.substr(0, c.text.size()), c.text);
    EXPECT_EQ(answer->to_stderr, c.to_stderr);
  }
}

}  // namespace
}  // namespace quorax
