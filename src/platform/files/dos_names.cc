#include "platform/files/dos_names.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "platform/files/file_errors.h"
#include "platform/files/files.h"
#include "platform/files/host_paths.h"
#include "platform/run_error.h"

namespace quorax {

namespace {

// A name part in lower case: the ASCII letters, and the accented capitals of Latin-1 in UTF-8
// (U+00C0 to U+00DE, bytes C3 80 to C3 9E), which hold every accented letter of code page 437.
std::string FoldCaseOf(std::string_view part) {
  std::string folded(part);
  for (size_t i = 0; i < folded.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(folded[i]);
    if (c < 0x80) {
      folded[i] = static_cast<char>(std::tolower(c));
    } else if (c == 0xC3 && i + 1 < folded.size()) {
      unsigned char next = static_cast<unsigned char>(folded[i + 1]);
      if (next >= 0x80 && next <= 0x9E && next != 0x97)
        folded[i + 1] = static_cast<char>(next + 0x20);
      ++i;
    }
  }
  return folded;
}

// One part of a name to look up, and whether it is a stored one (code page 437) or a host one
// (from QUORAX_DRIVE_<letter>, as the host spells it).
struct NamePart {
  std::string text;
  bool stored;
};

// `text` without the blanks at its ends.
std::string_view WithoutBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// The parts of `path` between its slashes. The blanks at the ends of a stored part are dropped,
// as DOS drops them: a FAT name can neither begin nor end with a blank (its 8.3 form is padded
// with blanks), so "QUORAXS.ANS " and a folder "C:\RENEGADE\ " followed by "RENEGADE.DAT" name
// the files DOS would open. A host part is taken as the host spells it.
void AppendParts(const std::string& path, bool stored, std::vector<NamePart>* parts) {
  for (size_t begin = 0; begin <= path.size();) {
    size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    std::string_view part = std::string_view(path).substr(begin, end - begin);
    if (stored) part = WithoutBlanks(part);
    if (!part.empty()) parts->push_back({std::string(part), stored});
    begin = end + 1;
  }
}

}  // namespace

bool HasDriveLetter(std::string_view name) {
  return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

bool IsRelativeDosName(std::string_view name) {
  name = WithoutBlanks(name);
  if (HasDriveLetter(name)) return false;
  return name.empty() || (name[0] != '\\' && name[0] != '/');
}

bool NamesMatch(std::string_view a, std::string_view b) {
  return a.size() == b.size() && FoldCaseOf(a) == FoldCaseOf(b);
}

bool Files::FindEntry(const std::string& folder, const std::string& part,
                      std::string* found) const {
  std::string exact = JoinPath(folder, part);
  FileInfo info;
  if (fs_.Stat(exact, &info) == 0) {
    *found = exact;
    return true;
  }
  std::vector<std::string> names;
  if (fs_.ListDirectory(folder.empty() ? "." : folder, &names) != 0) return false;
  std::sort(names.begin(), names.end());
  for (const std::string& entry : names) {
    if (NamesMatch(entry, part)) {
      *found = JoinPath(folder, entry);
      return true;
    }
  }
  return false;
}

std::string Files::HostPath(std::string_view name) const {
  // Blanks before a name and after it are no part of it: " C:\RENEGADE\" is absolute.
  const std::string_view typed = name;
  name = WithoutBlanks(name);
  std::string root;
  std::string rest;
  if (HasDriveLetter(name)) {
    char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    std::string variable = std::string("QUORAX_DRIVE_") + drive;
    std::optional<std::string> mapped = env_.Get(variable);
    if (!mapped || mapped->empty()) {
      throw RunError(kErrorPathNotFound, ShownName(typed) + ": drive " + drive +
                                             ": has no host folder; set " + variable +
                                             " to the folder that stands for drive " + drive + ":");
    }
    root = *mapped;
    CheckDriveFolder(typed, drive, variable, root);
    if (root.back() != '/') root += '/';
    rest = std::string(name.substr(2));
    std::replace(rest.begin(), rest.end(), '\\', '/');
    rest.erase(0, std::min(rest.size(), rest.find_first_not_of('/')));
  } else {
    rest = std::string(name);
    std::replace(rest.begin(), rest.end(), '\\', '/');
  }
  const std::string path = root + rest;
  if (path.empty()) return path;

  // Look every part up as written first, then without regard to case, as DOS would find it. A
  // stored part is tried with its code page 437 characters in UTF-8, then with its bytes as they
  // are (a board copied from DOS may carry them so); a new name takes the UTF-8 spelling.
  bool absolute = path[0] == '/';
  bool trailing_slash = path.size() > 1 && path.back() == '/';
  std::vector<NamePart> parts;
  AppendParts(root, false, &parts);
  AppendParts(rest, true, &parts);
  std::string current = absolute ? "/" : "";
  bool folder_exists = true;
  for (const NamePart& part : parts) {
    std::string spelled = part.stored ? Cp437NameToUtf8(part.text) : part.text;
    std::string candidate = JoinPath(current, spelled);
    if (folder_exists && part.text != "." && part.text != "..") {
      folder_exists = FindEntry(current, spelled, &candidate) ||
                      (spelled != part.text && FindEntry(current, part.text, &candidate));
      if (!folder_exists) candidate = JoinPath(current, spelled);
    }
    current = candidate;
  }
  if (current.empty()) current = ".";
  if (trailing_slash && current.back() != '/') current += '/';
  return current;
}

void Files::CheckDriveFolder(std::string_view name, char drive, const std::string& variable,
                             const std::string& value) const {
  FileInfo info;
  const int error = fs_.Stat(value, &info);
  if (error == 0 && info.is_directory) return;
  constexpr std::string_view kBlanks = " \t";
  const std::string letter(1, drive);
  std::string problem;
  std::string fix = "set " + variable + " to the folder that stands for drive " + letter + ":";
  if (value.find_first_not_of(kBlanks) != 0 ||
      value.find_last_not_of(kBlanks) + 1 != value.size()) {
    problem = "holds blanks around the folder's name";
    fix = "set " + variable + " to the name alone";
  } else if (error == 0) {
    problem = info.type == FileType::kRegular ? "names a file, not a folder" : "names no folder";
  } else if (error == ENOENT || error == ENOTDIR) {
    problem = "names a folder that does not exist";
  } else {
    return;  // the open of the file reports it
  }
  throw RunError(kErrorPathNotFound, ShownName(name) + ": path not found: drive " + letter +
                                         ": stands for " + variable + "=\"" +
                                         HostNameToCp437(value) + "\", which " + problem + "; " +
                                         fix);
}

std::string Files::DisplayName(std::string_view name) const {
  std::string host;
  try {
    host = HostPath(name);
  } catch (const RunError&) {
    // A name that has no host path is named as it is.
  }
  return DescribeFile(name, host);
}

}  // namespace quorax
