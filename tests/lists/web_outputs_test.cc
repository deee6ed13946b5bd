// The web page, its template and the JSON document of a list, read back by the tools a web
// server's users have: tidy, and python3's html.parser and json.
#include "lists/web_outputs.h"

#include <gtest/gtest.h>

#include <string>

#include "lists/base64.h"
#include "lists/dated_output.h"
#include "lists/html_text.h"
#include "lists/list_json.h"
#include "lists/list_page.h"
#include "lists/list_picture.h"
#include "lists/list_template.h"
#include "lists/page_template.h"
#include "support/host_tools.h"
#include "support/test_support.h"

namespace quorax {
namespace {

// Names as callers type them: markup, an ampersand and quotes, code page 437 letters (0x82 e
// acute, 0x94 o diaeresis), Renegade's codes, an escape byte.
ShownList HostileList(const std::string& date = "12/31/2026") {
  ShownList list;
  list.name = "posters";
  list.title = "Top \"Posters\" & <Friends>";
  list.by = "posts";
  list.count_head = "Posts";
  list.date = date;
  list.release = "1.25";
  list.users = 3;
  // The fourth place is unfilled. Its count of 0 and empty rank show where the outputs differ: the
  // page and the template leave the count blank, the JSON document keeps the 0.
  list.places = {
      {1, true, "<script>alert(1)</script>", 120, "Elite & Co"},
      {2, true, "REN\x82 L\x94WE", 75, "User"},
      {3, true, "BOB|12MAR%SLEY^4\x1b[2J", 9, "\"New\""},
      {4, false, "No User Ranked", 0, ""},
  };
  return list;
}

// Every row of the page's table as its cells' texts between tabs, read by python3's html.parser.
constexpr char kTableReader[] = R"py(
import html.parser, sys
class Table(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.cell = [], None
    def handle_starttag(self, tag, attrs):
        if tag == 'tr': self.rows.append([])
        if tag in ('td', 'th'): self.cell = ''
    def handle_endtag(self, tag):
        if tag in ('td', 'th'): self.rows[-1].append(self.cell); self.cell = None
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
    def handle_starttag_script(self): pass
table = Table()
table.feed(open(sys.argv[1], encoding='utf-8').read())
for row in table.rows: print('\t'.join(row))
)py";

// Leaves page.html in the folder, where a caller can hand it to another tool. The parser turns
// character references back into characters, so a name escaped in the page comes out as text
// again. A failed run is recorded but does not end the test; the output is returned either way.
std::string TableOf(const testing::TempDir& dir, const std::string& page) {
  testing::WriteBytes(dir.File("page.html"), page);
  testing::WriteBytes(dir.File("table.py"), kTableReader);
  const testing::ProgramResult read = testing::RunBuiltProgram(
      "/usr/bin/python3", {dir.File("table.py"), dir.File("page.html")}, dir.path());
  EXPECT_EQ(read.status, 0) << read.err << " (python3 is in the Debian package python3)";
  return read.out;
}

TEST(WebOutputsTest, ThePageIsValidAndItsTableHoldsTheNamesAsText) {
  testing::TempDir dir;
  const std::string ansi = "\x1b[0;1;33mTop Posters 12/31/2026\r\n";
  const std::string png = DrawListPicture(ansi, SpansOf(ansi, "12/31/2026"));
  const DatedOutput page =
      BuildListPage(HostileList(), {png, PictureKey(ansi, SpansOf(ansi, "12/31/2026")), ""});
  // The first name is read back with its markup, while the search below finds no script tag in the
  // page's bytes: both hold only if the name was escaped. The escape byte 0x1b arrives as a
  // question mark, and the unfilled place has empty cells for count and rank, hence the two tabs
  // at its end.
  EXPECT_EQ(TableOf(dir, page.bytes()),
            "Place\tName\tPosts\tRank\n"
            "1\t<script>alert(1)</script>\t120\tElite & Co\n"
            "2\tREN\u00e9 L\u00f6WE\t75\tUser\n"
            "3\tBOB|12MAR%SLEY^4?[2J\t9\t\"New\"\n"
            "4\tNo User Ranked\t\t\n");
  EXPECT_EQ(page.bytes().find("<script>"), std::string::npos);
  EXPECT_NE(page.bytes().find("<title>Top &quot;Posters&quot; &amp; &lt;Friends&gt;</title>"),
            std::string::npos);
  EXPECT_NE(page.bytes().find("src=\"data:image/png;base64," + Base64Encode(png) + "\""),
            std::string::npos);
  // Tidy reads the file that TableOf wrote, so that call has to come first.
  EXPECT_TRUE(testing::TidyAccepts(dir.File("page.html")));

  // Beside its own picture file, the page names it relative to itself.
  const DatedOutput beside = BuildListPage(
      HostileList(), {png, PictureKey(ansi, SpansOf(ansi, "12/31/2026")), "img/top list.png"});
  // A path in the third field takes the place of the embedded data. Its blank becomes %20 and its
  // slash stays.
  EXPECT_NE(beside.bytes().find("src=\"img/top%20list.png\""), std::string::npos);
  EXPECT_EQ(beside.bytes().find("base64"), std::string::npos);
}

TEST(WebOutputsTest, AnotherDateIsTheSameListAndAnotherNameIsNot) {
  // The dates have 8 and 10 characters, so BOB stands two columns further left in this text than
  // in the next. Sameness therefore cannot rest on equal lengths or positions.
  const std::string ansi_then = "\x1b[0mTop 1/2/2027 BOB\r\n";
  const std::string ansi_now = "\x1b[0mTop 12/31/2026 BOB\r\n";
  const auto page = [](const std::string& ansi, const std::string& date, const ShownList& list) {
    return BuildListPage(list, {DrawListPicture(ansi, SpansOf(ansi, date)),
                                PictureKey(ansi, SpansOf(ansi, date)), ""});
  };
  const DatedOutput now = page(ansi_now, "12/31/2026", HostileList());
  EXPECT_TRUE(now.SameListAs(page(ansi_then, "1/2/2027", HostileList("1/2/2027")).bytes()));
  EXPECT_TRUE(now.SameListAs(now.bytes()));

  // The other date and its picture text are the pair accepted above, so only the changed name can
  // make this page differ.
  ShownList renamed = HostileList("1/2/2027");
  renamed.places[1].name = "RENE LOWE";
  EXPECT_FALSE(now.SameListAs(page(ansi_then, "1/2/2027", renamed).bytes()));
  // Here the list is unchanged and one letter of the picture's text differs, so the picture has to
  // count in the comparison too.
  const std::string other_ansi = "\x1b[0mTop 1/2/2027 ROB\r\n";
  EXPECT_FALSE(now.SameListAs(page(other_ansi, "1/2/2027", HostileList("1/2/2027")).bytes()));
  // A single byte after the end is already a change, and empty bytes do not match either.
  EXPECT_FALSE(now.SameListAs(now.bytes() + " "));
  EXPECT_FALSE(now.SameListAs(""));

  const DatedOutput json = BuildListJson(HostileList());
  EXPECT_TRUE(json.SameListAs(BuildListJson(HostileList("1/2/2027")).bytes()));
  EXPECT_FALSE(json.SameListAs(BuildListJson(renamed).bytes()));
}

TEST(WebOutputsTest, TheJsonDocumentParsesAndHoldsTheList) {
  testing::TempDir dir;
  testing::WriteBytes(dir.File("list.json"), BuildListJson(HostileList()).bytes());
  testing::WriteBytes(dir.File("read.py"), R"py(
import json, sys
doc = json.load(open(sys.argv[1], encoding='utf-8'))
print(doc['list'], doc['title'], doc['by'], doc['date'], doc['release'], doc['users'], sep='|')
for p in doc['places']: print(p['place'], p['filled'], repr(p['name']), p['count'], repr(p['rank']))
)py");
  const testing::ProgramResult read = testing::RunBuiltProgram(
      "/usr/bin/python3", {dir.File("read.py"), dir.File("list.json")}, dir.path());
  EXPECT_EQ(read.status, 0) << read.err;
  // Unlike the page, the document keeps the escape byte, which repr prints as \x1b. The unfilled
  // place is told by its flag, since its count is an ordinary 0.
  EXPECT_EQ(read.out,
            "posters|Top \"Posters\" & <Friends>|posts|12/31/2026|1.25|3\n"
            "1 True '<script>alert(1)</script>' 120 'Elite & Co'\n"
            "2 True 'REN\u00e9 L\u00f6WE' 75 'User'\n"
            "3 True 'BOB|12MAR%SLEY^4\\x1b[2J' 9 '\"New\"'\n"
            "4 False 'No User Ranked' 0 ''\n");
}

TEST(WebOutputsTest, ATemplateGetsEveryFieldAsHtmlText) {
  // A doubled at sign gives a single one. The underscores in the first name field neither cut the
  // name of 25 characters nor pad it. The list has four places, so the fields of place 5 come out
  // empty, whereas place 4 keeps its number and name.
  const ListTemplate page = ParseListTemplate(
      "top.html",
      "<p>@TITLE@ on @DATE@: @USERS@ users, day @DAYS@, mail sysop@@board</p>\n"
      "<li>@PLACE01@. @NAME01__________@ @COUNT01@ @RANK01@</li>\n"
      "<li>@PLACE04@. @NAME04@ [@COUNT04@] [@RANK04@]</li><li>[@NAME05@][@PLACE05@]</li>\n");
  ShownList list = HostileList();
  list.days = 4;
  EXPECT_EQ(FillPageTemplate(page, list).bytes(),
            "<p>Top &quot;Posters&quot; &amp; &lt;Friends&gt; on 12/31/2026: 3 users, day 4, mail "
            "sysop@board</p>\n"
            "<li>1. &lt;script&gt;alert(1)&lt;/script&gt; 120 Elite &amp; Co</li>\n"
            "<li>4. No User Ranked [] []</li><li>[][]</li>\n");
  // The date does not count as a change; the contest's days do.
  EXPECT_FALSE(FillPageTemplate(page, list)
                   .SameListAs(FillPageTemplate(page, HostileList("1/2/2027")).bytes()));
  // With the days equal again, the date is the only difference left.
  list.days = 0;
  EXPECT_TRUE(FillPageTemplate(page, list)
                  .SameListAs(FillPageTemplate(page, HostileList("1/2/2027")).bytes()));
}

TEST(WebOutputsTest, APageNamesItsPictureRelativeToItself) {
  struct Case {
    const char* page;
    const char* picture;
    const char* named;
  };
  // Folders shared by both paths drop out, a page folder left over becomes "..", and a "." step
  // vanishes. For lists/top.html and ./img/top.png only /var/www/bbs is shared, which gives
  // ../img/top.png.
  const Case cases[] = {
      {"/var/www/bbs/top.html", "/var/www/bbs/top.png", "top.png"},
      {"/var/www/bbs/top.html", "/var/www/bbs/img/top.png", "img/top.png"},
      {"/var/www/bbs/lists/top.html", "/var/www/bbs/./img/top.png", "../img/top.png"},
      {"www/top.html", "www/pictures/top.png", "pictures/top.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureFileFromPage(c.page, c.picture), c.named) << c.page;
}

TEST(WebOutputsTest, Base64RoundTripsAndRefusesWhatIsNone) {
  // Lengths 0 to 4 pass through each kind of padding (none, one sign, two signs); the last sample
  // adds control bytes and bytes above 0x7F.
  for (const std::string bytes : {"", "a", "ab", "abc", "abcd", "\x89PNG\r\n\x1a\n\xff"}) {
    EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes);
  }
  EXPECT_EQ(Base64Encode("abcd"), "YWJjZA==");
  // In turn: one padding sign short, padding inside the text, a character outside the alphabet,
  // padding at the start.
  for (const char* text : {"YWJjZA=", "YW=jZA==", "YWJj!A==", "=WJj"}) {
    EXPECT_FALSE(Base64Decode(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace quorax
