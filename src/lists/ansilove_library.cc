#include "lists/ansilove_library.h"

#include <dlfcn.h>

#include <string>

#include "platform/run_error.h"

namespace quorax {
namespace {

template <typename Function>
void Find(void* handle, const char* name, Function& function, std::string& missing) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (function == nullptr) missing += std::string(missing.empty() ? "" : ", ") + name;
}

AnsiloveLibrary Load() {
  // Kept loaded until the program ends: the pictures of every list use it.
  void* handle = dlopen(kAnsiloveLibraryFile, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    throw RunError(kErrorFileNotFound,
                   std::string(kAnsiloveLibraryFile) + ": the library that draws the pictures of " +
                       "the lists could not be loaded (" + (why != nullptr ? why : "not found") +
                       "); install the package libansilove1 (apt-get install libansilove1)");
  }
  AnsiloveLibrary library;
  std::string missing;
  Find(handle, "ansilove_init", library.init, missing);
  Find(handle, "ansilove_ansi", library.ansi, missing);
  Find(handle, "ansilove_error", library.error, missing);
  Find(handle, "ansilove_clean", library.clean, missing);
  if (!missing.empty()) {
    throw RunError(kErrorFileNotFound, std::string(kAnsiloveLibraryFile) + ": a library without " +
                                           missing +
                                           "; install the package libansilove1 (1.2 or later)");
  }
  return library;
}

}  // namespace

const AnsiloveLibrary& LoadAnsiloveLibrary() {
  static const AnsiloveLibrary library = Load();
  return library;
}

}  // namespace quorax
