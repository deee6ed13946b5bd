/*
 * Runs ScratchFile against real temporary folders, once over the plain file system and once over
 * one that fails a chosen operation. The first test compares what was appended with what CopyTo
 * delivers to a descriptor; the second checks the error code and the name reported.
 */
#include "platform/files/scratch_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/files/faulty_file_system.h"
#include "platform/run_error.h"
#include "support/expect_run_error.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ExpectRunError;
using testing::ListDir;
using testing::ReadBytes;
using testing::TempDir;

TEST(ScratchFileTest, GivesBackWhatWasAppendedAndHasNoNameInItsFolder) {
  TempDir dir;
  RealFileSystem fs;
  MapEnvironment env;
  Files files(fs, env);
  ScratchFile scratch(files, dir.path(), "the report");
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{});
  // Small pieces, and one larger than the buffer, in order.
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    std::string piece = "line " + std::to_string(i) + "\n";
    scratch.Append(piece);
    expected += piece;
  }
  const std::string large(200000, 'x');
  scratch.Append(large);
  scratch.Append("end\n");
  expected += large + "end\n";
  // The pieces come to 48890 bytes, so with the large one and "end\n" the size is 248894, asked
  // before anything is copied out.
  EXPECT_EQ(scratch.size(), static_cast<int64_t>(expected.size()));

  TempDir out;
  int fd = open(out.File("copy").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(scratch.CopyTo(fd));
  close(fd);
  EXPECT_EQ(ReadBytes(out.File("copy")), expected);
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{});

  // A reader that went away: the copy fails, it does not end the program.
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  close(pipe_fds[0]);
  // Writing to a pipe without a reader raises SIGPIPE, which by default kills the process;
  // ignored, the write returns an error that CopyTo can report.
  signal(SIGPIPE, SIG_IGN);
  EXPECT_FALSE(scratch.CopyTo(pipe_fds[1]));
  close(pipe_fds[1]);
}

TEST(ScratchFileTest, AFailedCreationRemovalOrWriteStopsNamingTheFile) {
  struct Case {
    int64_t operation;  // 1 the creation, 2 the removal, 3 the first write
    int error;
    int code;
  };
  const Case cases[] = {{1, ENOSPC, kErrorDiskWrite},
                        {1, EACCES, kErrorAccessDenied},
                        {2, EIO, kErrorDiskWrite},
                        {3, ENOSPC, kErrorDiskWrite}};
  for (const Case& c : cases) {
    TempDir dir;
    RealFileSystem real;
    FaultyFileSystem fs(real);
    // Each case has its own FaultyFileSystem, so operations count from 1 at the scratch file's
    // creation.
    fs.FailOperation(c.operation, c.error);
    MapEnvironment env;
    Files files(fs, env);
    SCOPED_TRACE("operation " + std::to_string(c.operation));
    // A failed write is reported under the caller's label, the earlier failures under the file's
    // own name.
    const std::string named = c.operation == 3 ? "the report" : "QUORAX.RPT.";
    ExpectRunError(
        c.code,
        [&] {
          // Construction belongs inside the lambda because operations 1 and 2 fail there; only the
          // third case reaches Append.
          ScratchFile scratch(files, dir.path(), "the report");
          scratch.Append(std::string(100000, 'x'));
        },
        named);
  }
}

}  // namespace
}  // namespace quorax
