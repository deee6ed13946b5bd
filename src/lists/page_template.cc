/*
 * Writes a template's literal texts and its fields by turns into one DatedOutput, with each
 * field's value looked up in the ShownList by its kind.
 */
#include "lists/page_template.h"

#include <string>

#include "lists/html_text.h"

namespace quorax {
namespace {

// An empty place still writes its name, which is the list's empty text, and its number, but no
// count or rank. A null place writes nothing.
void AddField(DatedOutput& page, const TemplateField& field, const ShownList& list) {
  const ShownPlace* place = PlaceOf(list, field.place);
  switch (field.kind) {
    case FieldKind::kTitle:
      page.Add(HtmlText(list.title));
      return;
    case FieldKind::kDate:
      page.AddDate(HtmlText(list.date));
      return;
    case FieldKind::kDays:
      page.Add(std::to_string(list.days));
      return;
    case FieldKind::kUsers:
      page.Add(std::to_string(list.users));
      return;
    case FieldKind::kName:
      if (place != nullptr) page.Add(HtmlText(place->name));
      return;
    case FieldKind::kCount:
      if (place != nullptr && place->filled) page.Add(std::to_string(place->count));
      return;
    case FieldKind::kRank:
      if (place != nullptr && place->filled) page.Add(HtmlText(place->rank_name));
      return;
    case FieldKind::kPlace:
      if (place != nullptr) page.Add(std::to_string(place->place));
      return;
  }
}

}  // namespace

// `texts` must hold one entry more than `fields`: two fields give texts[0], field 0, texts[1],
// field 1, texts[2], then the tail.
DatedOutput FillPageTemplate(const ListTemplate& page_template, const ShownList& list) {
  DatedOutput page;
  for (size_t i = 0; i < page_template.fields.size(); ++i) {
    page.Add(page_template.texts[i]);
    AddField(page, page_template.fields[i], list);
  }
  page.Add(page_template.texts.back());
  page.Add(page_template.tail);
  return page;
}

}  // namespace quorax
