// The documents agree with the command line: every option of a program's table is described in
// its man page (an item of its own, whose tag names the option and the values it takes), and the
// exit statuses that --help lists are those of the man page and the README.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "converter/converter.h"
#include "platform/terminal/command_line.h"
#include "shell/run_options.h"
#include "support/test_support.h"
#include "tools/sample_board.h"

namespace quorax {
namespace {

// The option as groff writes it: "\-\-dry\-run".
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

// The tags of the page's items: the line after each .TP.
std::vector<std::string> ItemTags(const std::string& page) {
  std::vector<std::string> tags;
  size_t at = 0;
  while ((at = page.find("\n.TP\n", at)) != std::string::npos) {
    at += 5;
    tags.push_back(page.substr(at, page.find('\n', at) - at));
  }
  return tags;
}

// Whether one tag names the option and each of its values.
bool Describes(const std::vector<std::string>& tags, std::string_view name,
               const std::vector<std::string_view>& values) {
  for (const std::string& tag : tags) {
    // The whole name: "\-\-report" in the tag, not followed by more of a longer name.
    const std::string escaped = Escaped(name);
    size_t at = tag.find(escaped);
    if (at == std::string::npos) continue;
    const size_t end = at + escaped.size();
    if (end < tag.size() && (tag.compare(end, 2, "\\-") == 0 || std::isalnum(tag[end]))) continue;
    bool all = true;
    for (std::string_view value : values) all = all && tag.find(value) != std::string::npos;
    if (all) return true;
  }
  return false;
}

TEST(CommandLineDocsTest, EachPageDescribesEveryOptionOfItsProgram) {
  RunOptions run_options;
  SampleBoardOptions sample_options;
  struct Page {
    std::string file;
    ProgramInfo info;
  };
  const Page pages[] = {
      {"quorax.1.in", QuoraxInfo(CreditsEdition(), "quorax", &run_options)},
      {"qxsample.1.in", QxsampleInfo(&sample_options)},
      {"qxupd.1.in", QxupdInfo()},
  };
  for (const Page& page : pages) {
    const std::vector<std::string> tags =
        ItemTags(testing::ReadBytes(std::string(QUORAX_DOC_DIR) + "/" + page.file));
    for (const Option& option : page.info.options) {
      EXPECT_TRUE(Describes(tags, option.name, option.values)) << page.file << ": " << option.name;
    }
    for (std::string_view asks : {"--help", "--version"}) {
      EXPECT_TRUE(Describes(tags, asks, {})) << page.file << ": " << asks;
    }
  }
}

// The exit statuses that --help lists: the numbers that open a clause of its "Exit status:"
// paragraph ("0 done", "; 64 the first parameter ..."), N aside.
std::vector<std::string> HelpStatuses(const std::string& usage) {
  std::vector<std::string> statuses;
  const std::regex clause(R"((?:Exit status: |; |\n)(\d+)[ ,])");
  const std::string paragraph = usage.substr(usage.find("Exit status:"));
  for (std::sregex_iterator it(paragraph.begin(), paragraph.end(), clause), end; it != end; ++it) {
    statuses.push_back((*it)[1]);
  }
  return statuses;
}

TEST(CommandLineDocsTest, HelpManPageAndReadmeListTheSameExitStatuses) {
  RunOptions options;
  const std::vector<std::string> statuses =
      HelpStatuses(UsageText(QuoraxInfo(CreditsEdition(), "quorax", &options)));
  ASSERT_GE(statuses.size(), 7u);
  const std::string page = testing::ReadBytes(std::string(QUORAX_DOC_DIR) + "/quorax.1.in");
  const std::string man = page.substr(page.find(".SH EXIT STATUS"));
  const std::string readme = testing::ReadBytes(std::string(QUORAX_DOC_DIR) + "/../README.md");
  const std::string listed = readme.substr(readme.find("### Exit statuses"));
  for (const std::string& status : statuses) {
    EXPECT_TRUE(std::regex_search(man, std::regex("\n\\.BR? (\\d+\"?, \"? )*" + status + "\\b")))
        << "the man page's EXIT STATUS has no item " << status;
    EXPECT_TRUE(std::regex_search(listed, std::regex("[\\n (;]" + status + "[ ,]")))
        << "the README's exit statuses do not name " << status;
  }
}

}  // namespace
}  // namespace quorax
