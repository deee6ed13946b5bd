// A temporary file without a name, for output that is kept out of memory until the end.
#ifndef QUORAX_PLATFORM_FILES_SCRATCH_FILE_H_
#define QUORAX_PLATFORM_FILES_SCRATCH_FILE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/files.h"

namespace quorax {

// The system's folder for temporary files: TMPDIR when it is set, /tmp otherwise. A board's
// folder may lie on a file system that cannot read a file once its name is gone (fusefat), so a
// ScratchFile is best made there.
std::string TemporaryFolder(const Environment& env);

// A file made in a folder and removed from it at once, so that nothing of it is left whatever
// becomes of the program: written in order, then read back from its start.
class ScratchFile {
 public:
  // Makes the file in the host folder `folder`. `what` names it in the runtime errors of its
  // reads and writes; a creation or removal that fails stops with the runtime error of a file
  // that cannot be made, naming the file.
  ScratchFile(Files& files, const std::string& folder, std::string what);
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Appends bytes (buffered). A failed write stops with runtime error 101.
  void Append(std::string_view bytes);
  // Writes everything appended, in order, to the descriptor `fd`. False when `fd` fails; a read
  // back that fails stops with runtime error 100.
  bool CopyTo(int fd);
  int64_t size() const { return size_; }

 private:
  void Flush();

  FileSystem& fs_;
  std::string what_;
  std::unique_ptr<WritableFile> file_;
  std::string buffer_;
  int64_t size_ = 0;
};

}  // namespace quorax

#endif  // QUORAX_PLATFORM_FILES_SCRATCH_FILE_H_
