/*
 * Turns the values of a list section into ListSettings through a table that pairs each key with a
 * function. FindListKey finds the entry, and its `apply` checks the value and stores it, or
 * returns the reason for a refusal and leaves the list as it was. Titles, names and file names
 * pass through TakeText, which converts them to code page 437 and checks their length. The flags
 * of the entries decide which keys count as outputs and which ones ListKeyNames picks out for a
 * message.
 */
#include "lists/list_keys.h"

#include <array>
#include <cstdint>

#include "platform/cp437.h"

namespace quorax {

namespace {

constexpr size_t kMaxEmptyText = 36;
constexpr size_t kMaxExcludedName = 36;

struct CountName {
  ListCount count;
  std::string_view keyword;
  std::string_view head;
};
// Read in both directions: ApplyBy goes from keyword to count, CountKeyword and CountHead from
// count to text. A count without a row here could not be chosen and would be shown as points. The
// array's size is written out, so a new row needs a larger number.
constexpr std::array<CountName, 9> kCountNames = {{
    {ListCount::kPoints, "points", "Points"},
    {ListCount::kPeriod, "period", "Points"},
    {ListCount::kPosts, "posts", "Posts"},
    {ListCount::kCalls, "calls", "Calls"},
    {ListCount::kUploads, "uploads", "Uploads"},
    {ListCount::kUploadKb, "upload-kb", "Upload KB"},
    {ListCount::kDownloads, "downloads", "Downloads"},
    {ListCount::kCredits, "credits", "Credits"},
    {ListCount::kFilePoints, "file-points", "File Pts"},
}};

// The limit applies after the conversion, so it counts characters and not UTF-8 bytes: an "é"
// takes two bytes in the file but counts as one. An empty text passes, and `out` is written only
// on success.
std::string TakeText(std::string_view value, size_t limit, std::string* out) {
  std::string wrong;
  std::string text = Utf8ValueToCp437(value, &wrong);
  if (!wrong.empty()) return wrong;
  if (text.size() > limit) {
    return std::to_string(text.size()) + " characters, more than " + std::to_string(limit);
  }
  *out = std::move(text);
  return "";
}

std::string ApplyBy(ListSettings& list, std::string_view, std::string_view value, int line) {
  for (const CountName& name : kCountNames) {
    if (value == name.keyword) {
      list.by = name.count;
      list.by_line = line;
      return "";
    }
  }
  return "unknown count \"" + std::string(value) + "\"";
}

std::string ApplyTop(ListSettings& list, std::string_view, std::string_view value, int) {
  int top = 0;
  for (char c : value) {
    // Testing `top` before it grows keeps the int from overflowing on a long row of digits: with a
    // limit of 99, "1000000" is refused at its fourth digit, when `top` is already 100. A plain
    // "100" leaves the loop and is caught below; "007" is taken as 7.
    if (c < '0' || c > '9' || top > kMaxTop)
      return "\"" + std::string(value) + "\" is no number of places";
    top = top * 10 + (c - '0');
  }
  if (value.empty() || top < 1 || top > kMaxTop) {
    return "\"" + std::string(value) + "\" is no number of places";
  }
  list.top = top;
  return "";
}

std::string ApplyTitle(ListSettings& list, std::string_view, std::string_view value, int) {
  return TakeText(value, kMaxTitle, &list.title);
}

std::string ApplyEmpty(ListSettings& list, std::string_view, std::string_view value, int) {
  return TakeText(value, kMaxEmptyText, &list.empty);
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string ApplyExclude(ListSettings& list, std::string_view, std::string_view value, int) {
  std::vector<std::string> names;
  // With `<=` the loop also visits the empty part after a last comma, so "A," is refused like
  // "A,,B", and so is an empty value. For "A" alone, `begin` becomes 2, past the size of 1, and
  // the loop ends.
  for (size_t begin = 0; begin <= value.size();) {
    size_t end = value.find(',', begin);
    if (end == std::string_view::npos) end = value.size();
    const std::string_view part = Trimmed(value.substr(begin, end - begin));
    if (part.empty()) return "an empty name in the list of names";
    std::string name;
    std::string wrong = TakeText(part, kMaxExcludedName, &name);
    if (!wrong.empty()) return "\"" + std::string(part) + "\": " + wrong;
    // Names are kept in capitals, so the spelling in the settings file does not matter. They are
    // collected here first, so that one bad name keeps the whole line out of the list.
    names.push_back(InCapitals(name));
    begin = end + 1;
  }
  list.exclude.insert(list.exclude.end(), names.begin(), names.end());
  return "";
}

constexpr size_t kMaxFileName = 255;

// The file name of a key that names a file (`file`: a ListOutput or a ListTemplateFile), with the
// line that gives it.
template <typename File>
std::string TakeFileName(std::string_view value, int line, File& file) {
  // TakeText lets an empty text through, hence the separate test below it. The name may already be
  // set when that test refuses, which is why the callers pass a local object and move it into the
  // list only on success.
  std::string wrong = TakeText(value, kMaxFileName, &file.name);
  if (!wrong.empty()) return wrong;
  if (file.name.empty()) return "no file name";
  file.line = line;
  return "";
}

std::string ApplyTemplate(ListSettings& list, std::string_view, std::string_view value, int line) {
  ListTemplateFile file;
  std::string wrong = TakeFileName(value, line, file);
  if (wrong.empty()) list.template_file = std::move(file);
  return wrong;
}

std::string ApplyOutput(ListSettings& list, std::string_view key, std::string_view value,
                        int line) {
  ListOutput output;
  std::string wrong = TakeFileName(value, line, output);
  // All output keys share this function, and the key itself is the index, the same text by which
  // ListPublications looks up a form's file. Giving a key again replaces the earlier name.
  if (wrong.empty()) list.outputs[std::string(key)] = std::move(output);
  return wrong;
}

std::string ApplyPageTemplate(ListSettings& list, std::string_view, std::string_view value,
                              int line) {
  ListTemplateFile file;
  std::string wrong = TakeFileName(value, line, file);
  if (wrong.empty()) list.page_template = std::move(file);
  return wrong;
}

std::vector<ListKey> MakeListKeys() {
  return {
      ListKey{"by",
              "points, period, posts, calls, uploads, upload-kb, downloads, credits, file-points",
              false, false, ApplyBy},
      ListKey{"top", "1 to 99 places", false, false, ApplyTop},
      ListKey{"title", "up to 60 characters of code page 437", false, false, ApplyTitle},
      ListKey{"empty", "up to 36 characters of code page 437", false, false, ApplyEmpty},
      ListKey{"exclude", "user names parted by commas, each up to 36 characters", true, false,
              ApplyExclude},
      ListKey{"template", "the name of a file of ANSI art with fields", false, false,
              ApplyTemplate},
      OutputKey("ans", "the name of the ANSI file to write"),
      OutputKey("asc", "the name of the plain-text file to write"),
      WebOutputKey("png", "the name of the picture (PNG) to write"),
      WebOutputKey("html", "the name of the web page to write"),
      ListKey{"html-template", "the name of an HTML file with fields, with html =", false, false,
              ApplyPageTemplate, true},
      WebOutputKey("json", "the name of the JSON document to write"),
  };
}

}  // namespace

std::string_view CountKeyword(ListCount count) {
  for (const CountName& name : kCountNames) {
    if (name.count == count) return name.keyword;
  }
  return "points";
}

std::string_view CountHead(ListCount count) {
  for (const CountName& name : kCountNames) {
    if (name.count == count) return name.head;
  }
  return "Points";
}

ListKey OutputKey(std::string_view key, std::string_view allowed) {
  return ListKey{key, allowed, false, true, ApplyOutput};
}

ListKey WebOutputKey(std::string_view key, std::string_view allowed) {
  ListKey entry = OutputKey(key, allowed);
  entry.in_bulletin = true;
  return entry;
}

// Built on the first call and never changed afterwards, so the pointers FindListKey returns stay
// valid while the program runs.
const std::vector<ListKey>& ListKeys() {
  static const std::vector<ListKey> keys = MakeListKeys();
  return keys;
}

const ListKey* FindListKey(std::string_view key) {
  for (const ListKey& entry : ListKeys()) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

// Both flags are needed: "ans" and "asc" are outputs but not for the bulletin, while
// "html-template" is allowed there but names no output.
bool IsWebOutputKey(const ListKey& key) { return key.output && key.in_bulletin; }

std::string ListKeyNames(bool (*keep)(const ListKey& key), std::string_view after) {
  std::string names;
  for (const ListKey& entry : ListKeys()) {
    if (!keep(entry)) continue;
    if (!names.empty()) names += ", ";
    names += entry.key;
    names += after;
  }
  return names;
}

std::string Utf8ValueToCp437(std::string_view value, std::string* wrong) {
  std::string text;
  for (size_t at = 0; at < value.size();) {
    char32_t code = 0;
    const size_t length = DecodeUtf8(value, at, &code);
    if (length == 0) {
      *wrong = "bytes that are no UTF-8 text";
      return "";
    }
    at += length;
    // Tested on the decoded character, so the refusal does not depend on what the code page makes
    // of it.
    if (code < 0x20 || code == 0x7F) {
      *wrong = "a control character";
      return "";
    }
    const uint8_t byte = UnicodeToCp437(code);
    // UnicodeToCp437 answers '?' for a character it cannot place, so a '?' counts as a failure
    // unless the text really held one.
    if (byte == '?' && code != '?') {
      std::string shown;
      AppendUtf8(shown, code);
      *wrong = "\"" + shown + "\", a character code page 437 lacks";
      return "";
    }
    text += static_cast<char>(byte);
  }
  wrong->clear();
  return text;
}

}  // namespace quorax
