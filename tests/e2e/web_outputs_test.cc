// The top lists on the board's web page: the picture of a list's ANSI form, its page and its
// JSON document, written by a ranking run and read back by the tools of a web server's users:
// ansilove, tidy, and python3's html.parser and json.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "e2e/named_callers_board.h"
#include "support/host_tools.h"
#include "support/png_pixels.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::StampOf;
using testing::TempDir;
using testing::WriteBytes;

// Names as callers type them, put in records 2 to 5 of a sample board with the most posts, so
// that every list shows them: markup, an ampersand and quotes, code page 437 letters (0x82 e
// acute, 0x94 o diaeresis), Renegade's codes.
constexpr const char* kCallerNames[] = {"<script>alert(1)</script>", "TOM & \"JERRY\"",
                                        "REN\x82 L\x94WE", "BOB|12MAR%SLEY"};
// The same names as the page and the JSON document show them, in UTF-8.
constexpr const char* kShownNames[] = {"<script>alert(1)</script>", "TOM & \"JERRY\"",
                                       "REN\u00e9 L\u00f6WE", "BOB|12MAR%SLEY"};

constexpr char kListsFile[] =
    "[bulletin]\n"
    "png = www/bulletin.png\n"
    "html = www/index.html\n"
    "json = www/bulletin.json\n"
    "\n"
    "[list posters]\n"
    "by = posts\n"
    "title = Top <Posters> & \"Friends\"\n"
    "ans = MISC\\TOPPOST.ANS\n"
    "png = www/posters.png\n"
    "html = www/lists/posters.html\n"
    "json = www/posters.json\n"
    "\n"
    "[list callers]\n"
    "by = calls\n"
    "top = 5\n"
    "html = www/callers.html\n";

void MakeWebBoard(const TempDir& dir) {
  testing::MakeBoardWithCallerNames(dir, {std::begin(kCallerNames), std::end(kCallerNames)});
  WriteBytes(dir.File("QUORAX.INI"), kListsFile);
  std::filesystem::create_directories(dir.File("www/lists"));
}

// Prints the rows of a page's table and the places of a JSON document, one per line as
// "place|name|count|rank", and the img's src of the page (cut after its first 30 characters).
constexpr char kReader[] = R"py(
import html.parser, json, sys
class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.cell, self.src = [], None, ''
    def handle_starttag(self, tag, attrs):
        if tag == 'tr': self.rows.append([])
        if tag in ('td', 'th'): self.cell = ''
        if tag == 'img': self.src = dict(attrs)['src'][:30]
    def handle_endtag(self, tag):
        if tag in ('td', 'th'): self.rows[-1].append(self.cell); self.cell = None
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
if sys.argv[1] == 'html':
    page = Page()
    page.feed(open(sys.argv[2], encoding='utf-8').read())
    print('src', page.src)
    for row in page.rows[1:]: print('|'.join(row))
else:
    doc = json.load(open(sys.argv[2], encoding='utf-8'))
    print(doc['list'], doc['title'], doc['by'], doc['release'], sep='|')
    for p in doc['places']:
        print(p['place'], p['name'], p['count'] if p['filled'] else '', p['rank'], sep='|')
)py";

std::vector<std::string> Read(const TempDir& dir, const std::string& kind,
                              const std::string& file) {
  WriteBytes(dir.File("reader.py"), kReader);
  const ProgramResult read = RunBuiltProgram(
      "/usr/bin/python3", {dir.File("reader.py"), kind, dir.File(file)}, dir.path());
  EXPECT_EQ(read.status, 0) << file << ": " << read.err << " (python3: the package python3)";
  std::vector<std::string> lines;
  for (size_t at = 0; at < read.out.size();) {
    const size_t end = read.out.find('\n', at);
    lines.push_back(read.out.substr(at, end - at));
    at = end == std::string::npos ? read.out.size() : end + 1;
  }
  return lines;
}

const std::vector<std::string> kOutputs = {
    "www/bulletin.png", "www/index.html",   "www/bulletin.json",      "MISC/TOPPOST.ANS",
    "www/posters.png",  "www/posters.json", "www/lists/posters.html", "www/callers.html"};

TEST(WebOutputsE2eTest, ThePictureIsAnsilovesAndThePageAndJsonHoldTheNamesAsText) {
  TempDir dir;
  MakeWebBoard(dir);
  ProgramResult ran = RunBuiltProgram("quorax", {"/M"}, dir.path());
  ASSERT_EQ(ran.status, 0) << ran.out << ran.err;

  // Each picture, dot for dot, is what the ansilove command draws of the .ANS it shows.
  for (const auto& [picture, ansi] : std::map<std::string, std::string>{
           {"www/bulletin.png", "MISC/QUORAXS.ANS"}, {"www/posters.png", "MISC/TOPPOST.ANS"}}) {
    const std::string drawn = dir.File(picture + ".ansilove.png");
    ASSERT_TRUE(testing::DrawnByAnsilove(dir.File(ansi), drawn));
    EXPECT_TRUE(testing::SamePixels(ReadBytes(dir.File(picture)), ReadBytes(drawn))) << picture;
  }

  // Every page passes tidy, and its table is the JSON document's list, names as text.
  for (const char* page : {"www/index.html", "www/lists/posters.html", "www/callers.html"}) {
    EXPECT_TRUE(testing::TidyAccepts(dir.File(page)));
    EXPECT_EQ(ReadBytes(dir.File(page)).find("<script>"), std::string::npos) << page;
  }
  const std::vector<std::string> posters_page = Read(dir, "html", "www/lists/posters.html");
  const std::vector<std::string> posters_json = Read(dir, "json", "www/posters.json");
  ASSERT_EQ(posters_page.size(), 11u);  // the img and ten places
  ASSERT_EQ(posters_json.size(), 11u);
  EXPECT_EQ(posters_page[0], "src ../posters.png");
  EXPECT_EQ(posters_json[0],
            "posters|Top <Posters> & \"Friends\"|posts|Renegade releases before 1996");
  for (int i = 0; i < 4; ++i) {
    // The most posts first: the last name set has the most.
    const std::string place =
        std::to_string(i + 1) + "|" + kShownNames[3 - i] + "|" + std::to_string(4003 - i) + "|";
    EXPECT_TRUE(posters_page[static_cast<size_t>(i + 1)].starts_with(place))
        << posters_page[static_cast<size_t>(i + 1)];
  }
  for (size_t i = 1; i <= 10; ++i) EXPECT_EQ(posters_page[i], posters_json[i]);

  const std::vector<std::string> callers = Read(dir, "html", "www/callers.html");
  ASSERT_EQ(callers.size(), 6u);
  EXPECT_EQ(callers[0], "src data:image/png;base64,iVBORw0K");
  EXPECT_TRUE(callers[1].starts_with("1|BOB|12MAR%SLEY|5003|")) << callers[1];

  const std::vector<std::string> bulletin = Read(dir, "json", "www/bulletin.json");
  EXPECT_TRUE(bulletin[0].starts_with("bulletin|QUORAX Version 2.2 User Ranking Utility|points|"))
      << bulletin[0];
  const std::vector<std::string> index = Read(dir, "html", "www/index.html");
  EXPECT_EQ(index[0], "src bulletin.png");
  for (const char* name : kShownNames) {
    EXPECT_NE(ReadBytes(dir.File("www/bulletin.json"))
                  .find(name == kShownNames[1] ? "TOM & \\\"JERRY\\\"" : name),
              std::string::npos)
        << name;
  }
}

TEST(WebOutputsE2eTest, AnUnchangedListLeavesEveryOutputAndTheDateIsNoChange) {
  TempDir dir;
  MakeWebBoard(dir);
  ASSERT_EQ(RunBuiltProgram("quorax", {"/M"}, dir.path()).status, 0);
  // The pages and JSON documents of another day, as an earlier run would have left them.
  const std::string json = ReadBytes(dir.File("www/bulletin.json"));
  const size_t date = json.find("\"date\":\"") + 8;
  const std::string today = json.substr(date, json.find('"', date) - date);
  for (const char* file : {"www/index.html", "www/bulletin.json", "www/posters.json",
                           "www/lists/posters.html", "www/callers.html"}) {
    std::string bytes = ReadBytes(dir.File(file));
    for (size_t at = bytes.find(today); at != std::string::npos; at = bytes.find(today, at)) {
      bytes.replace(at, today.size(), "1/1/99");
    }
    WriteBytes(dir.File(file), bytes);
  }
  std::map<std::string, std::string> stamps;
  for (const std::string& file : kOutputs) stamps[file] = StampOf(dir.File(file));

  ProgramResult ran = RunBuiltProgram("quorax", {"/M"}, dir.path());
  ASSERT_EQ(ran.status, 0) << ran.out << ran.err;
  for (const std::string& file : kOutputs) EXPECT_EQ(StampOf(dir.File(file)), stamps[file]) << file;
  EXPECT_EQ(testing::ScreenRow(ran.out, 20),
            std::string(24, ' ') + "Top lists: 0 created, 8 unchanged");

  // The first day of a contest lists nobody: a new list, new files.
  ASSERT_EQ(RunBuiltProgram("quorax", {"/A"}, dir.path()).status, 0);
  EXPECT_NE(StampOf(dir.File("www/bulletin.png")), stamps["www/bulletin.png"]);
  EXPECT_NE(StampOf(dir.File("www/index.html")), stamps["www/index.html"]);
}

TEST(WebOutputsE2eTest, ADryRunWritesNoneAndAFolderThatCannotBeWrittenStopsTheRunFirst) {
  TempDir dir;
  MakeWebBoard(dir);
  const auto before = testing::FilesWithTimes(dir.path());
  ProgramResult dry = RunBuiltProgram("quorax", {"/M", "--dry-run", "--report"}, dir.path());
  ASSERT_EQ(dry.status, 0) << dry.out << dry.err;
  EXPECT_EQ(testing::FilesWithTimes(dir.path()), before);
  for (const char* line :
       {"  png = www/bulletin.png: the picture of the bulletin's .ANS, 80 columns, VGA font\n",
        "  html = www/lists/posters.html: a web page of the list: its picture and the places as "
        "a table\n",
        "  json = www/posters.json: the list's places as a JSON document\n"}) {
    EXPECT_NE(dry.out.find(line), std::string::npos) << line << dry.out;
  }

  // The web server's folder is not there: nothing is written, not even the bulletin.
  std::string lists = kListsFile;
  lists.replace(lists.find("www/callers.html"), 16, "/nonexistent/www/callers.html");
  WriteBytes(dir.File("QUORAX.INI"), lists);
  const auto unwritten = testing::FilesWithTimes(dir.path());
  ProgramResult stopped = RunBuiltProgram("quorax", {"/M"}, dir.path());
  EXPECT_EQ(stopped.status, 3) << stopped.out << stopped.err;
  EXPECT_NE(stopped.err.find("/nonexistent/www/callers.html"), std::string::npos) << stopped.err;
  EXPECT_EQ(testing::FilesWithTimes(dir.path()), unwritten);
}

TEST(WebOutputsE2eTest, APictureLibraryThatCannotBeLoadedStopsTheRunBeforeAnythingIsWritten) {
  TempDir dir;
  MakeWebBoard(dir);
  // A run before, so that the backup copies and every output are there to be left as they are.
  ASSERT_EQ(RunBuiltProgram("quorax", {"/M"}, dir.path()).status, 0);
  const std::map<std::string, std::string> unusable = {
      {"LD_LIBRARY_PATH", QUORAX_UNUSABLE_ANSILOVE_DIR}};
  const auto before = testing::FilesWithTimes(dir.path());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/M"}, {"/A"}, {"/M", "--dry-run"}}) {
    const std::string what = args[0] + (args.size() > 1 ? " " + args[1] : "");
    ProgramResult stopped = RunBuiltProgram("quorax", args, dir.path(), "", unusable);
    EXPECT_EQ(stopped.status, 2) << what << "\n" << stopped.out << stopped.err;
    EXPECT_NE(stopped.err.find("quorax: Runtime error 2: libansilove.so.1: a library without "
                               "ansilove_init, ansilove_ansi, ansilove_error, ansilove_clean; "
                               "install the package libansilove1"),
              std::string::npos)
        << what << "\n"
        << stopped.err;
    EXPECT_EQ(testing::FilesWithTimes(dir.path()), before) << what;
  }

  // Lists that draw no picture leave the library alone.
  WriteBytes(dir.File("QUORAX.INI"), "[list callers]\nby = calls\njson = www/callers.json\n");
  ProgramResult ran = RunBuiltProgram("quorax", {"/M"}, dir.path(), "", unusable);
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  EXPECT_TRUE(testing::PathExists(dir.File("www/callers.json")));
}

TEST(WebOutputsE2eTest, ASysopsPageTemplateGetsTheFieldsAsHtmlText) {
  TempDir dir;
  MakeWebBoard(dir);
  WriteBytes(dir.File("callers.tmpl.html"),
             "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
             "<title>@TITLE@</title></head>\n<body><p>@USERS@ users, mail sysop@@bbs.example</p>\n"
             "<ol><li>@NAME01________@ (@COUNT01@, @RANK01@)</li>"
             "<li>@NAME02@ (@COUNT02@)</li></ol></body></html>\n");
  WriteBytes(dir.File("QUORAX.INI"),
             std::string(kListsFile) + "html-template = callers.tmpl.html\n");
  ProgramResult ran = RunBuiltProgram("quorax", {"/M"}, dir.path());
  ASSERT_EQ(ran.status, 0) << ran.out << ran.err;
  const std::string page = ReadBytes(dir.File("www/callers.html"));
  EXPECT_NE(page.find("<title>callers</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("mail sysop@bbs.example"), std::string::npos) << page;
  EXPECT_NE(page.find("<li>BOB|12MAR%SLEY (5003, "), std::string::npos) << page;
  EXPECT_NE(page.find("<li>REN\u00e9 L\u00f6WE (5002)</li>"), std::string::npos) << page;

  // A field that is none stops the run before anything is written, naming its line and column.
  WriteBytes(dir.File("callers.tmpl.html"), "<p>\n  @NAME1@</p>\n");
  const auto before = testing::FilesWithTimes(dir.path());
  ProgramResult refused = RunBuiltProgram("quorax", {"/M"}, dir.path());
  EXPECT_EQ(refused.status, 2) << refused.out << refused.err;
  EXPECT_NE(refused.err.find("callers.tmpl.html:2:3: unknown field \"@NAME1@\""), std::string::npos)
      << refused.err;
  EXPECT_EQ(testing::FilesWithTimes(dir.path()), before);
}

}  // namespace
}  // namespace quorax
