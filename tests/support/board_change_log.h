// A file system that notes every change of a file that was there before: how a test tells that a
// start which must change nothing of the board (a dry run) did change something.
#ifndef QUORAX_TESTS_SUPPORT_BOARD_CHANGE_LOG_H_
#define QUORAX_TESTS_SUPPORT_BOARD_CHANGE_LOG_H_

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/files/forwarding_file_system.h"
#include "platform/files/host_files.h"
#include "platform/files/host_paths.h"

namespace quorax::testing {

// Passes everything on, and notes, as "<operation> <path>", every creation of a file other than a
// temporary file of a pending write, every rename (a rename puts a file in place), every removal
// and change of owner of a file it did not see created, and every write into a file opened to be
// changed in place. What a start makes and removes of its own temporary files is no change.
class BoardChangeLog : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  const std::vector<std::string>& changes() const { return changes_; }

  int CreateNew(const std::string& path, mode_t mode,
                std::unique_ptr<WritableFile>* file) override {
    if (HostFiles::IsTemporaryName(BaseOf(path))) {
      made_.insert(path);
    } else {
      changes_.push_back("create " + path);
    }
    return ForwardingFileSystem::CreateNew(path, mode, file);
  }
  int OpenInPlace(const std::string& path, std::unique_ptr<WritableFile>* file) override {
    std::unique_ptr<WritableFile> inner;
    const int result = ForwardingFileSystem::OpenInPlace(path, &inner);
    if (result == 0) *file = std::make_unique<InPlace>(*this, path, std::move(inner));
    return result;
  }
  int Rename(const std::string& from, const std::string& to) override {
    changes_.push_back("rename to " + to);
    return ForwardingFileSystem::Rename(from, to);
  }
  int Remove(const std::string& path) override {
    if (!made_.contains(path)) changes_.push_back("remove " + path);
    return ForwardingFileSystem::Remove(path);
  }
  int Chown(const std::string& path, uid_t uid, gid_t gid) override {
    if (!made_.contains(path)) changes_.push_back("chown " + path);
    return ForwardingFileSystem::Chown(path, uid, gid);
  }

 private:
  // A file opened in place, whose writes are changes.
  class InPlace : public ForwardingWritableFile {
   public:
    InPlace(BoardChangeLog& log, std::string path, std::unique_ptr<WritableFile> inner)
        : ForwardingWritableFile(std::move(inner)), log_(log), path_(std::move(path)) {}
    int Write(const void* data, size_t size) override {
      log_.changes_.push_back("write in place " + path_);
      return ForwardingWritableFile::Write(data, size);
    }
    int WriteAt(const void* data, size_t size, int64_t offset) override {
      log_.changes_.push_back("write in place " + path_);
      return ForwardingWritableFile::WriteAt(data, size, offset);
    }

   private:
    BoardChangeLog& log_;
    std::string path_;
  };

  std::set<std::string> made_;
  std::vector<std::string> changes_;
};

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SUPPORT_BOARD_CHANGE_LOG_H_
