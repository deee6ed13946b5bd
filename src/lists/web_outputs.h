// The web outputs of a list, beside its .ANS and .ASC: the picture of its ANSI form (png =), a
// web page (html =, the built-in page or the sysop's html-template =) and a JSON document
// (json =), each published as the list's other files are.
#ifndef QUORAX_LISTS_WEB_OUTPUTS_H_
#define QUORAX_LISTS_WEB_OUTPUTS_H_

#include <functional>
#include <string>
#include <vector>

#include "lists/list_settings.h"
#include "lists/list_template.h"
#include "lists/publish.h"
#include "lists/shown_list.h"

namespace quorax {

// The files of every output of the section, in the order of the keys of QUORAX.INI, with what
// each holds, for the report.
std::vector<ShownFile> OutputFilesOf(const ListSettings& settings);

// Starts loading the library that draws the pictures when a section of `lists` draws one, as
// soon as the lists are read, so that the load overlaps the run's other work.
void PrepareWebOutputs(const ListsSettings& lists);

// Waits for that load when a section of `lists` draws a picture, before the run writes anything:
// a library that cannot be loaded stops the run here with runtime error 2, naming its package,
// with nothing written, in a dry run as in a real one.
void CheckPictureLibrary(const ListsSettings& lists);

// Whether the section names a web output.
bool HasWebOutputs(const ListSettings& settings);

// Whether the section's web outputs draw the list's picture: a png, or a built-in page with none
// beside it.
bool DrawsPicture(const ListSettings& settings);

// The picture's file as the page names it: the host path `picture` relative to the folder of the
// host path `page` ("top.png", "img/top.png", "../img/top.png"), '/' between folders.
std::string PictureFileFromPage(const std::string& page, const std::string& picture);

// The files of the web outputs that `settings` names, in the order png, html, json, made from
// `list` and its ANSI form, which `make_ansi` makes (its bytes and where its date stands): once,
// and only when the outputs draw the picture. The picture is drawn once, for the png and for a
// page that embeds it; a page beside a png of the same list names that file instead.
std::vector<Publication> WebPublications(const ListSettings& settings, const ShownList& list,
                                         const std::function<ListFile()>& make_ansi);

}  // namespace quorax

#endif  // QUORAX_LISTS_WEB_OUTPUTS_H_
