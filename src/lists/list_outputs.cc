#include "lists/list_outputs.h"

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
  for (const ListForm& form : ListForms()) {
    const auto output = settings.outputs.find(std::string(form.key));
    if (output == settings.outputs.end()) continue;
    ListFile made = form.make(settings, list, colors);
    files.push_back(
        Publication{output->second.name, std::move(made.bytes), std::move(made.date_spans), {}});
  }
  if (HasWebOutputs(settings)) {
    for (Publication& file : WebPublications(settings, list, MakeAnsi(settings, list, colors))) {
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
  for (size_t i = 0; i < lists.lists.size() && i < shown.size(); ++i) {
    for (const Publication& file : ListPublications(lists.lists[i], shown[i], colors)) {
      publish(file);
    }
  }
  if (!ctx.state.dry_run) ShowPublishedCounts(ctx, created, unchanged);
}

}  // namespace quorax
