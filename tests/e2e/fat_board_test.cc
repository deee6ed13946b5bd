// A board on a FAT file system mounted through FUSE (fusefat), as a USB stick or a DOSBox folder
// is: the file system keeps no Unix modes (a mode change fails with ENOSYS) and cannot read a file
// once its name is removed. Maintenance and award runs there do what they do on a Linux file
// system, file for file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/host_tools.h"
#include "support/sample_board.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::FilesWithTimes;
using testing::MakeSampleBoard;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::TempDir;
using testing::ToolWorks;
using testing::WriteBytes;

// QUORAX.AWD: the contest's days left.
constexpr size_t kDaysLeftOffset = 2;

// Runs a host tool, looked up in PATH.
ProgramResult Tool(const std::vector<std::string>& argv, const std::string& dir) {
  return RunBuiltProgram("/usr/bin/env", argv, dir);
}

// mkfs.fat, which lies outside the PATH of other users than root.
std::string MkfsFat() {
  return access("/usr/sbin/mkfs.fat", X_OK) == 0 ? "/usr/sbin/mkfs.fat" : "mkfs.fat";
}

// A FAT image made in `dir` and mounted read-write at `dir`/mnt by fusefat, unmounted again on
// every way out of the test.
class FatMount {
 public:
  explicit FatMount(const TempDir& dir) : image_(dir.File("fat.img")), point_(dir.File("mnt")) {
    std::filesystem::create_directory(point_);
    ProgramResult made = Tool({MkfsFat(), "-C", image_, "8192"}, dir.path());
    if (made.status != 0) {
      error_ = "mkfs.fat failed: " + made.out + made.err;
      return;
    }
    ProgramResult mounted = Tool({"fusefat", "-o", "rw+", image_, point_}, dir.path());
    if (mounted.status != 0) {
      error_ =
          "fusefat could not mount the image (/dev/fuse, fusermount): " + mounted.out + mounted.err;
      return;
    }
    mounted_ = true;
  }
  ~FatMount() { Unmount(); }
  FatMount(const FatMount&) = delete;
  FatMount& operator=(const FatMount&) = delete;

  // "" once mounted, else what failed.
  const std::string& error() const { return error_; }
  const std::string& point() const { return point_; }

  // Unmounts and mounts the image again, so that what is read next comes from the image.
  bool Remount() {
    if (!Unmount()) return false;
    mounted_ = Tool({"fusefat", "-o", "rw+", image_, point_}, "/").status == 0;
    return mounted_;
  }

 private:
  bool Unmount() {
    if (!mounted_) return true;
    // A program that has just ended may keep the mount busy for a moment.
    for (int tries = 0; tries < 50; ++tries) {
      if (Tool({"fusermount", "-u", point_}, "/").status == 0) {
        mounted_ = false;
        return true;
      }
      usleep(100 * 1000);
    }
    Tool({"fusermount", "-u", "-z", point_}, "/");
    mounted_ = false;
    return false;
  }

  std::string image_;
  std::string point_;
  bool mounted_ = false;
  std::string error_;
};

// The files under `dir`, their folders searched too, by path with their bytes.
std::map<std::string, std::string> Contents(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      files[std::filesystem::relative(entry.path(), dir).string()] = ReadBytes(entry.path());
    }
  }
  return files;
}

TEST(FatBoardE2eTest, MaintenanceAndAwardRunsOnAFuseFatMountWriteWhatTheyWriteElsewhere) {
  ASSERT_TRUE(ToolWorks({MkfsFat(), "--help"}, "dosfstools"));
  ASSERT_TRUE(ToolWorks({"sh", "-c", "command -v fusefat"}, "fusefat"));
  ASSERT_TRUE(ToolWorks({"fusermount", "-V"}, "fuse"));
  TempDir dir;
  FatMount fat(dir);
  ASSERT_EQ(fat.error(), "");
  TempDir linux_dir;
  const std::string boards[] = {fat.point() + "/RENEGADE", linux_dir.File("RENEGADE")};
  for (const std::string& board : boards) {
    ASSERT_TRUE(MakeSampleBoard(board, 30, {"--layout=r562", "--multinode"}));
    // The first award run is the contest's last day: its prizes are written into the new
    // USERS.DAT at the winners' places, behind the end of what was written.
    std::string award = ReadBytes(board + "/QUORAX.AWD");
    award[kDaysLeftOffset] = 0;
    WriteBytes(board + "/QUORAX.AWD", award);
  }

  const std::vector<std::vector<std::string>> runs = {
      {"/A", "--report", "--ascii-bulletin"}, {"/M", "--report=json"}, {"/A", "--report=all"}};
  for (const std::vector<std::string>& run : runs) {
    // A dry run changes nothing there either.
    const auto before = FilesWithTimes(boards[0]);
    ProgramResult dry = RunBuiltProgram("quorax", {run[0], "--dry-run"}, boards[0]);
    EXPECT_EQ(dry.status, 0) << run[0] << "\n" << dry.out << dry.err;
    EXPECT_EQ(FilesWithTimes(boards[0]), before) << run[0];

    ProgramResult on_fat = RunBuiltProgram("quorax", run, boards[0]);
    ProgramResult on_linux = RunBuiltProgram("quorax", run, boards[1]);
    EXPECT_EQ(on_fat.status, 0) << run[0] << "\n" << on_fat.out << on_fat.err;
    EXPECT_EQ(on_fat.err, "");
    EXPECT_EQ(on_fat.out, on_linux.out) << run[0];
    if (run == runs[0]) {
      EXPECT_NE(on_fat.out.find("Prizes of the contest's last day"), std::string::npos)
          << on_fat.out;
    }
  }
  // What the runs left is on the image, and nothing more: no temporary file, no report spill.
  ASSERT_TRUE(fat.Remount());
  const std::map<std::string, std::string> on_fat = Contents(boards[0]);
  const std::map<std::string, std::string> on_linux = Contents(boards[1]);
  std::vector<std::string> fat_names;
  std::vector<std::string> linux_names;
  for (const auto& [name, bytes] : on_fat) fat_names.push_back(name);
  for (const auto& [name, bytes] : on_linux) linux_names.push_back(name);
  ASSERT_EQ(fat_names, linux_names);
  for (const auto& [name, bytes] : on_linux) EXPECT_TRUE(on_fat.at(name) == bytes) << name;
}

}  // namespace
}  // namespace quorax
