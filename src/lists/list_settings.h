// The top lists of QUORAX.INI as the run uses them: one ListSettings per [list NAME] section.
#ifndef QUORAX_LISTS_LIST_SETTINGS_H_
#define QUORAX_LISTS_LIST_SETTINGS_H_

#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "lists/list_template.h"

namespace quorax {

// The file of the lists, in the working folder.
inline constexpr std::string_view kListsFileName = "QUORAX.INI";

// A QUORAX.INI (or a template it names) that the run cannot act on: "QUORAX.INI:LINE: what is
// wrong (what is allowed)". Raised before anything is written; the program ends with exit
// status 2.
class ListSettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The count a list is ordered by.
enum class ListCount {
  kPoints,  // the run's points
  kPeriod,  // the contest's period points in an /A run, the points in a /M run
  kPosts,
  kCalls,
  kUploads,
  kUploadKb,
  kDownloads,
  kCredits,
  kFilePoints,  // only on boards whose records hold file points
};

// The value of `by =` for a count ("upload-kb"), and the head of its column ("Upload KB").
std::string_view CountKeyword(ListCount count);
std::string_view CountHead(ListCount count);

// One output file of a list: its name as written (a DOS name or a host path, code page 437)
// and the line of QUORAX.INI that gives it.
struct ListOutput {
  std::string name;
  int line = 0;
  std::string host;  // the host path it names, once the lists are read
};

// A template: the file as named, the line that names it, and what it holds, once read.
struct ListTemplateFile {
  std::string name;
  int line = 0;
  ListTemplate art;
};

struct ListSettings {
  std::string name;       // the NAME of [list NAME], as written; "bulletin" for [bulletin]
  bool bulletin = false;  // the [bulletin] section
  int line = 0;           // the line of the section's head
  ListCount by = ListCount::kPoints;
  int by_line = 0;  // 0: not given
  int top = 10;
  std::string title;  // code page 437; the list's name when not given
  std::string empty = "No User Ranked";
  std::vector<std::string> exclude;  // names in capitals, code page 437
  std::optional<ListTemplateFile> template_file;
  // html-template =: a web page of the sysop's own with the same fields, in place of the
  // built-in page of html =.
  std::optional<ListTemplateFile> page_template;
  // The outputs by their key: "ans", "asc", and whatever other forms the keys name.
  std::map<std::string, ListOutput> outputs;
  // The keys given in the section, with their lines, for the checks that look at more than one.
  std::map<std::string, int> given;
};

// "QUORAX.INI:LINE: "
std::string ListsFileLine(int line);

// "[list NAME]", or "[bulletin]", as a refusal names the section.
std::string SectionHead(const ListSettings& section);

// Every list of QUORAX.INI, in the file's order.
struct ListsSettings {
  std::vector<ListSettings> lists;
  // [bulletin]: the web outputs of the bulletin's own list (its keys png, html, html-template and
  // json only), none when the section is not there.
  std::optional<ListSettings> bulletin;
};

inline constexpr int kMaxLists = 20;
inline constexpr int kMaxTop = 99;
inline constexpr size_t kMaxTitle = 60;

}  // namespace quorax

#endif  // QUORAX_LISTS_LIST_SETTINGS_H_
