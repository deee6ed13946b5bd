/*
 * Makes the files of each list and publishes them one by one. ListPublications goes through the
 * table of forms, takes the template's version where the list has a template and the built-in
 * design otherwise, and then adds the web outputs. PublishLists hands each file to PublishFile and
 * keeps the counts it shows at the end.
 */
#include "lists/list_outputs.h"

#include <optional>
#include <utility>

#include "lists/web_outputs.h"

namespace quorax {

namespace {

ListFile MakeAnsi(const ListSettings& settings, const ShownList& list, const ListColors& colors) {
  if (settings.template_file) return FillAnsiTemplate(settings.template_file->art, list);
  return BuildAnsiDesign(list, colors);
}

ListFile MakePlain(const ListSettings& settings, const ShownList& list, const ListColors&) {
  if (settings.template_file) return FillPlainTemplate(settings.template_file->art, list);
  return BuildPlainDesign(list);
}

}  // namespace

const std::vector<ListForm>& ListForms() {
  static const std::vector<ListForm> forms = {{"ans", MakeAnsi}, {"asc", MakePlain}};
  return forms;
}

std::vector<Publication> ListPublications(const ListSettings& settings, const ShownList& list,
                                          const ListColors& colors) {
  std::vector<Publication> files;
  const bool draws_picture = DrawsPicture(settings);
  std::optional<ListFile> ansi;  // the ANSI form as its own file holds it, for the picture
  for (const ListForm& form : ListForms()) {
    const auto output = settings.outputs.find(std::string(form.key));
    if (output == settings.outputs.end()) continue;
    ListFile made = form.make(settings, list, colors);
    // This has to be a copy, since the bytes and date spans of `made` are moved into the
    // publication next.
    if (form.make == MakeAnsi && draws_picture) ansi = made;
    files.push_back(
        Publication{output->second.name, std::move(made.bytes), std::move(made.date_spans), {}});
  }
  if (HasWebOutputs(settings)) {
    const auto make_ansi = [&] {
      // Reuses the form made for the "ans" file, or makes it now if the list has no such file. The
      // kept form is moved out, so this may be called only once.
      return ansi ? std::move(*ansi) : MakeAnsi(settings, list, colors);
    };
    for (Publication& file : WebPublications(settings, list, make_ansi)) {
      files.push_back(std::move(file));
    }
  }
  return files;
}

void PublishLists(Context& ctx, const ListsSettings& lists, const std::vector<ShownList>& shown,
                  const ListColors& colors, const std::vector<Publication>& bulletin_files) {
  int created = 0;
  int unchanged = 0;
  const auto publish = [&](const Publication& file) {
    const Published published = PublishFile(ctx, file);
    if (published == Published::kCreated) ++created;
    if (published == Published::kUnchanged) ++unchanged;
  };
  for (const Publication& file : bulletin_files) publish(file);
  // Settings and shown lists belong together by index alone, so both must keep the same order; the
  // loop stops at the shorter one.
  for (size_t i = 0; i < lists.lists.size() && i < shown.size(); ++i) {
    for (const Publication& file : ListPublications(lists.lists[i], shown[i], colors)) {
      publish(file);
    }
  }
  ShowPublishedCounts(ctx, created, unchanged);
}

}  // namespace quorax
