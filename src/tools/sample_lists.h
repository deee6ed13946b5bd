// The top lists of a sample board: a QUORAX.INI of three lists, and the template of one of them,
// drawn as an ANSI editor saves its art.
#ifndef QUORAX_TOOLS_SAMPLE_LISTS_H_
#define QUORAX_TOOLS_SAMPLE_LISTS_H_

#include <string>

namespace quorax {

inline constexpr char kSampleListsFile[] = "QUORAX.INI";
// The template, in the working folder beside QUORAX.INI: the sysop's drawing, which the board
// never shows itself.
inline constexpr char kSampleTemplateFile[] = "POSTERS.TPL";
// The folder of the board's web page, as a web server would serve it: the top posters' picture,
// page and JSON document.
inline constexpr char kSampleWebFolder[] = "www";

// QUORAX.INI: the top posters through the template (and on the web page of the folder www), the
// top uploaders in the built-in design, the top callers as plain text only.
std::string SampleListsFile();

// The template of the top posters, code page 437: colours, blocks and shades, cursor moves
// forward in place of runs of blanks, and the fields of ten places; a SAUCE record at its end.
std::string SampleListTemplate();

}  // namespace quorax

#endif  // QUORAX_TOOLS_SAMPLE_LISTS_H_
