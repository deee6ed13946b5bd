/*
 * Takes host paths apart and puts them together as plain strings; the one question put to the
 * system is for the working folder. Nothing is normalized beyond leading "./" parts, so ".." and
 * links stay in the result as they stand.
 */
#include "platform/files/host_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace quorax {

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // Without this case the cut below would give an empty folder for "/x".
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string LinkTargetPath(const std::string& link, const std::string& target) {
  if (!target.empty() && target[0] == '/') return target;
  size_t slash = link.find_last_of('/');
  if (slash == std::string::npos) return target;
  // The slash is kept with the folder, so a link /l to x gives /x.
  return link.substr(0, slash + 1) + target;
}

std::string WorkingFolder() {
  // Given no buffer, getcwd allocates one with malloc, hence free as the deleter.
  std::unique_ptr<char, decltype(&free)> folder(getcwd(nullptr, 0), &free);
  return folder ? std::string(folder.get()) : std::string(".");
}

std::string AbsoluteHostPath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::string relative = path;
  while (relative.starts_with("./")) relative.erase(0, 2);
  if (relative.empty() || relative == ".") return WorkingFolder();
  return JoinPath(WorkingFolder(), relative);
}

}  // namespace quorax
