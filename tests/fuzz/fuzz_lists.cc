// Fuzz target: QUORAX.INI and a list's template. The input is the text of QUORAX.INI, a NUL byte,
// then the bytes of a template, whose last line gives the names of the places. Whatever the
// input, the parse ends with lists or a refusal, and the files of a list made from any names hold
// no Renegade code that the names brought: every code left in them is one of the art's own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "lists/list_design.h"
#include "lists/list_settings.h"
#include "lists/list_template.h"
#include "lists/lists_file.h"
#include "lists/shown_text.h"

namespace quorax {
namespace {

size_t CountCodes(std::string_view text) {
  size_t codes = 0;
  for (size_t i = 0; i < text.size(); ++i) codes += RenegadeCodeLength(text, i) > 0 ? 1 : 0;
  return codes;
}

void CheckLists(std::string_view ini) {
  try {
    const ListsSettings settings = ParseListsFile(ini);
    FUZZ_CHECK(settings.lists.size() <= static_cast<size_t>(kMaxLists));
    for (const ListSettings& list : settings.lists) {
      FUZZ_CHECK(list.top >= 1 && list.top <= kMaxTop);
      FUZZ_CHECK(list.title.size() <= kMaxTitle);
      FUZZ_CHECK(!list.outputs.empty());
    }
  } catch (const ListSettingsError& error) {
    FUZZ_CHECK(std::string_view(error.what()).starts_with("QUORAX.INI:"));
  }
}

// A list of three places with the names of `names`, parted by '\n'.
ShownList ListOf(std::string_view names) {
  ShownList list;
  list.title = "Title";
  list.date = "1/1/27";
  list.subtitle = "Userbase Rankings as of 1/1/27";
  list.count_head = "Posts";
  for (int place = 1; place <= 3; ++place) {
    const size_t end = names.find('\n');
    ShownPlace entry;
    entry.place = place;
    entry.filled = true;
    entry.name = std::string(names.substr(0, end));
    entry.rank_name = entry.name;
    entry.count = place * 1000;
    list.places.push_back(entry);
    names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
  }
  return list;
}

void CheckTemplate(std::string_view bytes) {
  const size_t last_line = bytes.rfind('\n');
  const std::string_view names =
      last_line == std::string_view::npos ? bytes : bytes.substr(last_line + 1);
  const ShownList list = ListOf(names);
  // The built-in design holds no code at all.
  FUZZ_CHECK(CountCodes(BuildAnsiDesign(list, ListColors{"\x1b[0;32m", "\x1b[1;35m", "\x1b[1;37m",
                                                         "\x1b[1;33m", "\x1b[1;36m"})
                            .bytes) == 0);
  FUZZ_CHECK(CountCodes(BuildPlainDesign(list).bytes) == 0);
  try {
    const ListTemplate art = ParseListTemplate("T.TPL", bytes.substr(0, last_line + 1));
    // The same list with empty names: its codes are the art's own, and the names add none.
    ShownList blank = list;
    for (ShownPlace& place : blank.places) place.name = place.rank_name = "";
    FUZZ_CHECK(CountCodes(FillAnsiTemplate(art, list).bytes) <=
               CountCodes(FillAnsiTemplate(art, blank).bytes));
    FUZZ_CHECK(CountCodes(FillPlainTemplate(art, list).bytes) <=
               CountCodes(FillPlainTemplate(art, blank).bytes));
  } catch (const ListSettingsError& error) {
    FUZZ_CHECK(std::string_view(error.what()).starts_with("T.TPL:"));
  }
}

}  // namespace
}  // namespace quorax

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  quorax::CheckLists(input.substr(0, split));
  if (split != std::string_view::npos) quorax::CheckTemplate(input.substr(split + 1));
  return 0;
}
