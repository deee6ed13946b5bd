// A list's template: ANSI art as the sysop draws it (code page 437, any height) with fields that
// the run fills, each in exactly the columns its own text takes, so that the art keeps its shape.
#ifndef QUORAX_LISTS_LIST_TEMPLATE_H_
#define QUORAX_LISTS_LIST_TEMPLATE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lists/shown_list.h"

namespace quorax {

enum class FieldKind { kName, kCount, kRank, kPlace, kTitle, kDate, kDays, kUsers };

// A field: @NAME01@ .. @NAME99@, @COUNTnn@, @RANKnn@, @PLACEnn@, @TITLE@, @DATE@, @DAYS@,
// @USERS@, widened by underscores before its closing @ (@NAME01______@).
struct TemplateField {
  FieldKind kind = FieldKind::kName;
  int place = 0;     // 1 to 99 for the fields of a place, else 0
  size_t width = 0;  // the columns of the field's own text, its two @ included
  int line = 0;      // where it stands in the template, from 1
  int column = 0;
};

// The template's text and fields in order: text, field, text, ..., text.
struct ListTemplate {
  std::vector<std::string> texts;  // fields.size() + 1 texts
  std::vector<TemplateField> fields;
  std::string tail;       // from the DOS end-of-file byte 0x1A on (a SAUCE record), kept as is
  int highest_place = 0;  // the highest place a field names, 0 when none does
};

// The template of the file `name` (as refusals name it) from its bytes. An @ that begins no
// known field stops with ListSettingsError "NAME:LINE:COLUMN: what is wrong (what is allowed)";
// @@ stands for one @.
ListTemplate ParseListTemplate(std::string_view name, std::string_view bytes);

// The place `place` (from 1) of the list, or nullptr when the list has no such place.
const ShownPlace* PlaceOf(const ShownList& list, int place);

// The bytes of a list's file, and where in them the date stands: a file whose bytes differ from
// these only there holds the same list.
struct ListFile {
  std::string bytes;
  std::vector<std::pair<size_t, size_t>> date_spans;  // offset and length
};

// The ANSI form: the template with its fields filled. Texts of the board's files are shown as
// stored, never obeyed, in the colour the template gives their field.
ListFile FillAnsiTemplate(const ListTemplate& art, const ShownList& list);

// The plain form: the template as an 80-column screen shows it, without its colours (a cursor
// move becomes the blanks it moves over, each screen row a line), with its fields filled the same
// way in 7-bit text.
ListFile FillPlainTemplate(const ListTemplate& art, const ShownList& list);

// The text of a field, exactly `width` columns: texts left-aligned and cut, numbers right-aligned,
// a number that does not fit as '*'s. `plain` turns the texts of the board's files into 7 bits.
// Renegade's codes are not dealt with here.
std::string FieldText(const TemplateField& field, const ShownList& list, bool plain);

// Whether the field shows a text of the board's files (a user's name or rank name), to be shown
// and never obeyed; the sysop's own texts (the title, the empty text) keep their codes.
bool ShowsBoardText(const TemplateField& field, const ShownList& list);

}  // namespace quorax

#endif  // QUORAX_LISTS_LIST_TEMPLATE_H_
