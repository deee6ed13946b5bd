#include "platform/files/faulty_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/files/files.h"
#include "platform/run_error.h"
#include "support/expect_run_error.h"
#include "support/test_support.h"

namespace quorax {
namespace {

// Each write anew is six operations: the creation of its temporary file, a write, a sync and a
// close of it, its rename over the target and the sync of the folder. A selector picks one of
// them by kind, file and count, the temporary file going by the name of its target.
TEST(FaultyFileSystemTest, ASelectorFailsTheOperationItNames) {
  struct Case {
    const char* what;
    FaultSelector which;
    int error;
    int failed_write;  // which of the three writes stops (-1: none), with which runtime error
    int code;
  };
  const std::vector<Case> cases = {
      {"first sync of QUORAX.USR",
       {.kind = FileOperation::kSync, .file = "QUORAX.USR"},
       EIO,
       1,
       kErrorDiskWrite},
      {"second sync of quorax.usr",
       {.kind = FileOperation::kSync, .file = "quorax.usr", .nth = 2},
       EIO,
       2,
       kErrorDiskWrite},
      {"second sync of any file",
       {.kind = FileOperation::kSync, .nth = 2},
       EIO,
       1,
       kErrorDiskWrite},
      {"rename over USERS.DAT",
       {.kind = FileOperation::kRename, .file = "USERS.DAT"},
       EACCES,
       0,
       kErrorAccessDenied},
      {"sixth operation on QUORAX.USR",
       {.file = "QUORAX.USR", .nth = 6},
       ENOSPC,
       2,
       kErrorDiskWrite},
      {"third folder sync",
       {.kind = FileOperation::kSyncDirectory, .file = ".", .nth = 3},
       EIO,
       2,
       kErrorDiskWrite},
      {"an open, which no write makes", {.kind = FileOperation::kOpen}, EIO, -1, 0},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    testing::ScopedChdir in(dir.path());
    RealFileSystem real;
    FaultyFileSystem faulty(real);
    MapEnvironment env;
    Files files(faulty, env);
    faulty.Fail(c.which, c.error);
    int failed = -1;
    int code = 0;
    int write = 0;
    for (const char* name : {"USERS.DAT", "QUORAX.USR", "QUORAX.USR"}) {
      RunError error = testing::RunErrorOf([&] { files.WriteNew(name, "bytes"); });
      if (error.code() != 0 && failed < 0) {
        failed = write;
        code = error.code();
      }
      ++write;
    }
    EXPECT_EQ(failed, c.failed_write) << c.what;
    EXPECT_EQ(code, c.code) << c.what;
  }
}

// A fault by number counts every operation from the first, whatever was chosen before.
TEST(FaultyFileSystemTest, AFaultByNumberCountsEveryOperation) {
  testing::TempDir dir;
  testing::ScopedChdir in(dir.path());
  RealFileSystem real;
  FaultyFileSystem faulty(real);
  MapEnvironment env;
  Files files(faulty, env);
  files.WriteNew("USERS.DAT", "bytes");
  ASSERT_EQ(faulty.operation_count(), 6);
  faulty.FailOperation(9, EIO);  // the sync of the second write
  testing::ExpectRunError(
      kErrorDiskWrite, [&] { files.WriteNew("QUORAX.USR", "bytes"); }, "QUORAX.USR");
  files.WriteNew("QUORAX.USR", "bytes");
}

}  // namespace
}  // namespace quorax
