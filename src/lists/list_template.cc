/*
 * Splits a template once into texts and fields in strict alternation, then fills it from a
 * ShownList in ANSI or plain form. The parser leaves one text more than there are fields, so both
 * fill functions write text i, then field i, and finish with the last text. FieldText makes the
 * value for both forms at the field's exact width, and ShowsBoardText picks the values that need
 * their codes disarmed. The ANSI form appends bytes and follows the art's colours as it goes; the
 * plain form draws on a PlainScreen and has its bytes only once that is rendered.
 */
#include "lists/list_template.h"

#include <array>
#include <cstdint>

#include "lists/ansi_color_state.h"
#include "lists/list_settings.h"
#include "lists/plain_screen.h"
#include "lists/shown_text.h"
#include "platform/cp437.h"

namespace quorax {

namespace {

constexpr char kEndOfFile = '\x1a';
constexpr char kEscape = '\x1b';

struct FieldName {
  std::string_view word;
  FieldKind kind;
  bool of_place;  // takes a place number, 01 to 99
};
// No word here begins another one, so ReadField can settle on the first that matches. A new word
// must keep to that or stand before the shorter one.
constexpr std::array<FieldName, 8> kFieldNames = {{
    {"NAME", FieldKind::kName, true},
    {"COUNT", FieldKind::kCount, true},
    {"RANK", FieldKind::kRank, true},
    {"PLACE", FieldKind::kPlace, true},
    {"TITLE", FieldKind::kTitle, false},
    {"DATE", FieldKind::kDate, false},
    {"DAYS", FieldKind::kDays, false},
    {"USERS", FieldKind::kUsers, false},
}};

constexpr char kAllowedFields[] =
    "@NAME01@ to @NAME99@, @COUNTnn@, @RANKnn@, @PLACEnn@, @TITLE@, @DATE@, @DAYS@, @USERS@, "
    "widened by underscores before the closing @; @@ for an @";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The field `inner` (the text between the two @) names, or false.
bool ReadField(std::string_view inner, TemplateField* field) {
  while (!inner.empty() && inner.back() == '_') inner.remove_suffix(1);
  // With the underscores gone, "NAME01____" is "NAME01", which leaves "01" after its word and
  // gives place 1. Words match in capitals only, and `field` is untouched when the answer is
  // false.
  for (const FieldName& name : kFieldNames) {
    if (!inner.starts_with(name.word)) continue;
    const std::string_view rest = inner.substr(name.word.size());
    if (!name.of_place) {
      if (!rest.empty()) return false;
      field->kind = name.kind;
      field->place = 0;
      return true;
    }
    // Exactly two digits: NAME1 and NAME001 are refused here, NAME00 by the check on `place`
    // below.
    if (rest.size() != 2 || !IsDigit(rest[0]) || !IsDigit(rest[1])) return false;
    const int place = (rest[0] - '0') * 10 + (rest[1] - '0');
    if (place < 1) return false;
    field->kind = name.kind;
    field->place = place;
    return true;
  }
  return false;
}

// The end of the escape sequence that begins at `at` (one past its last byte).
size_t EscapeEnd(std::string_view bytes, size_t at) {
  // After ESC [ the sequence runs to its first byte from 0x40 to 0x7E, so ESC [1;31m is 7 bytes;
  // any other sequence is taken as ESC and one byte. One cut short by the end of the text ends
  // there.
  size_t end = at + 1;
  if (end < bytes.size() && bytes[end] == '[') {
    ++end;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
  }
  return end < bytes.size() ? end + 1 : bytes.size();
}

// At width 7, 42 becomes five blanks and "42"; at width 3, 1234 becomes "***", since cut digits
// would read as another number.
std::string Number(int64_t value, size_t width) {
  std::string text = std::to_string(value);
  if (text.size() > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + text;
}

// The resize both pads a short text and cuts a long one.
std::string LeftAligned(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

const ShownPlace* PlaceOf(const ShownList& list, int place) {
  // Place 0, which the fields without a place carry, gives nullptr too, so FieldText can ask for
  // any field.
  if (place < 1 || static_cast<size_t>(place) > list.places.size()) return nullptr;
  return &list.places[static_cast<size_t>(place - 1)];
}

ListTemplate ParseListTemplate(std::string_view name, std::string_view bytes) {
  ListTemplate art;
  // The tail is split off before the scan, so an @ inside it is never taken for a field.
  const size_t end_of_file = bytes.find(kEndOfFile);
  if (end_of_file != std::string_view::npos) {
    art.tail = std::string(bytes.substr(end_of_file));
    bytes = bytes.substr(0, end_of_file);
  }
  std::string text;
  int line = 1;
  size_t line_start = 0;
  for (size_t i = 0; i < bytes.size();) {
    const char c = bytes[i];
    // Sequences are copied whole because @ (0x40) can be the last byte of one, as in ESC [5@, and
    // must not begin a field there.
    if (c == kEscape) {
      const size_t end = EscapeEnd(bytes, i);
      text.append(bytes.substr(i, end - i));
      i = end;
      continue;
    }
    if (c == '\n') {
      ++line;
      line_start = i + 1;
    }
    if (c != '@') {
      text += c;
      ++i;
      continue;
    }
    // Counted in bytes from the line's start, escape sequences included, so it can be larger than
    // the column on the screen.
    const int column = static_cast<int>(i - line_start) + 1;
    const size_t close = bytes.find_first_of("@\n\r\x1b", i + 1);
    if (close == i + 1) {  // @@
      text += '@';
      i += 2;
      continue;
    }
    const std::string where =
        std::string(name) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
    if (close == std::string_view::npos || bytes[close] != '@') {
      throw ListSettingsError(where + "an @ that begins no field (" + kAllowedFields + ")");
    }
    TemplateField field;
    const std::string_view inner = bytes.substr(i + 1, close - i - 1);
    if (!ReadField(inner, &field)) {
      throw ListSettingsError(where + "unknown field \"@" + std::string(inner) + "@\" (" +
                              kAllowedFields + ")");
    }
    // Counts from the opening @ to the closing one: @NAME01@ is 8 wide, @NAME01______@ is 14.
    field.width = close + 1 - i;
    field.line = line;
    field.column = column;
    if (field.place > art.highest_place) art.highest_place = field.place;
    // Pushed even when empty, as between two adjoining fields, so that texts[i] is always the art
    // before fields[i]. The clear() gives the moved-from string a known state.
    art.texts.push_back(std::move(text));
    text.clear();
    art.fields.push_back(field);
    i = close + 1;
  }
  art.texts.push_back(std::move(text));
  return art;
}

bool ShowsBoardText(const TemplateField& field, const ShownList& list) {
  // A rank counts as board text even for an unfilled place, where it is just blanks. A name counts
  // only when its place is filled.
  if (field.kind == FieldKind::kRank) return true;
  if (field.kind != FieldKind::kName) return false;
  const ShownPlace* place = PlaceOf(list, field.place);
  return place && place->filled;
}

std::string FieldText(const TemplateField& field, const ShownList& list, bool plain) {
  const ShownPlace* place = PlaceOf(list, field.place);
  const size_t width = field.width;
  const bool board_text = ShowsBoardText(field, list);
  auto text = [&](std::string_view value) {
    // Converted before it is padded or cut, so the width holds for the converted text.
    return LeftAligned(plain && board_text ? Cp437TextToAscii(value) : std::string(value), width);
  };
  switch (field.kind) {
    case FieldKind::kName:
      // An unfilled place still shows its name text, while its rank and count turn to blanks.
      return text(place ? place->name : "");
    case FieldKind::kRank:
      return text(place && place->filled ? place->rank_name : "");
    case FieldKind::kCount:
      return place && place->filled ? Number(place->count, width) : std::string(width, ' ');
    case FieldKind::kPlace:
      // Comes from the field itself, so it is printed even for a place the list does not have.
      return Number(field.place, width);
    case FieldKind::kTitle:
      return text(list.title);
    case FieldKind::kDate:
      return text(list.date);
    case FieldKind::kDays:
      return Number(list.days, width);
    case FieldKind::kUsers:
      return Number(list.users, width);
  }
  return std::string(width, ' ');
}

ListFile FillAnsiTemplate(const ListTemplate& art, const ShownList& list) {
  ListFile file;
  AnsiColorState colors;
  for (size_t i = 0; i < art.fields.size(); ++i) {
    file.bytes += art.texts[i];
    // Only the art is followed, never the values, so `sgr` is the colour the art has set where the
    // field begins.
    colors.Follow(art.texts[i]);
    const TemplateField& field = art.fields[i];
    std::string value = FieldText(field, list, false);
    const std::string sgr = colors.Sgr();
    // The art before may end in a code's beginning that the field's text would complete.
    if (CompletesCode(file.bytes, value)) file.bytes += sgr;
    // The text meets the art after it where it fills its field to the last column.
    if (ShowsBoardText(field, list)) value = AnsiShownText(value, sgr, TextEnd::kOpen);
    // Noted after any added `sgr` and before the value goes in: with 120 bytes written, @DATE____@
    // gives the span (120, 10).
    if (field.kind == FieldKind::kDate)
      file.date_spans.emplace_back(file.bytes.size(), value.size());
    file.bytes += value;
  }
  file.bytes += art.texts.back();
  file.bytes += art.tail;
  return file;
}

ListFile FillPlainTemplate(const ListTemplate& art, const ShownList& list) {
  PlainScreen screen;
  for (size_t i = 0; i < art.fields.size(); ++i) {
    screen.Write(art.texts[i]);
    const TemplateField& field = art.fields[i];
    std::string value = FieldText(field, list, true);
    // The art before may end in a code's beginning that the field's text would complete: the
    // field then starts with a blank, its text in the columns after it.
    if (CompletesCode(screen.BeforeCursor(), value)) {
      // The blank and the narrower text together keep the width: 8 columns become 1 and 7. The
      // shortest field, @DATE@ or @DAYS@, has 6, so the subtraction cannot wrap.
      TemplateField narrower = field;
      narrower.width = field.width - 1;
      value = " " + FieldText(narrower, list, true);
    }
    const bool board_text = ShowsBoardText(field, list);
    if (board_text) value = PlainShownCell(value, field.width, TextEnd::kOpen);
    screen.Put(value, field.kind == FieldKind::kDate, board_text);
  }
  screen.Write(art.texts.back());
  // The date was only flagged when put on the screen; its offsets in the finished text come from
  // the rendering. The template's tail has no part in this form.
  PlainScreen::Rendered rendered = screen.Render();
  return ListFile{std::move(rendered.text), std::move(rendered.marked)};
}

}  // namespace quorax
