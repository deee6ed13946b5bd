// The keys of a [list NAME] section of QUORAX.INI: one table entry per key, with what it allows
// and how its value goes into the list. An output form is one more entry made by OutputKey.
#ifndef QUORAX_LISTS_LIST_KEYS_H_
#define QUORAX_LISTS_LIST_KEYS_H_

#include <string>
#include <string_view>
#include <vector>

#include "lists/list_settings.h"

namespace quorax {

struct ListKey {
  std::string_view key;
  // What the value may be, as a refusal says it in its parentheses.
  std::string_view allowed;
  bool repeatable = false;  // may be given more than once, each adding to the last
  bool output = false;      // names an output file: a list needs one at least
  // Takes the value (UTF-8, as written, blanks around it removed) into the list; returns what is
  // wrong with it, or "" when nothing is.
  std::string (*apply)(ListSettings& list, std::string_view key, std::string_view value,
                       int line) = nullptr;
  bool in_bulletin = false;  // allowed in [bulletin] too (the web outputs)
};

// A key whose value names an output file of the list, kept in ListSettings::outputs[key].
ListKey OutputKey(std::string_view key, std::string_view allowed);

// A key of a web output (png, html, json), allowed in [bulletin] too.
ListKey WebOutputKey(std::string_view key, std::string_view allowed);

// Every key of a [list NAME] section, in the order the refusals name them.
const std::vector<ListKey>& ListKeys();

// The key of that name, or nullptr.
const ListKey* FindListKey(std::string_view key);

// Whether the key names a web output (png =, html =, json =): an output that [bulletin] allows.
bool IsWebOutputKey(const ListKey& key);

// The names of the keys that `keep` takes, in the table's order, parted by ", ", each followed by
// `after`: ListKeyNames(IsWebOutputKey, " =") is "png =, html =, json =".
std::string ListKeyNames(bool (*keep)(const ListKey& key), std::string_view after = "");

// The value, UTF-8 as QUORAX.INI holds it, as code page 437 text; "" in `wrong` when every
// character has a place in the code page, else what is wrong. Control characters are refused.
std::string Utf8ValueToCp437(std::string_view value, std::string* wrong);

}  // namespace quorax

#endif  // QUORAX_LISTS_LIST_KEYS_H_
