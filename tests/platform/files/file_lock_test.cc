/*
 * Checks that TryLockPath gives one holder at a time a lock on a path, returning 0 or an errno
 * value at once instead of waiting. The lock lives as long as its FileLock object or the process
 * that holds it. The same tests run on a folder and on a file.
 */
#include "platform/files/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "support/test_support.h"

namespace quorax {
namespace {

using testing::TempDir;

// The lock is taken on a folder (the working folder of the programs) or on a file.
class FileLockTest : public ::testing::TestWithParam<bool> {
 protected:
  FileLockTest() {
    path_ = GetParam() ? dir_.path() : dir_.File("LOCKED.FILE");
    if (!GetParam()) testing::WriteBytes(path_, "kept");
  }

  TempDir dir_;
  std::string path_;
};

TEST_P(FileLockTest, ASecondLockFailsAtOnceUntilTheFirstIsGone) {
  std::unique_ptr<FileLock> first;
  ASSERT_EQ(TryLockPath(path_, &first), 0);
  std::unique_ptr<FileLock> second;
  // Both tries come from one process, so the lock has to shut out a second taker there as well as
  // in other processes.
  EXPECT_EQ(TryLockPath(path_, &second), EWOULDBLOCK);
  EXPECT_EQ(second, nullptr);
  // Other opens of the same path come and go (a folder sync, a listing): the lock stays.
  close(open(path_.c_str(), O_RDONLY));
  EXPECT_EQ(TryLockPath(path_, &second), EWOULDBLOCK);
  first.reset();
  EXPECT_EQ(TryLockPath(path_, &second), 0);
  if (!GetParam()) {
    EXPECT_EQ(testing::ReadBytes(path_), "kept");
  }
}

TEST_P(FileLockTest, TheLockOfAKilledProcessIsFreeAtOnce) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    std::unique_ptr<FileLock> lock;
    char taken = TryLockPath(path_, &lock) == 0 ? 'y' : 'n';
    // The byte tells the parent that the child has tried the lock; until then the parent waits in
    // read.
    if (write(ready[1], &taken, 1) != 1) _exit(1);
    pause();  // until killed
    _exit(0);
  }
  // With its own write end closed, the parent reads an end of file if the child dies early, and
  // does not wait forever.
  close(ready[1]);
  char taken = 0;
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  close(ready[0]);
  EXPECT_EQ(taken, 'y');
  std::unique_ptr<FileLock> lock;
  EXPECT_EQ(TryLockPath(path_, &lock), EWOULDBLOCK);

  // SIGKILL cannot be caught, so the child's FileLock is never destroyed and the system itself
  // must free the lock.
  kill(child, SIGKILL);
  int status = 0;
  // Only after this wait is the child surely gone; trying the lock sooner could still find it
  // held.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(TryLockPath(path_, &lock), 0);
}

INSTANTIATE_TEST_SUITE_P(FolderAndFile, FileLockTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "Folder" : "File";
                         });

TEST(FileLockErrorTest, AMissingPathIsReported) {
  TempDir dir;
  std::unique_ptr<FileLock> lock;
  EXPECT_EQ(TryLockPath(dir.File("missing"), &lock), ENOENT);
  EXPECT_EQ(lock, nullptr);
  // The failed try must not have created the path.
  EXPECT_TRUE(testing::ListDir(dir.path()).empty());
}

}  // namespace
}  // namespace quorax
