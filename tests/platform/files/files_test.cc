#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/cp437.h"
#include "platform/files/checksum.h"
#include "platform/files/dos_names.h"
#include "platform/files/faulty_file_system.h"
#include "platform/files/forwarding_file_system.h"
#include "platform/run_error.h"
#include "support/expect_run_error.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ExpectRunError;
using testing::Hex;
using testing::ListDir;
using testing::PathExists;
using testing::ReadBytes;
using testing::RunErrorOf;
using testing::ScopedChdir;
using testing::TempDir;
using testing::WriteBytes;

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() : chdir_(dir_.path()), files_(fs_, env_) {
    env_.Set("QUORAX_DRIVE_C", dir_.File("drive-c"));
    mkdir(dir_.File("drive-c").c_str(), 0755);
  }

  TempDir dir_;
  ScopedChdir chdir_;
  RealFileSystem fs_;
  MapEnvironment env_;
  Files files_;
};

TEST_F(FilesTest, DosNamesMapDrivesAndMatchWithoutRegardToCase) {
  mkdir(dir_.File("drive-c/Renegade").c_str(), 0755);
  mkdir(dir_.File("drive-c/Renegade/data").c_str(), 0755);
  WriteBytes(dir_.File("drive-c/Renegade/data/Users.Dat"), "x");
  EXPECT_EQ(files_.HostPath("C:\\RENEGADE\\DATA\\USERS.DAT"),
            dir_.File("drive-c/Renegade/data/Users.Dat"));
  EXPECT_EQ(files_.HostPath("c:\\renegade\\DATA\\"), dir_.File("drive-c/Renegade/data/"));
  // A new name keeps its spelling; a missing folder stops the look-up there.
  EXPECT_EQ(files_.HostPath("C:\\RENEGADE\\NEW.TXT"), dir_.File("drive-c/Renegade/NEW.TXT"));
  EXPECT_EQ(files_.HostPath("C:\\NOPE\\X"), dir_.File("drive-c/NOPE/X"));
  // Names without a drive are relative, host absolute paths stand as they are.
  WriteBytes(dir_.File("quorax.cfg"), "x");
  EXPECT_EQ(files_.HostPath("QUORAX.CFG"), "quorax.cfg");
  EXPECT_EQ(files_.HostPath(dir_.File("Drive-C/RENEGADE/")), dir_.File("drive-c/Renegade/"));
}

// Whether a name is taken from the working folder is told as HostPath resolves it: the blanks
// at its ends are no part of it.
TEST(DosNamesTest, ANameIsRelativeWithoutADriveOrALeadingSlash) {
  const std::pair<const char*, bool> cases[] = {
      {"DATA\\", true},       {"", true},        {"  DATA\\", true}, {"C:\\BBS\\", false},
      {" C:\\BBS\\ ", false}, {"c:DATA", false}, {"\\BBS\\", false}, {"/srv/bbs/", false},
      {"  \\BBS", false},     {"1:\\BBS", true},
  };
  for (const auto& [name, relative] : cases) {
    EXPECT_EQ(IsRelativeDosName(name), relative) << "\"" << name << "\"";
  }
}

TEST_F(FilesTest, ADriveWithoutMappingNamesTheVariableToSet) {
  ExpectRunError(
      3, [&] { files_.HostPath("D:\\BBS\\RENEGADE.DAT"); }, "QUORAX_DRIVE_D");
  EXPECT_FALSE(files_.FileExists("D:\\BBS\\RENEGADE.DAT"));
}

TEST_F(FilesTest, FileExistsOnlyForFilesThatOpenForReadingAndWriting) {
  WriteBytes(dir_.File("QUORAX.CFG"), "x");
  mkdir(dir_.File("QUORAX.AWD").c_str(), 0755);
  EXPECT_TRUE(files_.FileExists("QUORAX.CFG"));
  EXPECT_TRUE(files_.FileExists("quorax.cfg"));
  EXPECT_FALSE(files_.FileExists("QUORAX.AWD"));  // a folder
  EXPECT_FALSE(files_.FileExists("MISSING.RNK"));
  EXPECT_FALSE(files_.FileExists("NOFOLDER\\X.RNK"));
  EXPECT_FALSE(files_.FileExists(""));
}

TEST_F(FilesTest, ReadFailuresCarryTheirErrorNumbers) {
  WriteBytes(dir_.File("SHORT.CFG"), std::string(136, 'a'));
  mkdir(dir_.File("ADIR").c_str(), 0755);
  auto read = [&](const char* name) {
    return RunErrorOf([&] { files_.ReadRecord(name, 141, FileSystem::Access::kReadWrite); }).code();
  };
  EXPECT_EQ(read("SHORT.CFG"), 100);
  EXPECT_EQ(read("MISSING.CFG"), 2);
  EXPECT_EQ(read("NOFOLDER\\MISSING.CFG"), 3);
  EXPECT_EQ(read("ADIR"), 5);
  WriteBytes(dir_.File("LONG.CFG"), std::string(141, 'b') + "tail");
  EXPECT_EQ(files_.ReadRecord("long.cfg", 141, FileSystem::Access::kRead), std::string(141, 'b'));
}

TEST_F(FilesTest, RecordReaderStreamsWholeRecordsAndStopsOnAPartialOne) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data += std::string(1567, static_cast<char>(i % 251));
  WriteBytes(dir_.File("USERS.RNK"), data + "xyz");
  auto reader = files_.OpenRecords("USERS.RNK", 1567, FileSystem::Access::kRead);
  std::string record(1567, '\0');
  int count = 0;
  ExpectRunError(100, [&] {
    while (reader->Next(reinterpret_cast<uint8_t*>(record.data()))) {
      ASSERT_EQ(record, std::string(1567, static_cast<char>(count % 251)));
      ++count;
    }
  });
  EXPECT_EQ(count, 5000);
}

TEST_F(FilesTest, WriteNewReplacesTheFileAndKeepsItsPermissions) {
  WriteBytes(dir_.File("QUORAX.CFG"), "old");
  chmod(dir_.File("QUORAX.CFG").c_str(), 0640);
  files_.WriteNew("quorax.cfg", "new bytes");
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.CFG")), "new bytes");
  struct stat st;
  ASSERT_EQ(stat(dir_.File("QUORAX.CFG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ListDir(dir_.path()), (std::vector<std::string>{"QUORAX.CFG", "drive-c"}));
}

TEST_F(FilesTest, WriteNewRefusesFoldersAndMissingPaths) {
  mkdir(dir_.File("QUORAX.AWD").c_str(), 0755);
  ExpectRunError(5, [&] { files_.WriteNew("QUORAX.AWD", "x"); });
  ExpectRunError(3, [&] { files_.WriteNew("NOFOLDER\\QUORAX.AWD", "x"); });
  ExpectRunError(3, [&] { files_.WriteNew("E:\\QUORAX.AWD", "x"); });
}

// Every operation of a replacement, made to fail in turn, leaves the old file whole and no
// temporary file behind.
TEST_F(FilesTest, AFailureAtAnyStepOfAReplacementLeavesTheOldFileWhole) {
  WriteBytes(dir_.File("QUORAX.RNK"), "old ranks");
  FaultyFileSystem faulty(fs_);
  Files files(faulty, env_);
  files.WriteNew("QUORAX.RNK", "probe");
  int64_t operations = faulty.operation_count();
  ASSERT_GE(operations, 5);  // create, write, sync, close, rename (and the folder sync)
  WriteBytes(dir_.File("QUORAX.RNK"), "old ranks");
  for (int error : {ENOSPC, EIO}) {
    for (int64_t n = 1; n <= operations; ++n) {
      FaultyFileSystem fail(fs_);
      fail.FailOperation(n, error);
      Files failing(fail, env_);
      int code =
          RunErrorOf([&] { failing.WriteNew("QUORAX.RNK", std::string(300000, 'n')); }).code();
      EXPECT_NE(code, 0) << "operation " << n;
      std::string now = ReadBytes(dir_.File("QUORAX.RNK"));
      if (n < operations) {
        EXPECT_EQ(now, "old ranks") << "operation " << n;
      } else {
        // The folder sync comes after the rename: the new file is in place, the failure told.
        EXPECT_EQ(now, std::string(300000, 'n'));
        WriteBytes(dir_.File("QUORAX.RNK"), "old ranks");
      }
      EXPECT_EQ(ListDir(dir_.path()), (std::vector<std::string>{"QUORAX.RNK", "drive-c"}))
          << "operation " << n;
    }
  }
}

TEST_F(FilesTest, CopyCheckedCopiesByteForByte) {
  std::string data = Hex("00 01 FF 1A 0D 0A") + std::string(3000000, 'u');
  WriteBytes(dir_.File("drive-c/USERS.DAT"), data);
  files_.CopyChecked("C:\\USERS.DAT", "C:\\USERS.RNK");
  EXPECT_EQ(ReadBytes(dir_.File("drive-c/USERS.RNK")), data);
  ExpectRunError(2, [&] { files_.CopyChecked("C:\\NONE.DAT", "C:\\NONE.RNK"); });
  EXPECT_FALSE(PathExists(dir_.File("drive-c/NONE.RNK")));
}

// Reports every file's times as the same old ones, as a file system whose times are too coarse to
// show a write; the times are taken as such.
class FrozenTimesFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int Stat(const std::string& path, FileInfo* info) override {
    int result = ForwardingFileSystem::Stat(path, info);
    if (result == 0 && !info->is_directory) {
      info->modified_ns = info->changed_ns = 946684800000000000;
      info->coarse_times = true;
    }
    return result;
  }
};

// Counts the opens of `path` and, with `change`, writes it anew (`bytes`, in place or as another
// file put in its place) right after the first block of it was read. Times count as fine, unless
// they are frozen.
class ChangingFileSystem : public FrozenTimesFileSystem {
 public:
  enum class Change { kNone, kInPlace, kReplaced };
  ChangingFileSystem(FileSystem& inner, std::string path, Change change, std::string bytes,
                     bool frozen)
      : FrozenTimesFileSystem(inner),
        path_(std::move(path)),
        change_(change),
        bytes_(std::move(bytes)),
        frozen_(frozen) {}
  int Stat(const std::string& path, FileInfo* info) override {
    if (frozen_) return FrozenTimesFileSystem::Stat(path, info);
    int result = ForwardingFileSystem::Stat(path, info);
    info->coarse_times = false;
    return result;
  }
  int Open(const std::string& path, Access access, std::unique_ptr<ReadableFile>* file) override {
    int result = ForwardingFileSystem::Open(path, access, file);
    if (result == 0 && path == path_ && ++opens_ == 1 && change_ != Change::kNone) {
      *file = std::make_unique<Changing>(*this, std::move(*file));
    }
    return result;
  }
  int opens() const { return opens_; }

 private:
  class Changing : public ForwardingReadableFile {
   public:
    Changing(ChangingFileSystem& fs, std::unique_ptr<ReadableFile> inner)
        : ForwardingReadableFile(std::move(inner)), fs_(fs) {}
    int64_t Read(void* buffer, size_t size, int* error) override {
      int64_t n = ForwardingReadableFile::Read(buffer, size, error);
      if (n > 0 && !changed_) {
        changed_ = true;
        fs_.ChangeFile();
      }
      return n;
    }

   private:
    ChangingFileSystem& fs_;
    bool changed_ = false;
  };

  void ChangeFile() {
    if (change_ == Change::kReplaced) {
      WriteBytes(path_ + ".new", bytes_);
      std::rename((path_ + ".new").c_str(), path_.c_str());
      return;
    }
    std::FILE* file = std::fopen(path_.c_str(), "r+b");
    std::fwrite(bytes_.data(), 1, bytes_.size(), file);
    std::fclose(file);
  }

  std::string path_;
  Change change_;
  std::string bytes_;
  bool frozen_;
  int opens_ = 0;
};

TEST_F(FilesTest, CopyCheckedReadsTheSourceOnceAndRefusesOneWrittenDuringTheCopy) {
  using Change = ChangingFileSystem::Change;
  const std::string settings = std::string(600000, 's');
  std::string saved = settings;
  saved[7] = 'X';
  struct Case {
    const char* what;
    Change change;
    std::string bytes;
  };
  const Case cases[] = {
      {"unchanged", Change::kNone, ""},
      {"a record saved in place", Change::kInPlace, saved},
      {"grown", Change::kInPlace, settings + "more"},
      {"replaced by the same bytes", Change::kReplaced, settings},
  };
  for (bool frozen : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (frozen ? " (coarse times)" : ""));
      WriteBytes(dir_.File("QUORAX.CFG"), settings);
      WriteBytes(dir_.File("QUORAX.100"), "stale backup");
      ChangingFileSystem changing(fs_, "QUORAX.CFG", c.change, c.bytes, frozen);
      Files files(changing, env_);
      if (c.change == Change::kNone) {
        FileIdentity identity = files.CopyChecked("QUORAX.CFG", "QUORAX.100");
        EXPECT_EQ(ReadBytes(dir_.File("QUORAX.100")), settings);
        EXPECT_EQ(identity.by_content, frozen);
        // Where the times tell, the source is read once, and the copy not at all.
        EXPECT_EQ(changing.opens(), frozen ? 2 : 1);
        continue;
      }
      // A write into the part already copied, a longer file, or another file put in its place,
      // as the times show it or, where they cannot, the content does.
      EXPECT_THROW(files.CopyChecked("QUORAX.CFG", "QUORAX.100"), FileChanged);
      EXPECT_EQ(ReadBytes(dir_.File("QUORAX.100")), "stale backup");
      EXPECT_EQ(ListDir(dir_.path()),
                (std::vector<std::string>{"QUORAX.100", "QUORAX.CFG", "drive-c"}));
    }
  }
}

TEST_F(FilesTest, CopyCheckedTellsAFailedWriteFromASourceWrittenDuringTheCopy) {
  WriteBytes(dir_.File("QUORAX.CFG"), std::string(600000, 's'));
  for (int64_t n = 1;; ++n) {
    FaultyFileSystem faulty(fs_);
    faulty.FailOperation(n, EIO);
    Files files(faulty, env_);
    try {
      files.CopyChecked("QUORAX.CFG", "QUORAX.100");
      EXPECT_EQ(ReadBytes(dir_.File("QUORAX.100")), std::string(600000, 's'));
      break;
    } catch (const FileChanged&) {
      ADD_FAILURE() << "operation " << n << ": a fault of the disk taken for a write";
    } catch (const RunError&) {
      // Not there, or whole when only the folder's sync after its rename failed.
      if (PathExists(dir_.File("QUORAX.100"))) {
        EXPECT_EQ(ReadBytes(dir_.File("QUORAX.100")), std::string(600000, 's')) << n;
        std::remove(dir_.File("QUORAX.100").c_str());
      }
    }
    EXPECT_EQ(ListDir(dir_.path()), (std::vector<std::string>{"QUORAX.CFG", "drive-c"})) << n;
  }
}

TEST_F(FilesTest, ACopiedFileIsUnchangedUntilItIsWrittenReplacedOrRemoved) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> change;
    bool unchanged;
  };
  const Case cases[] = {
      {"nothing", [](const std::string&) {}, true},
      {"only read", [](const std::string& path) { ReadBytes(path); }, true},
      {"a record saved in place",
       [](const std::string& path) {
         std::string bytes = ReadBytes(path);
         bytes[7] = 'X';
         std::FILE* file = std::fopen(path.c_str(), "r+b");
         std::fwrite(bytes.data(), 1, bytes.size(), file);
         std::fclose(file);
       },
       false},
      {"a record added",
       [](const std::string& path) { WriteBytes(path, ReadBytes(path) + "more"); }, false},
      {"replaced by another file",
       [](const std::string& path) {
         WriteBytes(path + ".new", ReadBytes(path));
         std::rename((path + ".new").c_str(), path.c_str());
       },
       false},
      {"removed", [](const std::string& path) { std::remove(path.c_str()); }, false},
  };
  // By the times where they show every write (whether they do for a file written a moment ago
  // depends on the clock: then the content decides), and by the content where they do not.
  FrozenTimesFileSystem frozen(fs_);
  for (FileSystem* fs : std::vector<FileSystem*>{&fs_, &frozen}) {
    Files files(*fs, env_);
    for (const Case& c : cases) {
      WriteBytes(dir_.File("USERS.DAT"), std::string(5000, 'u'));
      FileIdentity identity = files.CopyChecked("USERS.DAT", "USERS.RNK");
      EXPECT_EQ(ReadBytes(dir_.File("USERS.RNK")), std::string(5000, 'u'));
      if (fs == &frozen) {
        EXPECT_TRUE(identity.by_content);
      }
      c.change("USERS.DAT");
      EXPECT_EQ(files.IsUnchanged("USERS.DAT", identity), c.unchanged)
          << c.what << (fs == &frozen ? " (coarse times)" : "");
    }
  }
}

TEST_F(FilesTest, PendingFileIsInvisibleUntilCommitAndGoneWhenDropped) {
  WriteBytes(dir_.File("USERS.DAT"), "old");
  {
    auto pending = files_.CreatePending("USERS.DAT");
    pending->Write("0123456789");
    pending->WriteAt("AB", 2);
    EXPECT_EQ(pending->ReadAt(0, 10), "01AB456789");
    EXPECT_EQ(ReadBytes(dir_.File("USERS.DAT")), "old");
  }
  EXPECT_EQ(ListDir(dir_.path()), (std::vector<std::string>{"USERS.DAT", "drive-c"}));
  auto pending = files_.CreatePending("USERS.DAT");
  pending->Write("new");
  pending->Commit();
  EXPECT_EQ(ReadBytes(dir_.File("USERS.DAT")), "new");
}

TEST_F(FilesTest, APendingFileKeepsTheChecksumOfWhatItHoldsThroughWritesInPlace) {
  // Records of 1567 bytes as the prizes rewrite them: at places that are no multiple of 8, in the
  // last partial word, and past the end, which is read back for it.
  struct Case {
    int64_t offset;
    std::string bytes;
  };
  const std::string record(1567, 'r');
  const Case cases[] = {{1567, std::string(1567, 'p')},
                        {3 * 1567 + 5, "paid"},
                        {0, "x"},
                        {5 * 1567 - 3, "end"},
                        {5 * 1567 - 1, "past the end"}};
  auto pending = files_.CreatePending("USERS.DAT");
  for (int k = 0; k < 5; ++k) pending->Write(record);
  std::string expected(5 * 1567, 'r');
  for (const Case& c : cases) {
    pending->WriteAt(c.bytes, c.offset);
    expected.resize(std::max(expected.size(), c.offset + c.bytes.size()));
    expected.replace(static_cast<size_t>(c.offset), c.bytes.size(), c.bytes);
    Checksum sum;
    sum.Add(expected);
    EXPECT_EQ(pending->checksum(), sum.Value()) << c.offset;
    EXPECT_EQ(pending->ReadAt(0, expected.size() + 1), expected) << c.offset;
  }
  pending->Finish();
  EXPECT_EQ(pending->checksum(), FileChecksum(files_.host(), pending->temp_path()));
}

TEST_F(FilesTest, ADeferredFileIsInPlaceAtOnceAndSyncedWithTheCommitThatRelies) {
  WriteBytes(dir_.File("USERS.DAT"), std::string(5000, 'u'));
  WriteBytes(dir_.File("USERS.RNK"), "yesterday");
  // Syncs, folder syncs and renames, in order.
  std::vector<std::string> steps;
  struct Recording : ForwardingFileSystem {
    Recording(FileSystem& inner, std::vector<std::string>& steps)
        : ForwardingFileSystem(inner), steps_(steps) {}
    int CreateNew(const std::string& path, mode_t mode,
                  std::unique_ptr<WritableFile>* file) override {
      int result = ForwardingFileSystem::CreateNew(path, mode, file);
      if (result == 0) *file = std::make_unique<Synced>(steps_, std::move(*file));
      return result;
    }
    int Rename(const std::string& from, const std::string& to) override {
      steps_.push_back("rename " + to);
      return ForwardingFileSystem::Rename(from, to);
    }
    int SyncDirectory(const std::string& directory) override {
      steps_.push_back("syncdir " + directory);
      return ForwardingFileSystem::SyncDirectory(directory);
    }
    struct Synced : ForwardingWritableFile {
      Synced(std::vector<std::string>& steps, std::unique_ptr<WritableFile> inner)
          : ForwardingWritableFile(std::move(inner)), steps_(steps) {}
      int Sync() override {
        steps_.push_back("sync");
        return ForwardingWritableFile::Sync();
      }
      std::vector<std::string>& steps_;
    };
    std::vector<std::string>& steps_;
  } recording(fs_, steps);
  Files files(recording, env_);
  files.CopyChecked("USERS.DAT", "USERS.RNK", Durability::kDeferred);
  EXPECT_EQ(ReadBytes(dir_.File("USERS.RNK")), std::string(5000, 'u'));
  EXPECT_EQ(steps, std::vector<std::string>{"rename USERS.RNK"});
  // A second copy replaces the first, which nothing relies on any more.
  files.CopyChecked("USERS.DAT", "USERS.RNK", Durability::kDeferred);
  EXPECT_EQ(files.host().SyncDeferredFiles(), std::vector<std::string>{"."});
  EXPECT_EQ(steps, (std::vector<std::string>{"rename USERS.RNK", "rename USERS.RNK", "sync"}));
  EXPECT_EQ(files.host().SyncDeferredFiles(), std::vector<std::string>{});
  steps.clear();
  files.CopyChecked("USERS.DAT", "USERS.RNK");
  EXPECT_EQ(steps, (std::vector<std::string>{"sync", "rename USERS.RNK", "syncdir ."}));
}

// A FIFO would block an open or a read for ever and a device would never end: neither is opened,
// and every way in stops with runtime error 5 naming what the file is.
TEST_F(FilesTest, FifosDevicesAndSocketsAreRefusedWithoutBlocking) {
  ASSERT_EQ(mkfifo(dir_.File("USERS.DAT").c_str(), 0666), 0);
  std::filesystem::create_symlink("/dev/zero", dir_.File("QUORAX.RNK"));
  struct Case {
    const char* name;
    FileType type;
    const char* named;
  };
  for (const Case& c : {Case{"USERS.DAT", FileType::kFifo, "USERS.DAT is a FIFO, not a file"},
                        Case{"QUORAX.RNK", FileType::kCharacterDevice,
                             "QUORAX.RNK (a link to /dev/zero) is a "
                             "character device, not a file"}}) {
    FileInfo info;
    ASSERT_EQ(fs_.Stat(c.name, &info), 0);
    EXPECT_EQ(info.type, c.type) << c.name;
    std::unique_ptr<ReadableFile> file;
    EXPECT_EQ(fs_.Open(c.name, FileSystem::Access::kRead, &file), kNotARegularFile) << c.name;
    EXPECT_EQ(fs_.Open(c.name, FileSystem::Access::kReadWrite, &file), kNotARegularFile);
    EXPECT_EQ(fs_.CheckWritable(c.name), kNotARegularFile) << c.name;
    const std::function<void()> ways_in[] = {
        [&] { files_.FileExists(c.name); },
        [&] { files_.ReadAll(c.name, FileSystem::Access::kRead); },
        [&] { files_.WriteNew(c.name, "x"); },
        [&] { files_.CheckCanCreate(c.name); },
        [&] { files_.CopyChecked(c.name, "COPY.DAT"); },
    };
    for (const auto& way_in : ways_in) {
      SCOPED_TRACE(c.name);
      RunError error = ExpectRunError(5, way_in);
      EXPECT_EQ(error.detail().find(c.named), 0u) << error.detail();
    }
  }
  EXPECT_EQ(ListDir(dir_.path()), (std::vector<std::string>{"QUORAX.RNK", "USERS.DAT", "drive-c"}));
}

// A file written anew through a link replaces the link's final target (a relative target is
// relative to the link's folder); the temporary file is made beside that target.
TEST_F(FilesTest, WritingThroughLinksReplacesTheirFinalTarget) {
  namespace fs = std::filesystem;
  fs::create_directories(dir_.File("real/deep"));
  fs::create_directories(dir_.File("links"));
  WriteBytes(dir_.File("real/deep/USERS.DAT"), "old");
  fs::create_symlink("../real/deep/USERS.DAT", dir_.File("links/second"));
  fs::create_symlink("links/second", dir_.File("USERS.DAT"));
  auto pending = files_.CreatePending("users.dat");
  EXPECT_EQ(pending->target_path(), "links/../real/deep/USERS.DAT");
  EXPECT_EQ(pending->temp_path().find("links/../real/deep/USERS.DAT."), 0u) << pending->temp_path();
  pending->Write("new");
  pending->Commit();
  EXPECT_EQ(ReadBytes(dir_.File("real/deep/USERS.DAT")), "new");
  EXPECT_EQ(fs::read_symlink(dir_.File("USERS.DAT")), "links/second");
  EXPECT_EQ(fs::read_symlink(dir_.File("links/second")), "../real/deep/USERS.DAT");
  EXPECT_EQ(ListDir(dir_.File("real/deep")), std::vector<std::string>{"USERS.DAT"});

  // A link to nothing is not made a file: runtime error 2 names the link and its target.
  fs::create_symlink(dir_.File("gone/QUORAXS.ANS"), dir_.File("drive-c/QUORAXS.ANS"));
  for (const std::function<void()>& write :
       std::vector<std::function<void()>>{[&] { files_.WriteNew("C:\\QUORAXS.ANS", "x"); },
                                          [&] { files_.CheckCanCreate("C:\\QUORAXS.ANS"); }}) {
    RunError error = ExpectRunError(2, write);
    EXPECT_EQ(error.detail(), "C:\\QUORAXS.ANS (host file " + dir_.File("drive-c/QUORAXS.ANS") +
                                  ", a link to " + dir_.File("gone/QUORAXS.ANS") +
                                  "): file not found: the link's target does not exist; make " +
                                  dir_.File("gone/QUORAXS.ANS") +
                                  " or put the file in the link's place");
  }
  EXPECT_FALSE(PathExists(dir_.File("gone")));
  // Links that go round are a path that cannot be found.
  fs::create_symlink("LOOP.B", dir_.File("LOOP.A"));
  fs::create_symlink("LOOP.A", dir_.File("LOOP.B"));
  ExpectRunError(3, [&] { files_.WriteNew("LOOP.A", "x"); });
}

TEST_F(FilesTest, FreshFilesTakeTheModeOfTheFileTheyCopy) {
  mode_t old_umask = umask(027);
  WriteBytes(dir_.File("USERS.DAT"), "private");
  chmod(dir_.File("USERS.DAT").c_str(), 0600);
  files_.CopyChecked("USERS.DAT", "USERS.RNK");
  files_.WriteNew("QUORAXS.ANS", "bulletin");
  struct stat st;
  ASSERT_EQ(stat(dir_.File("USERS.RNK").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(stat(dir_.File("QUORAXS.ANS").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);  // 0666 less the umask
  // A copy over an older one keeps the older one's mode, as every replacement does.
  chmod(dir_.File("USERS.RNK").c_str(), 0660);
  files_.CopyChecked("USERS.DAT", "USERS.RNK");
  ASSERT_EQ(stat(dir_.File("USERS.RNK").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  umask(old_umask);
}

// Stored names are code page 437; on the host their characters are UTF-8, or, on a board copied
// from DOS as it was, the bytes themselves. The folder of a drive is a host name already.
TEST_F(FilesTest, StoredNamesFindTheirFilesInUtf8OrAsTheirBytes) {
  namespace fs = std::filesystem;
  fs::create_directories(dir_.File("drive-c/bbs\xC3\xA9/data"));
  fs::create_directories(dir_.File("drive-c/dos\x82"));
  fs::create_directories(dir_.File("d\xC3\xA9p\xC3\xB4t"));
  env_.Set("QUORAX_DRIVE_D", dir_.File("d\xC3\xA9p\xC3\xB4t"));
  struct Case {
    std::string name;
    std::string host;
  };
  const Case cases[] = {
      {"C:\\BBS\x82\\DATA\\", dir_.File("drive-c/bbs\xC3\xA9/data/")},
      {"C:\\BBS\x90\\DATA\\USERS.DAT", dir_.File("drive-c/bbs\xC3\xA9/data/USERS.DAT")},
      {"C:\\DOS\x82\\X", dir_.File("drive-c/dos\x82/X")},
      {"C:\\NEW\x82\\X", dir_.File("drive-c/NEW\xC3\xA9/X")},
      {"D:\\\x9A.TXT", dir_.File("d\xC3\xA9p\xC3\xB4t/\xC3\x9C.TXT")},
  };
  for (const Case& c : cases) EXPECT_EQ(files_.HostPath(c.name), c.host) << c.name;

  // Reports give the host path in code page 437, as the screen shows every text.
  RunError error = ExpectRunError(kErrorFileNotFound, [&] {
    files_.ReadAll("C:\\BBS\x82\\DATA\\USERS.DAT", FileSystem::Access::kRead);
  });
  EXPECT_EQ(error.detail(), "C:\\BBS\x82\\DATA\\USERS.DAT (host file " +
                                HostNameToCp437(dir_.File("drive-c/")) +
                                "bbs\x82/data/USERS.DAT): file not found");
}

// The check before a run finds what the writer would meet, without making anything.
TEST_F(FilesTest, CheckCanCreateFindsMissingFoldersAndRefusedTargets) {
  WriteBytes(dir_.File("PLAIN"), "x");
  mkdir(dir_.File("MISC").c_str(), 0755);
  mkdir(dir_.File("MISC/QUORAXS.ANS").c_str(), 0755);
  struct Case {
    const char* name;
    int code;
  };
  for (const Case& c :
       {Case{"QUORAXS.ANS", 0}, Case{"C:\\QUORAXS.ANS", 0}, Case{"NOFOLDER\\QUORAXS.ANS", 3},
        Case{"PLAIN\\QUORAXS.ANS", 3}, Case{"E:\\QUORAXS.ANS", 3}, Case{"MISC\\QUORAXS.ANS", 5}}) {
    EXPECT_EQ(RunErrorOf([&] { files_.CheckCanCreate(c.name); }).code(), c.code) << c.name;
  }
  EXPECT_EQ(ListDir(dir_.path()), (std::vector<std::string>{"MISC", "PLAIN", "drive-c"}));
}

}  // namespace
}  // namespace quorax
