// The layers of src/ and the one direction of their includes: platform <- data <- lists <-
// ranking, and data <- setup/converter, all <- shell, with tools beside (on data and platform).
// data/ uses platform/ for its files only: it includes none of the console's headers.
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

// The folders each folder of src/ may include from, itself among them.
const std::map<std::string, std::set<std::string>>& AllowedFolders() {
  static const std::map<std::string, std::set<std::string>> allowed = {
      {"platform", {"platform"}},
      {"data", {"data", "platform"}},
      {"lists", {"lists", "data", "platform"}},
      {"ranking", {"ranking", "lists", "data", "platform"}},
      {"setup", {"setup", "data", "platform"}},
      {"converter", {"converter", "data", "platform"}},
      {"shell", {"shell", "ranking", "lists", "setup", "converter", "data", "platform"}},
      {"tools", {"tools", "data", "platform"}},
  };
  return allowed;
}

// The headers that stand for the console: the console and its screen themselves.
const std::set<std::string> kConsoleRoots = {"platform/console.h", "platform/screen.h"};

struct Include {
  std::string file;  // the including file, from src/: "data/state.h"
  int line = 0;
  std::string target;  // what it includes: "platform/files.h"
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

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The console's headers and every platform header that includes one of them, directly or
// through other headers: a header made of the console's parts is the console too.
std::set<std::string> ConsoleHeaders(const std::vector<Include>& includes) {
  std::set<std::string> console = kConsoleRoots;
  for (bool grew = true; grew;) {
    grew = false;
    for (const Include& include : includes) {
      if (FolderOf(include.file) == "platform" && include.file.ends_with(".h") &&
          console.contains(include.target) && !console.contains(include.file)) {
        console.insert(include.file);
        grew = true;
      }
    }
  }
  return console;
}

// One line for each include against the layers: "file:line: includes "target": why".
std::vector<std::string> LayerViolations(const fs::path& src) {
  const std::vector<Include> includes = IncludesUnder(src);
  const std::set<std::string> console = ConsoleHeaders(includes);
  std::vector<std::string> violations;
  for (const Include& include : includes) {
    const std::string from = FolderOf(include.file);
    const std::string to = FolderOf(include.target);
    const std::string where = "src/" + include.file + ":" + std::to_string(include.line) +
                              ": includes \"" + include.target + "\": ";
    const auto allowed = AllowedFolders().find(from);
    if (allowed == AllowedFolders().end()) {
      violations.push_back(where + from + "/ is no layer the include rules know");
    } else if (!allowed->second.contains(to)) {
      violations.push_back(where + from + "/ may not include from " +
                           (to.empty() ? "outside the folders of src/" : to + "/"));
    } else if (from == "data" && console.contains(include.target)) {
      violations.push_back(where + "data/ may not include the console");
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
  for (const char* folder : {"platform", "data", "ranking", "setup", "shell", "scratch"}) {
    fs::create_directory(dir.File(folder));
  }
  testing::WriteBytes(dir.File("platform/console.h"), "#include \"platform/screen.h\"\n");
  testing::WriteBytes(dir.File("platform/screen.h"), "");
  testing::WriteBytes(dir.File("platform/entry.h"), "#include \"platform/console.h\"\n");
  testing::WriteBytes(dir.File("platform/files.h"), "#include <string>\n");
  testing::WriteBytes(dir.File("platform/bad.cc"), "\n#include \"data/record.h\"\n");
  testing::WriteBytes(dir.File("data/record.h"),
                      "#include \"platform/files.h\"\n"
                      "#include \"data/other.h\"\n"
                      "  #  include \"platform/entry.h\"  // through the console\n"
                      "#include \"setup/menu.h\"\n"
                      "// #include \"ranking/pass.h\" is no include\n"
                      "#include \"platform/screen.h\"\n");
  testing::WriteBytes(dir.File("ranking/pass.cc"),
                      "#include \"data/record.h\"\n#include \"setup/menu.h\"\n");
  testing::WriteBytes(dir.File("setup/menu.h"), "#include \"menu.h\"\n");
  testing::WriteBytes(dir.File("shell/main.cc"),
                      "#include \"ranking/pass.h\"\n#include \"setup/menu.h\"\n");
  testing::WriteBytes(dir.File("scratch/x.cc"), "#include \"data/record.h\"\n");

  EXPECT_EQ(Lines(LayerViolations(dir.path())),
            "src/data/record.h:3: includes \"platform/entry.h\": data/ may not include the "
            "console\n"
            "src/data/record.h:4: includes \"setup/menu.h\": data/ may not include from setup/\n"
            "src/data/record.h:6: includes \"platform/screen.h\": data/ may not include the "
            "console\n"
            "src/platform/bad.cc:2: includes \"data/record.h\": platform/ may not include from "
            "data/\n"
            "src/ranking/pass.cc:2: includes \"setup/menu.h\": ranking/ may not include from "
            "setup/\n"
            "src/scratch/x.cc:1: includes \"data/record.h\": scratch/ is no layer the include "
            "rules know\n"
            "src/setup/menu.h:1: includes \"menu.h\": setup/ may not include from outside the "
            "folders of src/\n");
}

}  // namespace
}  // namespace quorax
