/*
 * Feeds lists-file texts to ParseListsFile as in-memory strings and checks what comes back. The
 * first test parses one valid file and compares the settings field by field, including values a
 * section leaves unset. The second runs a table of texts that must each end in a ListSettingsError
 * with exactly the expected message. Both pin line numbers, counted from 1 with blank and comment
 * lines included, so adding or removing a line in an input shifts the numbers expected after it.
 */
#include "lists/lists_file.h"

#include <gtest/gtest.h>

#include <string>

namespace quorax {
namespace {

TEST(ListsFileTest, EveryKeyOfAListIsTaken) {
  // Section keywords are matched whatever their case, a key may be parted from its value by = or
  // :, and the UTF-8 byte order mark before the first comment is skipped. The c of the title is
  // written \x63 because a hex escape runs on over hex digits: \xA9c would be one escape too large
  // for a char.
  const ListsSettings settings = ParseListsFile(
      "\xEF\xBB\xBF; the board's lists\n"
      "# top posters first\n"
      "[list posters]\n"
      "by = posts\n"
      "  top = 99   ; indented, with a comment\n"
      "title = Les meilleurs \xC3\xA9\x63rivains\n"
      "empty = -\n"
      "exclude = Sysop, co sysop\n"
      "exclude = Guest\n"
      "template = POSTERS.ANS\n"
      "ans = MISC\\POSTERS.ANS\n"
      "asc = /srv/bbs/posters.asc\n"
      "\n"
      "png = /var/www/bbs/posters.png\n"
      "html = /var/www/bbs/posters.html\n"
      "html-template = posters.tmpl.html\n"
      "json = /var/www/bbs/posters.json\n"
      "\n"
      "[BULLETIN]\n"
      "html = /var/www/bbs/index.html\n"
      "\n"
      "[List kb]\n"
      "by : upload-kb\n"
      "asc = KB.ASC\n");
  // [BULLETIN] is held in settings.bulletin, so three sections give two lists. The ASSERT stops
  // the test before lists[0] and lists[1] are indexed.
  ASSERT_EQ(settings.lists.size(), 2u);
  const ListSettings& posters = settings.lists[0];
  EXPECT_EQ(posters.name, "posters");
  EXPECT_EQ(posters.line, 3);
  EXPECT_EQ(posters.by, ListCount::kPosts);
  // The blanks before the key and the comment after the value are dropped. 99 is the largest
  // number taken; the top = 100 case below is refused.
  EXPECT_EQ(posters.top, 99);
  // The UTF-8 pair C3 A9 becomes the single byte 82. The literal is split so that the c after it
  // is not read as a further hex digit.
  EXPECT_EQ(posters.title,
            "Les meilleurs \x82"
            "crivains");  // code page 437
  EXPECT_EQ(posters.empty, "-");
  // The two exclude lines add up, whereas a repeated top is refused. Names are split at commas,
  // trimmed and upper-cased, and the blank inside CO SYSOP stays.
  EXPECT_EQ(posters.exclude, (std::vector<std::string>{"SYSOP", "CO SYSOP", "GUEST"}));
  ASSERT_TRUE(posters.template_file);
  EXPECT_EQ(posters.template_file->name, "POSTERS.ANS");
  EXPECT_EQ(posters.outputs.at("ans").name, "MISC\\POSTERS.ANS");
  EXPECT_EQ(posters.outputs.at("asc").line, 12);
  EXPECT_EQ(posters.outputs.at("png").name, "/var/www/bbs/posters.png");
  EXPECT_EQ(posters.outputs.at("json").line, 17);
  ASSERT_TRUE(posters.page_template);
  EXPECT_EQ(posters.page_template->name, "posters.tmpl.html");
  ASSERT_TRUE(settings.bulletin);
  EXPECT_TRUE(settings.bulletin->bulletin);
  EXPECT_EQ(settings.bulletin->line, 19);
  EXPECT_EQ(settings.bulletin->outputs.size(), 1u);
  EXPECT_EQ(settings.bulletin->outputs.at("html").name, "/var/www/bbs/index.html");
  const ListSettings& kb = settings.lists[1];
  EXPECT_EQ(kb.by, ListCount::kUploadKb);
  // [List kb] sets only by and asc, so these are the defaults: ten places, the list's name as
  // title, a fixed text for empty, and no template.
  EXPECT_EQ(kb.top, 10);
  EXPECT_EQ(kb.title, "kb");
  EXPECT_EQ(kb.empty, "No User Ranked");
  EXPECT_FALSE(kb.template_file);
}

// A section without any output is reported on its header's line, a bad key or value on its own
// line.
TEST(ListsFileTest, WhatTheFileMayNotHoldIsRefusedWithItsLineAndWhatIsAllowed) {
  struct Case {
    std::string text;
    std::string message;
  };
  std::string many;
  for (int i = 1; i <= 21; ++i)
    many += "[list l" + std::to_string(i) + "]\nasc = " + std::to_string(i) + ".ASC\n";
  // Some texts break two rules and so fix which one is reported: top = ten comes before the
  // missing output, and an overlong line before the 60-character title limit. Line length counts
  // leading blanks but not the carriage returns at the end: 150 + 8 + 50 = 208 with one, 8 + 180 =
  // 188 with thirty.
  const Case cases[] = {
      {"[lsit a]\nasc = A.ASC\n",
       "QUORAX.INI:1: unknown section [lsit a] (allowed: [list NAME], [bulletin])"},
      {"[list]\n", "QUORAX.INI:1: a list without a name (allowed: [list NAME], [bulletin])"},
      {"top = 3\n", "QUORAX.INI:1: \"top\" before any section (allowed: [list NAME], [bulletin])"},
      {"[list a]\nasc = A.ASC\ntpo = 3\n",
       "QUORAX.INI:3: unknown key \"tpo\" in [list a] (allowed: by, top, title, empty, exclude, "
       "template, ans, asc, png, html, html-template, json)"},
      {"[bulletin]\nhtml = top.html\ntop = 3\n",
       "QUORAX.INI:3: unknown key \"top\" in [bulletin] (allowed: png, html, html-template, json)"},
      {"[bulletin]\n",
       "QUORAX.INI:1: [bulletin] writes no file (at least one of png =, html =, "
       "json =)"},
      {"[bulletin]\njson = b.json\n[Bulletin]\n",
       "QUORAX.INI:3: a second [bulletin], the first on line 1 (one [bulletin] section)"},
      {"[list a]\npng = a.png\nhtml-template = mine.html\n",
       "QUORAX.INI:3: html-template = mine.html in [list a] without html = (the page it fills is "
       "written to html =)"},
      {"[list a]\nasc = A.ASC\nby = post\n",
       "QUORAX.INI:3: by = post: unknown count \"post\" (points, period, posts, calls, uploads, "
       "upload-kb, downloads, credits, file-points)"},
      {"[list a]\ntop = 100\nasc = A.ASC\n",
       "QUORAX.INI:2: top = 100: \"100\" is no number of places (1 to 99 places)"},
      {"[list a]\ntop = 0\nasc = A.ASC\n",
       "QUORAX.INI:2: top = 0: \"0\" is no number of places (1 to 99 places)"},
      {"[list a]\ntop = ten\n",
       "QUORAX.INI:2: top = ten: \"ten\" is no number of places (1 to 99 places)"},
      {"[list a]\ntop = 5\ntop = 6\n",
       "QUORAX.INI:3: top = given twice in [list a], first on line 2 (one top = per list)"},
      {"[list a]\ntitle = " + std::string(61, 'T') + "\n",
       "QUORAX.INI:2: title = " + std::string(61, 'T') +
           ": 61 characters, more than 60 (up to 60 characters of code page 437)"},
      {"[list a]\ntitle = \xE2\x82\xAC\n",
       "QUORAX.INI:2: title = \xE2\x82\xAC: \"\xE2\x82\xAC\", a character code page 437 lacks (up "
       "to 60 characters of code page 437)"},
      {"[list a]\ntitle = \xFF\n",
       "QUORAX.INI:2: title = \xFF: bytes that are no UTF-8 text (up to 60 characters of code "
       "page 437)"},
      // An overlong blank, a surrogate, a code point past U+10FFFF, a lead byte of F5 and up: no
      // UTF-8 either.
      {"[list a]\nasc = A.ASC\ntitle = A\xC0\xA0"
       "B\n",
       "QUORAX.INI:3: title = A\xC0\xA0"
       "B: bytes that are no UTF-8 text (up to 60 characters of "
       "code page 437)"},
      {"[list a]\nasc = A.ASC\nempty = \xE0\x80\xA0-\n",
       "QUORAX.INI:3: empty = \xE0\x80\xA0-: bytes that are no UTF-8 text (up to 36 characters of "
       "code page 437)"},
      {"[list a]\nasc = A.ASC\ntitle = \xED\xA0\x80\n",
       "QUORAX.INI:3: title = \xED\xA0\x80: bytes that are no UTF-8 text (up to 60 characters of "
       "code page 437)"},
      {"[list a]\nasc = A.ASC\ntitle = \xF4\x90\x80\x80\n",
       "QUORAX.INI:3: title = \xF4\x90\x80\x80: bytes that are no UTF-8 text (up to 60 "
       "characters of code page 437)"},
      {"[list a]\nasc = A.ASC\nexclude = SYS\xF5\x80\x80\x80OP\n",
       "QUORAX.INI:3: exclude = SYS\xF5\x80\x80\x80OP: \"SYS\xF5\x80\x80\x80OP\": bytes that "
       "are no UTF-8 text (user names parted by commas, each up to 36 characters)"},
      {"[list a]\nexclude = BOB,,CAROL\n",
       "QUORAX.INI:2: exclude = BOB,,CAROL: an empty name in the list of names (user names parted "
       "by commas, each up to 36 characters)"},
      {"[list a]\nans =\n",
       "QUORAX.INI:2: ans = : no file name (the name of the ANSI file to write)"},
      {"[list a]\nby = posts\n",
       "QUORAX.INI:1: [list a] writes no file (at least one of ans =, asc =, png =, html =, "
       "json =)"},
      {"[list a]\nasc = A.ASC\n[list A]\n",
       "QUORAX.INI:3: a second [list A], the first on line 1 (each list a name of its own)"},
      {"[list a]\nasc = A.ASC\njust words\n",
       "QUORAX.INI:3: neither a [section] nor a key = value (a line is [list NAME], key = value, "
       "blank, or a comment after ; or #)"},
      {"[list a]\nexclude = " + std::string(200, 'X') + "\n",
       "QUORAX.INI:2: a line of 210 characters (at most 197; give a long exclude = on more than "
       "one line)"},
      {"[list a]\n" + std::string(150, ' ') + "title = " + std::string(50, 'T') + "\r\n",
       "QUORAX.INI:2: a line of 208 characters (at most 197; give a long exclude = on more than "
       "one line)"},
      {"[list a]\ntitle = " + std::string(180, 'T') + std::string(30, '\r') + "\n",
       "QUORAX.INI:2: a line of 188 characters (at most 197; give a long exclude = on more than "
       "one line)"},
      {many, "QUORAX.INI:41: a list more than 20 (at most 20 lists)"},
  };
  for (const Case& c : cases) {
    try {
      ParseListsFile(c.text);
      // Reached only when the parser accepts the text; without it such a case would pass
      // unnoticed.
      ADD_FAILURE() << "taken: " << c.text;
    } catch (const ListSettingsError& error) {
      // The whole message is compared, so a new key or count in an "allowed" list changes the
      // strings expected above.
      EXPECT_EQ(std::string(error.what()), c.message) << c.text;
    }
  }
}

}  // namespace
}  // namespace quorax
