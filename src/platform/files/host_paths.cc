#include "platform/files/host_paths.h"

namespace quorax {

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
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
  return link.substr(0, slash + 1) + target;
}

}  // namespace quorax
