// Every option of a program's table is described in its man page: an item of its own, whose tag
// names the option and the values it takes.
#include <gtest/gtest.h>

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

TEST(OptionManPagesTest, EachPageDescribesEveryOptionOfItsProgram) {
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

}  // namespace
}  // namespace quorax
