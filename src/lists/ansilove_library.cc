#include "lists/ansilove_library.h"

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

#include <future>
#include <mutex>
#include <string>
#include <system_error>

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

std::shared_future<AnsiloveLibrary>& Loading() {
  // Destroyed at the program's end, after waiting for a load still going on.
  static std::shared_future<AnsiloveLibrary> loading;
  return loading;
}

}  // namespace

void StartLoadingAnsiloveLibrary() {
  static std::once_flag started;
  std::call_once(started, [] {
    // The loading thread takes no signal: a stop signal always reaches the main thread, which
    // holds it back while the commit puts the files in place. It keeps the mask it starts with.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    try {
      Loading() = std::async(std::launch::async, Load).share();
    } catch (const std::system_error&) {  // no thread to be had: loaded when first used
      Loading() = std::async(std::launch::deferred, Load).share();
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  });
}

const AnsiloveLibrary& LoadAnsiloveLibrary() {
  StartLoadingAnsiloveLibrary();
  return Loading().get();
}

}  // namespace quorax
