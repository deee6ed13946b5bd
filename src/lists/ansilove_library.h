// libansilove, loaded when the first picture is drawn and not before. It draws through libgd,
// whose image codecs bring some fifty more libraries with them (about 6 MB of memory for their
// pages alone): a run that draws no picture never loads any of them.
#ifndef QUORAX_LISTS_ANSILOVE_LIBRARY_H_
#define QUORAX_LISTS_ANSILOVE_LIBRARY_H_

#include <ansilove.h>

#include <string>

namespace quorax {

// The library's file, as its Debian package (libansilove1) installs it.
inline constexpr char kAnsiloveLibraryFile[] = "libansilove.so.1";

// The functions of the library that the pictures use.
struct AnsiloveLibrary {
  decltype(&ansilove_init) init = nullptr;
  decltype(&ansilove_ansi) ansi = nullptr;
  decltype(&ansilove_error) error = nullptr;
  decltype(&ansilove_clean) clean = nullptr;
};

// Starts loading the library in a thread of its own, once: the dynamic loader takes some 10 to
// 20 ms over libgd's libraries, which the run's reading of the board's files partly hides.
void StartLoadingAnsiloveLibrary();

// The library, loaded once (waiting for the load StartLoadingAnsiloveLibrary started); stops with
// runtime error 2 ("libansilove.so.1: ... install the package libansilove1") when it cannot be
// loaded.
const AnsiloveLibrary& LoadAnsiloveLibrary();

}  // namespace quorax

#endif  // QUORAX_LISTS_ANSILOVE_LIBRARY_H_
