#include "lists/page_template.h"

#include <optional>
#include <string>
#include <string_view>

#include "lists/html_text.h"

namespace quorax {
namespace {

enum class FieldKind { kAt, kName, kCount, kRank, kPlace, kTitle, kDate, kDays, kUsers };

struct Field {
  FieldKind kind = FieldKind::kAt;
  int place = 0;    // 1 to 99 for a field of a place
  size_t size = 0;  // its bytes in the template, both @ included
};

constexpr std::string_view kAllowed =
    "@NAME01@ to @NAME99@, @COUNTnn@, @RANKnn@, @PLACEnn@, @TITLE@, @DATE@, @DAYS@, @USERS@, "
    "@@ for one @";

bool IsFieldByte(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// The field that starts at text[at] (an @), or a fault's text.
std::optional<Field> ReadField(std::string_view text, size_t at, std::string& fault) {
  if (at + 1 < text.size() && text[at + 1] == '@') return Field{FieldKind::kAt, 0, 2};
  size_t end = at + 1;
  while (end < text.size() && IsFieldByte(text[end])) ++end;
  if (end == text.size() || text[end] != '@' || end == at + 1) {
    fault = "an @ that starts no field";
    return std::nullopt;
  }
  std::string_view word = text.substr(at + 1, end - at - 1);
  const std::string shown = "@" + std::string(word) + "@";
  while (word.ends_with('_')) word.remove_suffix(1);
  const size_t size = end - at + 1;
  static constexpr std::pair<std::string_view, FieldKind> kWhole[] = {{"TITLE", FieldKind::kTitle},
                                                                      {"DATE", FieldKind::kDate},
                                                                      {"DAYS", FieldKind::kDays},
                                                                      {"USERS", FieldKind::kUsers}};
  for (const auto& [name, kind] : kWhole) {
    if (word == name) return Field{kind, 0, size};
  }
  static constexpr std::pair<std::string_view, FieldKind> kOfPlace[] = {
      {"NAME", FieldKind::kName},
      {"COUNT", FieldKind::kCount},
      {"RANK", FieldKind::kRank},
      {"PLACE", FieldKind::kPlace}};
  for (const auto& [name, kind] : kOfPlace) {
    if (word.size() == name.size() + 2 && word.starts_with(name)) {
      const char tens = word[name.size()];
      const char ones = word[name.size() + 1];
      if (tens >= '0' && tens <= '9' && ones >= '0' && ones <= '9') {
        const int place = (tens - '0') * 10 + (ones - '0');
        if (place >= 1) return Field{kind, place, size};
      }
    }
  }
  fault = "unknown field " + shown;
  return std::nullopt;
}

}  // namespace

std::optional<TemplateFault> CheckPageTemplate(std::string_view text) {
  int line = 1;
  size_t line_start = 0;
  for (size_t at = 0; at < text.size();) {
    if (text[at] == '\n') {
      ++line;
      line_start = ++at;
      continue;
    }
    if (text[at] != '@') {
      ++at;
      continue;
    }
    std::string fault;
    const std::optional<Field> field = ReadField(text, at, fault);
    if (!field) {
      return TemplateFault{line, static_cast<int>(at - line_start) + 1,
                           fault + " (the fields: " + std::string(kAllowed) + ")"};
    }
    at += field->size;
  }
  return std::nullopt;
}

DatedOutput FillPageTemplate(std::string_view text, const ShownList& list) {
  DatedOutput page;
  size_t copied = 0;
  for (size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', copied)) {
    page.Add(text.substr(copied, at - copied));
    std::string fault;
    const std::optional<Field> field = ReadField(text, at, fault);
    if (!field) {  // checked before: kept as it stands
      page.Add("@");
      copied = at + 1;
      continue;
    }
    copied = at + field->size;
    const ShownPlace* place = nullptr;
    if (field->place >= 1 && static_cast<size_t>(field->place) <= list.places.size()) {
      place = &list.places[static_cast<size_t>(field->place) - 1];
    }
    switch (field->kind) {
      case FieldKind::kAt:
        page.Add("@");
        break;
      case FieldKind::kTitle:
        page.Add(HtmlText(list.title));
        break;
      case FieldKind::kDate:
        page.AddDate(HtmlText(list.date));
        break;
      case FieldKind::kDays:
        page.Add(std::to_string(list.days));
        break;
      case FieldKind::kUsers:
        page.Add(std::to_string(list.users));
        break;
      case FieldKind::kName:
        if (place != nullptr) page.Add(HtmlText(place->name));
        break;
      case FieldKind::kCount:
        if (place != nullptr && place->filled) page.Add(std::to_string(place->count));
        break;
      case FieldKind::kRank:
        if (place != nullptr && place->filled) page.Add(HtmlText(place->rank_name));
        break;
      case FieldKind::kPlace:
        if (place != nullptr) page.Add(std::to_string(place->place));
        break;
    }
  }
  page.Add(text.substr(copied));
  return page;
}

}  // namespace quorax
