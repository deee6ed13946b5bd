// The output files of the lists: for each output key of a list its form (a table entry per form),
// made from the list as shown (ShownList) and published after the run's commit.
#ifndef QUORAX_LISTS_LIST_OUTPUTS_H_
#define QUORAX_LISTS_LIST_OUTPUTS_H_

#include <string_view>
#include <vector>

#include "data/state.h"
#include "lists/list_design.h"
#include "lists/list_settings.h"
#include "lists/list_template.h"
#include "lists/publish.h"
#include "lists/shown_list.h"

namespace quorax {

// One output form: the key that names its file and how its bytes are made.
struct ListForm {
  std::string_view key;
  ListFile (*make)(const ListSettings& settings, const ShownList& list, const ListColors& colors);
};

// Every form, "ans" and "asc" among them.
const std::vector<ListForm>& ListForms();

// The files of one list, one per output it names, in the order of the forms.
std::vector<Publication> ListPublications(const ListSettings& settings, const ShownList& list,
                                          const ListColors& colors);

// Publishes every output of every list (`shown` in the order of `lists`), after the web outputs
// of the bulletin's own list (`bulletin_files`, of [bulletin]), and shows the counts.
void PublishLists(Context& ctx, const ListsSettings& lists, const std::vector<ShownList>& shown,
                  const ListColors& colors, const std::vector<Publication>& bulletin_files = {});

}  // namespace quorax

#endif  // QUORAX_LISTS_LIST_OUTPUTS_H_
