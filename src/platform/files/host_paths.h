// Host paths as strings: the folder and the last part of a path, and a path joined from them.
#ifndef QUORAX_PLATFORM_FILES_HOST_PATHS_H_
#define QUORAX_PLATFORM_FILES_HOST_PATHS_H_

#include <string>

namespace quorax {

// The folder of a host path: "." for a bare name, "/" for a file of the root.
std::string FolderOf(const std::string& path);
// The part after the last slash: the whole path when it has none.
std::string BaseOf(const std::string& path);
// `name` in folder `dir`; `name` alone when `dir` is empty.
std::string JoinPath(const std::string& dir, const std::string& name);
// The path a symbolic link's stored target stands for: a relative target is relative to the
// link's folder.
std::string LinkTargetPath(const std::string& link, const std::string& target);
// The working folder of the process, as the host names it ("." when it cannot be found out).
std::string WorkingFolder();
// `path` from the root: a relative path is put after the working folder.
std::string AbsoluteHostPath(const std::string& path);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_FILES_HOST_PATHS_H_
