#include "lists/lists_file.h"

#include <ini.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "lists/list_keys.h"
#include "platform/cp437.h"
#include "platform/run_error.h"

namespace quorax {

namespace {

constexpr size_t kMaxListName = 40;
constexpr char kSectionsAllowed[] = "allowed: [list NAME], [bulletin]";

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// The keys of a section: all of them in [list NAME], the web outputs' in [bulletin].
std::string KeyNames(bool bulletin) {
  return bulletin ? ListKeyNames([](const ListKey& key) { return key.in_bulletin; })
                  : ListKeyNames([](const ListKey&) { return true; });
}

// "ans =, asc =, ...": the output keys of a section, as a refusal of one that writes no file
// names them.
std::string OutputKeyNames(bool bulletin) {
  return bulletin ? ListKeyNames(IsWebOutputKey, " =")
                  : ListKeyNames([](const ListKey& key) { return key.output; }, " =");
}

}  // namespace

std::string SectionHead(const ListSettings& section) {
  return section.bulletin ? "[bulletin]" : "[list " + section.name + "]";
}

namespace {

// The state of one parse: inih asks for the file line by line through Reader and hands over
// each key through Handler; the section heads are taken in Reader, so that a section without
// keys is known too.
class Parse {
 public:
  explicit Parse(std::string_view bytes) : bytes_(bytes) {}

  char* NextLine(char* buffer, int size) {
    if (error_ || at_ >= bytes_.size()) return nullptr;
    size_t end = bytes_.find('\n', at_);
    end = end == std::string_view::npos ? bytes_.size() : end + 1;
    std::string_view text = bytes_.substr(at_, end - at_);
    at_ = end;
    ++line_;
    if (text.find('\0') != std::string_view::npos) {
      return Fail("a NUL byte (QUORAX.INI is UTF-8 text)");
    }
    // inih's own line buffer holds this many characters with the line end and its terminator;
    // the blanks before a key count too.
    const size_t longest = static_cast<size_t>(size) - 3;
    std::string_view characters = text;
    while (!characters.empty() && (characters.back() == '\n' || characters.back() == '\r')) {
      characters.remove_suffix(1);
    }
    // The buffer takes the line with its end and a terminator, whatever blanks or CRs it holds.
    if (characters.size() > longest || text.size() + 1 > static_cast<size_t>(size)) {
      return Fail("a line of " + std::to_string(characters.size()) + " characters (at most " +
                  std::to_string(longest) + "; give a long exclude = on more than one line)");
    }
    std::string_view head = Trimmed(text);
    if (line_ == 1 && head.starts_with("\xEF\xBB\xBF")) head = Trimmed(head.substr(3));
    if (head.starts_with('[')) {
      const size_t close = head.find(']');
      if (close != std::string_view::npos && !OpenSection(head.substr(1, close - 1))) {
        return nullptr;
      }
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return buffer;
  }

  bool Take(std::string_view section, std::string_view key, std::string_view value) {
    (void)section;  // the section is the one NextLine opened
    if (!current_) {
      Fail("\"" + std::string(key) + "\" before any section (" + kSectionsAllowed + ")");
      return false;
    }
    const ListKey* rule = FindListKey(key);
    const bool bulletin = current_->bulletin;
    if (!rule || (bulletin && !rule->in_bulletin)) {
      Fail("unknown key \"" + std::string(key) + "\" in " + SectionHead(*current_) +
           " (allowed: " + KeyNames(bulletin) + ")");
      return false;
    }
    const std::string name(key);
    if (auto given = current_->given.find(name); given != current_->given.end()) {
      if (!rule->repeatable) {
        Fail(name + " = given twice in " + SectionHead(*current_) + ", first on line " +
             std::to_string(given->second) + " (one " + name + " = per list)");
        return false;
      }
    } else {
      current_->given[name] = line_;
    }
    const std::string wrong = rule->apply(*current_, key, Trimmed(value), line_);
    if (!wrong.empty()) {
      Fail(name + " = " + std::string(Trimmed(value)) + ": " + wrong + " (" +
           std::string(rule->allowed) + ")");
      return false;
    }
    return true;
  }

  char* Fail(const std::string& what) {
    if (!error_) error_ = ListsFileLine(line_) + what;
    return nullptr;
  }

  const std::optional<std::string>& error() const { return error_; }
  ListsSettings& settings() { return settings_; }

 private:
  // A section head "[list NAME]"; false, with the error, when it is none.
  bool OpenSection(std::string_view head) {
    head = Trimmed(head);
    const size_t blank = head.find_first_of(" \t");
    const std::string_view word = head.substr(0, blank);
    if (InCapitals(head) == "BULLETIN") return OpenBulletin();
    if (InCapitals(word) != "LIST") {
      Fail("unknown section [" + std::string(head) + "] (" + kSectionsAllowed + ")");
      return false;
    }
    const std::string_view name =
        blank == std::string_view::npos ? std::string_view() : Trimmed(head.substr(blank));
    if (name.empty()) {
      Fail("a list without a name (" + std::string(kSectionsAllowed) + ")");
      return false;
    }
    std::string wrong;
    std::string cp437_name = Utf8ValueToCp437(name, &wrong);
    if (!wrong.empty() || cp437_name.size() > kMaxListName) {
      Fail("the list name \"" + std::string(name) +
           "\": " + (wrong.empty() ? "more than 40 characters" : wrong) +
           " (up to 40 characters of code page 437)");
      return false;
    }
    for (const ListSettings& list : settings_.lists) {
      if (InCapitals(list.name) == InCapitals(cp437_name)) {
        Fail("a second [list " + std::string(name) + "], the first on line " +
             std::to_string(list.line) + " (each list a name of its own)");
        return false;
      }
    }
    if (settings_.lists.size() == static_cast<size_t>(kMaxLists)) {
      Fail("a list more than " + std::to_string(kMaxLists) + " (at most " +
           std::to_string(kMaxLists) + " lists)");
      return false;
    }
    ListSettings list;
    list.name = cp437_name;
    list.title = cp437_name;
    list.line = line_;
    settings_.lists.push_back(std::move(list));
    current_ = &settings_.lists.back();
    return true;
  }

  // The head "[bulletin]": the web outputs of the bulletin's own list.
  bool OpenBulletin() {
    if (settings_.bulletin) {
      Fail("a second [bulletin], the first on line " + std::to_string(settings_.bulletin->line) +
           " (one [bulletin] section)");
      return false;
    }
    ListSettings bulletin;
    bulletin.name = "bulletin";
    bulletin.bulletin = true;
    bulletin.line = line_;
    settings_.bulletin = std::move(bulletin);
    current_ = &*settings_.bulletin;
    return true;
  }

  std::string_view bytes_;
  size_t at_ = 0;
  int line_ = 0;
  ListsSettings settings_;
  ListSettings* current_ = nullptr;
  std::optional<std::string> error_;
};

char* ReadLine(char* buffer, int size, void* stream) {
  return static_cast<Parse*>(stream)->NextLine(buffer, size);
}

int TakeKey(void* user, const char* section, const char* name, const char* value) {
  return static_cast<Parse*>(user)->Take(section, name, value) ? 1 : 0;
}

// inih's choices for QUORAX.INI: no values running on over indented lines, and the first fault
// stops it.
void SetUpInih() {
  ini_allow_multiline = false;
  ini_stop_on_first_error = true;
}

// The host path of an output: a file not made yet is spelt as written. A name that has no host
// path is refused.
std::string HostPathOf(Files& files, const ListOutput& output, std::string_view key) {
  try {
    return files.HostPath(output.name);
  } catch (const RunError& error) {
    throw ListSettingsError(ListsFileLine(output.line) + std::string(key) + " = " + output.name +
                            ": " + error.detail() + " (a DOS name or a host path)");
  }
}

// Every section that names outputs: the lists, then [bulletin].
template <typename Settings>
auto OutputSections(Settings& settings) {
  std::vector<decltype(&settings.lists.front())> sections;
  for (auto& list : settings.lists) sections.push_back(&list);
  if (settings.bulletin) sections.push_back(&*settings.bulletin);
  return sections;
}

// Reads and parses the template `file` of `list`, given by `key` (`what` it holds, for the
// refusal), its fields of places within the list's places.
void ReadTemplate(Files& files, const ListSettings& list, ListTemplateFile& file,
                  std::string_view key, std::string_view what) {
  std::string bytes;
  try {
    bytes = files.ReadAll(file.name, FileSystem::Access::kRead);
  } catch (const RunError& error) {
    throw ListSettingsError(ListsFileLine(file.line) + std::string(key) + " = " + file.name +
                            ": cannot be read: " + error.detail() + " (" + std::string(what) +
                            ", a DOS name or a host path)");
  }
  file.art = ParseListTemplate(file.name, bytes);
  // The bulletin's own list has as many places as QUORAX.CFG gives it; a field past them is
  // filled with nothing.
  if (list.bulletin || file.art.highest_place <= list.top) return;
  for (const TemplateField& field : file.art.fields) {
    if (field.place != file.art.highest_place) continue;
    throw ListSettingsError(file.name + ":" + std::to_string(field.line) + ":" +
                            std::to_string(field.column) + ": a field of place " +
                            std::to_string(field.place) + " in [list " + list.name + "] of " +
                            std::to_string(list.top) + " places (fields of places 01 to " +
                            std::to_string(list.top) + ", or a larger top =)");
  }
}

void ReadTemplates(Files& files, ListsSettings& settings) {
  for (ListSettings* list : OutputSections(settings)) {
    if (list->template_file) {
      ReadTemplate(files, *list, *list->template_file, "template", "a file of ANSI art");
    }
    if (list->page_template) {
      ReadTemplate(files, *list, *list->page_template, "html-template", "an HTML file with fields");
    }
  }
}

}  // namespace

std::string ListsFileLine(int line) {
  return std::string(kListsFileName) + ":" + std::to_string(line) + ": ";
}

ListsSettings ParseListsFile(std::string_view bytes) {
  SetUpInih();
  Parse parse(bytes);
  const int failed_line = ini_parse_stream(ReadLine, &parse, TakeKey, &parse);
  if (parse.error()) throw ListSettingsError(*parse.error());
  if (failed_line != 0) {
    throw ListSettingsError(ListsFileLine(failed_line) +
                            "neither a [section] nor a key = value (a line is [list NAME], "
                            "key = value, blank, or a comment after ; or #)");
  }
  ListsSettings settings = std::move(parse.settings());
  for (const ListSettings* list : OutputSections(settings)) {
    if (list->outputs.empty()) {
      throw ListSettingsError(ListsFileLine(list->line) + SectionHead(*list) +
                              " writes no file (at least one of " + OutputKeyNames(list->bulletin) +
                              ")");
    }
    if (list->page_template && !list->outputs.contains("html")) {
      throw ListSettingsError(ListsFileLine(list->page_template->line) + "html-template = " +
                              list->page_template->name + " in " + SectionHead(*list) +
                              " without html = (the page it fills is written to html =)");
    }
  }
  return settings;
}

std::optional<ListsSettings> ReadListsFile(Files& files) {
  FileInfo info;
  const int error = files.StatName(kListsFileName, &info);
  if (error == ENOENT) return std::nullopt;
  ListsSettings settings = ParseListsFile(files.ReadAll(kListsFileName, FileSystem::Access::kRead));
  ReadTemplates(files, settings);
  // No two outputs on one file.
  struct Writer {
    const ListSettings* list;
    std::string key;
    int line;
  };
  std::map<std::string, Writer> writers;
  for (ListSettings* list : OutputSections(settings)) {
    for (auto& [key, output] : list->outputs) {
      // Kept as the host spells it, compared in capitals: DOS names match without regard to case.
      output.host = HostPathOf(files, output, key);
      const std::string same_file = InCapitals(output.host);
      auto [found, added] = writers.try_emplace(same_file, Writer{list, key, output.line});
      if (added) continue;
      throw ListSettingsError(ListsFileLine(output.line) + key + " = " + output.name + " of " +
                              SectionHead(*list) + " is the file that " + found->second.key +
                              " = of " + SectionHead(*found->second.list) + " writes, on line " +
                              std::to_string(found->second.line) +
                              " (a file of its own for each output)");
    }
  }
  return settings;
}

void CheckListsForBoard(Context& ctx, const ListsSettings& lists, std::string_view ascii_bulletin) {
  const std::string bulletin = InCapitals(ctx.files.HostPath(ctx.state.config.bulletin_name.str()));
  const std::string plain =
      ascii_bulletin.empty() ? "" : InCapitals(ctx.files.HostPath(ascii_bulletin));
  for (const ListSettings* section : OutputSections(lists)) {
    const ListSettings& list = *section;
    if (list.by == ListCount::kFilePoints && !ctx.state.users().file_points_width) {
      throw ListSettingsError(ListsFileLine(list.by_line) +
                              "by = file-points: the user records of " +
                              std::string(ctx.state.board().description) +
                              " hold no file points (allowed on boards whose records keep them)");
    }
    for (const auto& [key, output] : list.outputs) {
      const std::string host = InCapitals(output.host);
      if (host == bulletin || (!plain.empty() && host == plain)) {
        throw ListSettingsError(ListsFileLine(output.line) + key + " = " + output.name +
                                " is the bulletin's own file (a file of its own for each output)");
      }
      ctx.files.CheckCanCreate(output.name);
    }
  }
}

}  // namespace quorax
