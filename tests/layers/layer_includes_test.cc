// The layers of src/ and the one direction of their includes: platform <- data <- lists <-
// ranking, data <- setup/converter, all <- shell, with tools beside (on data and platform).
// platform/ has two halves on its base: platform/files/ and platform/terminal/ use the base and not
// each other. data/ uses platform/ for its files only: it includes nothing of the terminal, the
// console's half.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace quorax {
namespace {

namespace fs = std::filesystem;

// The layers each layer of src/ may include from, itself among them. A layer is a folder of src/,
// or a half of platform/: platform/files, platform/terminal; platform itself is their base.
const std::map<std::string, std::set<std::string>>& AllowedLayers() {
  static const std::map<std::string, std::set<std::string>> allowed = {
      {"platform", {"platform"}},
      {"platform/files", {"platform/files", "platform"}},
      {"platform/terminal", {"platform/terminal", "platform"}},
      {"data", {"data", "platform/files", "platform"}},
      {"lists", {"lists", "data", "platform/files", "platform/terminal", "platform"}},
      {"ranking", {"ranking", "lists", "data", "platform/files", "platform/terminal", "platform"}},
      {"setup", {"setup", "data", "platform/files", "platform/terminal", "platform"}},
      {"converter", {"converter", "data", "platform/files", "platform/terminal", "platform"}},
      {"shell",
       {"shell", "ranking", "lists", "setup", "converter", "data", "platform/files",
        "platform/terminal", "platform"}},
      {"tools", {"tools", "data", "platform/files", "platform/terminal", "platform"}},
  };
  return allowed;
}

struct Include {
  std::string file;  // the including file, from src/: "data/state.h"
  int line = 0;
  std::string target;  // what it includes: "platform/files/files.h"
};

// Every #include "..." of the sources under `src`, in file and line order.
std::vector<Include> IncludesUnder(const fs::path& src) {
  static const std::regex kQuotedInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Include> includes;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".h" || extension == ".cc")) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file);
    std::string text;
    std::smatch match;
    for (int line = 1; std::getline(in, text); ++line) {
      if (std::regex_search(text, match, kQuotedInclude)) {
        includes.push_back({fs::relative(file, src).generic_string(), line, match[1].str()});
      }
    }
  }
  return includes;
}

// The layer of a path from src/: its folder, or for platform/ the half it is in ("" outside the
// folders of src/).
std::string LayerOf(const std::string& path) {
  const size_t slash = path.find('/');
  if (slash == std::string::npos) return "";
  const std::string folder = path.substr(0, slash);
  const size_t second = path.find('/', slash + 1);
  if (folder == "platform" && second != std::string::npos) return path.substr(0, second);
  return folder;
}

// One line for each include against the layers: "file:line: includes "target": why".
std::vector<std::string> LayerViolations(const fs::path& src) {
  std::vector<std::string> violations;
  for (const Include& include : IncludesUnder(src)) {
    const std::string from = LayerOf(include.file);
    const std::string to = LayerOf(include.target);
    const std::string where = "src/" + include.file + ":" + std::to_string(include.line) +
                              ": includes \"" + include.target + "\": ";
    const auto allowed = AllowedLayers().find(from);
    if (allowed == AllowedLayers().end()) {
      violations.push_back(where + from + "/ is no layer the include rules know");
    } else if (!allowed->second.contains(to)) {
      violations.push_back(where + from + "/ may not include from " +
                           (to.empty() ? "outside the folders of src/" : to + "/"));
    }
  }
  return violations;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(LayerIncludesTest, EveryIncludeOfTheSourcesFollowsTheLayers) {
  const std::vector<std::string> violations = LayerViolations(QUORAX_SOURCE_DIR);
  EXPECT_TRUE(violations.empty()) << Lines(violations);
  // The rules are checked on the sources themselves, not on an empty folder.
  EXPECT_GT(IncludesUnder(QUORAX_SOURCE_DIR).size(), 100u);
}

// A small tree of sources, each bad include named with its file and line.
TEST(LayerIncludesTest, IncludesAgainstTheLayersAreNamedWithTheirFileAndLine) {
  testing::TempDir dir;
  for (const char* folder : {"platform", "platform/files", "platform/terminal", "platform/other",
                             "data", "ranking", "setup", "shell", "scratch"}) {
    fs::create_directory(dir.File(folder));
  }
  testing::WriteBytes(dir.File("platform/run_error.h"), "#include <string>\n");
  testing::WriteBytes(dir.File("platform/bad.cc"),
                      "\n#include \"data/record.h\"\n#include \"platform/files/files.h\"\n");
  testing::WriteBytes(dir.File("platform/terminal/console.h"),
                      "#include \"platform/terminal/screen.h\"\n"
                      "#include \"platform/run_error.h\"\n"
                      "#include \"platform/files/files.h\"\n");
  testing::WriteBytes(dir.File("platform/terminal/screen.h"), "");
  testing::WriteBytes(dir.File("platform/files/files.h"),
                      "#include <string>\n#include \"platform/run_error.h\"\n"
                      "#include \"platform/terminal/console.h\"\n");
  testing::WriteBytes(dir.File("platform/other/x.cc"), "#include \"platform/run_error.h\"\n");
  testing::WriteBytes(dir.File("data/record.h"),
                      "#include \"platform/files/files.h\"\n"
                      "#include \"data/other.h\"\n"
                      "  #  include \"platform/terminal/console.h\"  // the console\n"
                      "#include \"setup/menu.h\"\n"
                      "// #include \"ranking/pass.h\" is no include\n"
                      "#include \"platform/run_error.h\"\n");
  testing::WriteBytes(dir.File("ranking/pass.cc"),
                      "#include \"data/record.h\"\n#include \"setup/menu.h\"\n"
                      "#include \"platform/terminal/screen.h\"\n");
  testing::WriteBytes(dir.File("setup/menu.h"), "#include \"menu.h\"\n");
  testing::WriteBytes(dir.File("shell/main.cc"),
                      "#include \"ranking/pass.h\"\n#include \"setup/menu.h\"\n");
  testing::WriteBytes(dir.File("scratch/x.cc"), "#include \"data/record.h\"\n");

  EXPECT_EQ(Lines(LayerViolations(dir.path())),
            "src/data/record.h:3: includes \"platform/terminal/console.h\": data/ may not "
            "include from platform/terminal/\n"
            "src/data/record.h:4: includes \"setup/menu.h\": data/ may not include from setup/\n"
            "src/platform/bad.cc:2: includes \"data/record.h\": platform/ may not include from "
            "data/\n"
            "src/platform/bad.cc:3: includes \"platform/files/files.h\": platform/ may not "
            "include from platform/files/\n"
            "src/platform/files/files.h:3: includes \"platform/terminal/console.h\": "
            "platform/files/ may not include from platform/terminal/\n"
            "src/platform/other/x.cc:1: includes \"platform/run_error.h\": platform/other/ is "
            "no layer the include rules know\n"
            "src/platform/terminal/console.h:3: includes \"platform/files/files.h\": "
            "platform/terminal/ may not include from platform/files/\n"
            "src/ranking/pass.cc:2: includes \"setup/menu.h\": ranking/ may not include from "
            "setup/\n"
            "src/scratch/x.cc:1: includes \"data/record.h\": scratch/ is no layer the include "
            "rules know\n"
            "src/setup/menu.h:1: includes \"menu.h\": setup/ may not include from outside the "
            "folders of src/\n");
}

}  // namespace
}  // namespace quorax
