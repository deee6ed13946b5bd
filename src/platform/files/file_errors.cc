/*
 * Builds the texts that name a file in an error and throws the RunError that fits an errno. The
 * Describe functions join the DOS name, the host path and a link's target; the Fail functions add
 * the reason and throw. The HostFiles members look at the host once more, to tell a missing file
 * from a missing folder and a special file from a refused one. They work from the errno passed in,
 * which those look-ups cannot overwrite.
 */
#include "platform/files/file_errors.h"

#include <cerrno>
#include <cstring>

#include "platform/cp437.h"
#include "platform/files/files.h"
#include "platform/files/host_paths.h"
#include "platform/run_error.h"

namespace quorax {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Whether a blank begins or ends `name` or one of its parts: a blank that resolving it ignores.
bool HasBlankAtAnEnd(std::string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] != ' ') continue;
    // The tests for the first and last character come first, so that neither neighbour is read
    // outside the name. "A \B.TXT" counts, for the blank before the backslash; "MY FILE.TXT" does
    // not.
    if (i == 0 || i + 1 == name.size() || IsSeparator(name[i - 1]) || IsSeparator(name[i + 1])) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string ShownName(std::string_view name) {
  if (!HasBlankAtAnEnd(name)) return std::string(name);
  return "\"" + std::string(name) + "\"";
}

std::string ShownHostName(const std::string& host) { return ShownName(HostNameToCp437(host)); }

// The text is code page 437, as the stored name is and as the screen shows it: the host path is
// turned from UTF-8 into it.
std::string DescribeFile(std::string_view name, const std::string& host) {
  // When the name is itself the host path it is shown once, converted. Otherwise the result is
  // like "X.DAT (host file /data/x.dat)".
  if (!host.empty() && host == name) return ShownHostName(host);
  std::string text = ShownName(name);
  if (text.empty()) text = "(empty file name)";
  if (!host.empty()) text += " (host file " + ShownHostName(host) + ")";
  return text;
}

std::string DescribeLink(std::string_view name, const std::string& host,
                         const std::string& target) {
  // A target equal to the host path means there is no link to speak of. Otherwise the text is
  // "HOST (a link to TARGET)" when name and host path are the same, or "NAME (host file HOST, a
  // link to TARGET)" when they differ.
  if (target == host) return DescribeFile(name, host);
  std::string text = host == name || host.empty()
                         ? ShownHostName(host) + " ("
                         : ShownName(name) + " (host file " + ShownHostName(host) + ", ";
  return text + "a link to " + ShownHostName(target) + ")";
}

const char* FileTypeName(FileType type) {
  switch (type) {
    case FileType::kFifo:
      return "a FIFO";
    case FileType::kCharacterDevice:
      return "a character device";
    case FileType::kBlockDevice:
      return "a block device";
    case FileType::kSocket:
      return "a socket";
    default:
      return "not a regular file";
  }
}

std::string ErrorText(int error) { return std::strerror(error); }

void FailRead(std::string_view name, int error) {
  throw RunError(kErrorDiskRead, std::string(name) + ": read failed (" + ErrorText(error) + ")");
}

void FailShortRead(std::string_view name) {
  throw RunError(kErrorDiskRead, std::string(name) + ": the file ends inside a record");
}

void FailWrite(std::string_view name, int error) {
  throw RunError(kErrorDiskWrite, std::string(name) + ": write failed (" + ErrorText(error) + ")");
}

void FailDanglingLink(std::string_view name, const std::string& host, const std::string& target) {
  throw RunError(kErrorFileNotFound, DescribeLink(name, host, target) +
                                         ": file not found: the link's target does not exist; "
                                         "make " +
                                         ShownHostName(target) +
                                         " or put the file in the link's place");
}

void FailRename(std::string_view name, int error) {
  // These mean that the host refuses the change or that something is in the way. Others, such as
  // ENOSPC, go to FailWrite as a disk error.
  if (error == EACCES || error == EPERM || error == EROFS || error == EISDIR || error == EBUSY) {
    throw RunError(kErrorAccessDenied,
                   std::string(name) + ": access denied (" + ErrorText(error) + ")");
  }
  FailWrite(name, error);
}

void Files::RefuseSpecialFile(std::string_view name) const {
  std::string host = HostPath(name);
  // An empty host path leaves nothing to look at, so the caller goes on to its own error.
  if (!host.empty()) host_.RefuseSpecialFile(name, host);
}

void HostFiles::RefuseSpecialFile(std::string_view name, const std::string& host) const {
  FileInfo info;
  // A path that cannot be looked at is no proof of a special file: returning lets the caller
  // report the error it already has.
  if (fs_.Stat(host, &info) != 0) return;
  if (info.type == FileType::kRegular || info.type == FileType::kDirectory) return;
  int error = 0;
  std::string target = FinalTarget(host, &error);
  throw RunError(kErrorAccessDenied, DescribeLink(name, host, target) + " is " +
                                         FileTypeName(info.type) +
                                         ", not a file (QUORAX reads and writes regular files "
                                         "only)");
}

// Decides between "file not found" and "path not found" once an open has failed with ENOENT. It
// returns whether the folder that should hold the file exists, but throws by itself when the path
// is a link to a missing target.
bool HostFiles::MissingFileHasFolder(std::string_view name, const std::string& host) const {
  // A link whose target is gone: the name is there, and only the target can be missing.
  int link_error = 0;
  const std::string target = host.empty() ? host : FinalTarget(host, &link_error);
  if (link_error == 0 && target != host) FailDanglingLink(name, host, target);
  FileInfo info;
  return fs_.Stat(FolderOf(host), &info) == 0 && info.is_directory;
}

void HostFiles::FailOpen(std::string_view name, const std::string& host, int error) const {
  // This throws for a FIFO, device or socket, whose open can fail with an errno that explains
  // little (ENXIO for a socket). After ENOENT there is nothing to look at.
  if (error != ENOENT) RefuseSpecialFile(name, host);
  switch (error) {
    case ENOENT:
      if (!MissingFileHasFolder(name, host)) {
        throw RunError(kErrorPathNotFound, DescribeFile(name, host) + ": path not found");
      }
      throw RunError(kErrorFileNotFound, DescribeFile(name, host) + ": file not found");
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      throw RunError(kErrorPathNotFound, DescribeFile(name, host) + ": path not found");
    case EMFILE:
    case ENFILE:
      throw RunError(kErrorTooManyOpenFiles, DescribeFile(name, host) + ": too many open files");
    // Reached only when the look above did not throw: the path could not be looked at, or it
    // showed a regular file or a folder.
    case kNotARegularFile:
      throw RunError(kErrorAccessDenied, DescribeFile(name, host) + " is not a regular file");
    default:
      throw RunError(kErrorAccessDenied,
                     DescribeFile(name, host) + ": access denied (" + ErrorText(error) + ")");
  }
}

void HostFiles::FailCreate(std::string_view name, const std::string& host, int error) const {
  // FailOpen throws on every path, so the switch below never sees this value.
  if (error == kNotARegularFile) FailOpen(name, host, error);
  switch (error) {
    // A file about to be created need not exist, so ENOENT is about the path here, and not about
    // the file as it can be in FailOpen.
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      throw RunError(kErrorPathNotFound, DescribeFile(name, host) + ": path not found");
    case ENOSPC:
    case EDQUOT:
    case EIO:
    case EFBIG:
      // The disk failed or had no room, which is a write error and not a refusal. FailWrite does
      // not return, so no case falls through.
      FailWrite(DescribeFile(name, host), error);
    case EMFILE:
    case ENFILE:
      throw RunError(kErrorTooManyOpenFiles, DescribeFile(name, host) + ": too many open files");
    default:
      throw RunError(kErrorAccessDenied,
                     DescribeFile(name, host) + ": access denied (" + ErrorText(error) + ")");
  }
}

}  // namespace quorax
