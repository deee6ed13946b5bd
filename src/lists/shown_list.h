// A top list as its outputs show it: the .ANS and .ASC of a list, and its picture, web page and
// JSON document. Filled once after the run, from the bulletin's own list or from a list of
// QUORAX.INI; every output is made from this and nothing else.
#ifndef QUORAX_LISTS_SHOWN_LIST_H_
#define QUORAX_LISTS_SHOWN_LIST_H_

#include <cstdint>
#include <string>
#include <vector>

namespace quorax {

// A file a list's output writes, as the report names it.
struct ShownFile {
  std::string key;    // the output's key: "ans", "asc", "png", "html", "json"
  std::string name;   // as QUORAX.INI gives it
  std::string holds;  // what it holds: "the list as a web page, its picture and a table"
};

// One place of a list. Texts are code page 437 bytes as USERS.DAT and the rank table store them.
struct ShownPlace {
  int place = 0;          // 1 for the first place
  bool filled = false;    // false: no user holds the place; `name` is the list's empty text
  std::string name;       // the user's name, or the empty text
  int64_t count = 0;      // the count the list is ordered by (0 in an empty place)
  std::string rank_name;  // the user's rank name, as the bulletin shows it
};

struct ShownList {
  std::string name;     // the list's name: "bulletin", or the NAME of its [list NAME] section
  std::string title;    // code page 437
  std::string by;       // the count that orders it: "points", "period", "posts", ...
  std::string date;     // as the bulletin writes the date
  std::string release;  // the board's release, as the report names it
  int days = 0;         // the contest's days so far in an /A run, else 0
  int users = 0;        // users ranked by the run
  std::vector<ShownPlace> places;  // one per place, `top` of them
  // The line under the title, as the bulletin words it: "Userbase Rankings as of
  // <date>", or "... for the past N days" for the contest's period points in an /A run.
  std::string subtitle;
  std::string count_head;  // the head of the count's column: "Points", "Posts", "Upload KB", ...
  std::vector<ShownFile> files;  // the files of its outputs, for the report
};

}  // namespace quorax

#endif  // QUORAX_LISTS_SHOWN_LIST_H_
