#include "platform/files/host_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <vector>

#include "platform/files/faulty_file_system.h"
#include "platform/run_error.h"
#include "support/expect_run_error.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ExpectRunError;
using testing::PathExists;
using testing::ScopedChdir;
using testing::TempDir;
using testing::WriteBytes;

TEST(TemporaryNameTest, OnlyTheNamesOfPendingWritesMatch) {
  for (const char* name :
       {"USERS.DAT.123-1.qxtmp", "QUORAX.USR.4242-17.qxtmp", "a.b.1-2.qxtmp", "x.0-0.qxtmp"}) {
    EXPECT_TRUE(HostFiles::IsTemporaryName(name)) << name;
  }
  for (const char* name : {"notes.qxtmp", "USERS.DAT.qxtmp", "USERS.DAT.12-.qxtmp",
                           "USERS.DAT.-3.qxtmp", "USERS.DAT.1x-3.qxtmp", "USERS.DAT.1-3x.qxtmp",
                           ".1-2.qxtmp", "USERS.DAT.1-2.qxtmp.old", "USERS.DAT"}) {
    EXPECT_FALSE(HostFiles::IsTemporaryName(name)) << name;
  }
}

// The operations on host paths that the commit uses report a failure as the rest of the file
// layer does: a rename the host refuses is runtime error 5, any other failed rename, removal or
// folder sync 101, naming what the caller names; a file already gone is no failed removal.
TEST(FilesHostPathTest, FailuresStopWithTheRuntimeErrorOfTheirKind) {
  TempDir dir;
  ScopedChdir in(dir.path());
  RealFileSystem real;
  FaultyFileSystem fs(real);
  HostFiles files(fs);
  WriteBytes(dir.File("A.TMP"), "a");
  struct Case {
    int error;
    std::function<void()> operation;
    int code;
  };
  const std::vector<Case> cases = {
      {EACCES, [&] { files.Rename("A.TMP", "A.DAT", "A.DAT"); }, kErrorAccessDenied},
      {EROFS, [&] { files.Rename("A.TMP", "A.DAT", "A.DAT"); }, kErrorAccessDenied},
      {EIO, [&] { files.Rename("A.TMP", "A.DAT", "A.DAT"); }, kErrorDiskWrite},
      {EIO, [&] { files.Remove("A.TMP", "A.TMP"); }, kErrorDiskWrite},
      {ENOENT, [&] { files.Remove("A.TMP", "A.TMP"); }, 0},
      {EIO, [&] { files.SyncFolder(".", "A.DAT"); }, kErrorDiskWrite},
  };
  for (const Case& c : cases) {
    fs.FailOperation(fs.operation_count() + 1, c.error);
    ExpectRunError(c.code, c.operation, c.code == 0 ? "" : "A.");
  }
  fs.FailOperation(fs.operation_count() + 1, EIO);
  EXPECT_FALSE(files.TrySyncFolder("."));
  EXPECT_EQ(files.TryRemove("NONE.TMP"), ENOENT);
  EXPECT_TRUE(PathExists(dir.File("A.TMP"))) << "no failed operation touched the file";
  ExpectRunError(
      kErrorFileNotFound, [&] { files.InfoOf("NONE.TMP"); }, "NONE.TMP");
}

}  // namespace
}  // namespace quorax
