/*
 * Turns a list's settings and its ShownList into the publications of its picture, web page and
 * JSON document, each with its own test for unchanged content. DrawsPicture decides both whether
 * the picture library is needed and whether the ANSI form is made. That form is made and drawn
 * once, and the result serves the picture file and the built-in page alike.
 */
#include "lists/web_outputs.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "lists/ansilove_library.h"
#include "lists/dated_output.h"
#include "lists/list_json.h"
#include "lists/list_keys.h"
#include "lists/list_page.h"
#include "lists/list_picture.h"
#include "lists/page_template.h"

namespace quorax {
namespace {

// The pointer leads into `settings` and holds only as long as its outputs are left unchanged; null
// means the list has no such output.
const ListOutput* OutputOf(const ListSettings& settings, const std::string& key) {
  const auto found = settings.outputs.find(key);
  return found == settings.outputs.end() ? nullptr : &found->second;
}

Publication PublicationOf(const ListOutput& output, DatedOutput made) {
  Publication file;
  file.name = output.name;
  // The bytes are taken before `made` is moved into the closure below, which then owns it and can
  // compare after this function has returned.
  file.bytes = made.bytes();
  file.holds_same = [made = std::move(made)](const std::string& old) {
    return made.SameListAs(old);
  };
  return file;
}

bool AnyDrawsPicture(const ListsSettings& lists) {
  bool draws = lists.bulletin && DrawsPicture(*lists.bulletin);
  for (const ListSettings& list : lists.lists) draws = draws || DrawsPicture(list);
  return draws;
}

}  // namespace

// The files come in the order of the table below, whatever the order of the settings' outputs.
std::vector<ShownFile> OutputFilesOf(const ListSettings& settings) {
  const std::string design = settings.template_file
                                 ? "the template " + settings.template_file->name + " filled"
                                 : std::string("the built-in design");
  struct Holds {
    const char* key;
    std::string holds;
  };
  const Holds forms[] = {
      {"ans", "the list in ANSI, " + design},
      {"asc", "the list in plain text, " + design},
      {"png", (settings.bulletin ? std::string("the picture of the bulletin's .ANS")
                                 : "the picture of the list's ANSI form (" + design + ")") +
                  ", 80 columns, VGA font"},
      {"html", settings.page_template
                   ? "the page " + settings.page_template->name + " with its fields filled"
                   : std::string("a web page of the list: its picture and the places as a table")},
      {"json", "the list's places as a JSON document"},
  };
  std::vector<ShownFile> files;
  for (const Holds& form : forms) {
    const ListOutput* output = OutputOf(settings, form.key);
    if (output != nullptr) files.push_back({form.key, output->name, form.holds});
  }
  return files;
}

void PrepareWebOutputs(const ListsSettings& lists) {
  // A run in which no list draws a picture does not ask for the library at all, here or in
  // CheckPictureLibrary.
  if (AnyDrawsPicture(lists)) StartLoadingAnsiloveLibrary();
}

void CheckPictureLibrary(const ListsSettings& lists) {
  if (AnyDrawsPicture(lists)) LoadAnsiloveLibrary();
}

bool HasWebOutputs(const ListSettings& settings) {
  const std::vector<ListKey>& keys = ListKeys();
  return std::any_of(keys.begin(), keys.end(), [&](const ListKey& key) {
    return IsWebOutputKey(key) && settings.outputs.contains(std::string(key.key));
  });
}

bool DrawsPicture(const ListSettings& settings) {
  // A page made from the sysop's template holds no drawn picture, so an html output needs one only
  // for the built-in page.
  return OutputOf(settings, "png") || (OutputOf(settings, "html") && !settings.page_template);
}

// Gives the path by which the page refers to its picture, with forward slashes: from
// /web/lists/top.html to /web/img/top.png it is "../img/top.png".
std::string PictureFileFromPage(const std::string& page, const std::string& picture) {
  namespace fs = std::filesystem;
  std::error_code error;
  // Both paths are made absolute and normal first, because the relative path is worked out from
  // their text alone, and a relative and an absolute path have no common start.
  const fs::path page_path = fs::absolute(fs::path(page), error).lexically_normal();
  const fs::path picture_path = fs::absolute(fs::path(picture), error).lexically_normal();
  // Falls back to the bare file name, which fits a picture that stands beside the page.
  if (error) return fs::path(picture).filename().generic_string();
  return picture_path.lexically_relative(page_path.parent_path()).generic_string();
}

std::vector<Publication> WebPublications(const ListSettings& settings, const ShownList& list,
                                         const std::function<ListFile()>& make_ansi) {
  std::vector<Publication> files;
  const ListOutput* png = OutputOf(settings, "png");
  const ListOutput* html = OutputOf(settings, "html");
  const ListOutput* json = OutputOf(settings, "json");
  std::string picture;
  std::string key;
  // make_ansi is called only when a picture is needed. The picture and its key come from the same
  // bytes and date spans, so the key describes exactly what was drawn.
  if (DrawsPicture(settings)) {
    const ListFile ansi = make_ansi();
    picture = DrawListPicture(ansi.bytes, ansi.date_spans);
    key = PictureKey(ansi.bytes, ansi.date_spans);
  }
  if (png != nullptr) {
    Publication file;
    file.name = png->name;
    // This has to be a copy made before the html branch, which moves `picture` away; with the two
    // steps swapped, the file would get what the move left behind.
    file.bytes = picture;
    // The key is captured by value because the closure is called after this function's variables
    // are gone.
    file.holds_same = [key](const std::string& old) { return PictureShowsTheSame(old, key); };
    files.push_back(std::move(file));
  }
  if (html != nullptr) {
    if (settings.page_template) {
      files.push_back(PublicationOf(*html, FillPageTemplate(settings.page_template->art, list)));
    } else {
      PagePicture shown{std::move(picture), key, ""};
      // Without a png output there is no file to refer to, and the name stays empty. The host
      // paths are compared here, not the names as the settings give them, since those may be DOS
      // names.
      if (png != nullptr) shown.file = PictureFileFromPage(html->host, png->host);
      files.push_back(PublicationOf(*html, BuildListPage(list, shown)));
    }
  }
  if (json != nullptr) files.push_back(PublicationOf(*json, BuildListJson(list)));
  return files;
}

}  // namespace quorax
