/*
 * Checks how the data path, release and node file are read out of RENEGADE.DAT, and how the user
 * file is copied to USERS.RNK while a pass reads it. Each test writes its files into a temporary
 * folder, sets state_ and runs a step through a Context. It then checks state_, the error code or
 * what lies on disk. The last test puts a file system between the backup and the disk that changes
 * USERS.DAT after the first read, so that the backup has to notice it.
 */
#include "data/renegade_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/files/forwarding_file_system.h"
#include "platform/run_error.h"
#include "support/context_fixture.h"
#include "support/expect_run_error.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ListDir;
using testing::PathExists;
using testing::ReadBytes;
using testing::ScopedChdir;
using testing::TempDir;
using testing::WriteBytes;

constexpr size_t kGeneralSize = 9471;

// A RENEGADE.DAT whose leading text is `data_path` (its length byte as given).
std::string GeneralRecord(const std::string& data_path, size_t size = kGeneralSize) {
  // The filler is not zero, so a reader that ran past the length byte would bring back Z
  // characters instead of a clean end.
  std::string record(size, '\x5A');
  // The length is stored uncut even where it exceeds what the reader keeps, as with the 54
  // characters of the long path below.
  record[0] = static_cast<char>(data_path.size());
  record.replace(1, data_path.size(), data_path);
  return record;
}

class RenegadeFilesTest : public testing::ContextTest {
 protected:
  RenegadeFilesTest() { env_.Set("QUORAX_DRIVE_C", dir_.path()); }
  // The steps write their results into the fixture's state_, which is where the tests look for
  // them; it carries over from one context to the next within a test.
  Context ctx() { return Context{state_, console_, files_, clock_, CreditsEdition()}; }
  // The runtime error that `step` stops with, or 0.
  int ErrorOf(void (*step)(Context&)) {
    Context c = ctx();
    return testing::RunErrorOf([&] { step(c); }).code();
  }
};

TEST_F(RenegadeFilesTest, DataPathIsTheLeadingTextOfRenegadeDatCutTo35) {
  WriteBytes(dir_.File("RENEGADE.DAT"), GeneralRecord("C:\\RENEGADE\\DATA\\"));
  state_.config.renegade_path.Set("C:\\");
  Context c = ctx();
  ReadDataPath(c);
  EXPECT_EQ(state_.data_path, "C:\\RENEGADE\\DATA\\");

  // 3 + 50 + 1 = 54 characters, of which the first 35 are expected back: "C:\" and 32 of the Ds,
  // without the closing backslash.
  std::string long_path = "C:\\" + std::string(50, 'D') + "\\";
  WriteBytes(dir_.File("RENEGADE.DAT"), GeneralRecord(long_path));
  ReadDataPath(c);
  EXPECT_EQ(state_.data_path, long_path.substr(0, 35));
}

// The Y2K alphas keep the data path first, 1.18a to 1.35 at offset 275 after the password
// question; both read its 40 characters whole and tell where MULTNODE.DAT lies.
TEST_F(RenegadeFilesTest, LaterReleasesKeepAFortyCharacterDataPathWhereTheyKeepIt) {
  // 3 + 36 + 1 = 40 characters, the longest path the field holds; a cut to 35 would show.
  const std::string forty = "C:\\" + std::string(36, 'D') + "\\";
  struct Case {
    size_t size;
    size_t at;
    std::string mult_path;  // at 5910
    Release release;
    std::string node_file;
  };
  // The last two rows differ only in the folder at 5910: without one a kY2k board gets no node
  // file, whereas kR562 takes it from the data path.
  const Case cases[] = {
      {11392, 275, "", Release::kR562, forty + "MULTNODE.DAT"},
      {11473, 275, "", Release::kR562, forty + "MULTNODE.DAT"},
      {9473, 0, "C:\\MULT\\", Release::kY2k, "C:\\MULT\\MULTNODE.DAT"},
      {9473, 0, "", Release::kY2k, ""},
  };
  for (const Case& c : cases) {
    // Where the data path lies at 275, the question stays at the start of the record, so a reader
    // that looked there would return it as the path. At offset 0 the path overwrites it.
    std::string record = GeneralRecord("What was your favorite pet's name?", c.size);
    // 41 bytes are the length byte and 40 characters; replacing as many as are put in keeps all
    // later offsets in place.
    record.replace(c.at, 41, static_cast<char>(forty.size()) + forty);
    // Padded with zeros to 41 bytes for the same reason: "C:\MULT\" gives 1 + 8 + 32.
    record.replace(5910, 41,
                   static_cast<char>(c.mult_path.size()) + c.mult_path +
                       std::string(40 - c.mult_path.size(), '\0'));
    WriteBytes(dir_.File("RENEGADE.DAT"), record);
    Context c_ctx = ctx();
    ReadDataPath(c_ctx);
    EXPECT_EQ(state_.data_path, forty) << c.size;
    EXPECT_EQ(state_.release, c.release) << c.size;
    EXPECT_EQ(state_.node_file, c.node_file) << c.size;
  }
  // The boards of releases before 1996 keep no node file.
  WriteBytes(dir_.File("RENEGADE.DAT"), GeneralRecord("DATA\\"));
  // state_ still says kY2k from the last case, so this also shows that the release is set anew at
  // each read.
  Context c_ctx = ctx();
  ReadDataPath(c_ctx);
  EXPECT_EQ(state_.release, Release::kR1567);
  EXPECT_EQ(state_.node_file, "");
}

TEST_F(RenegadeFilesTest, RenegadeDatThatIsMissingOrShortStops) {
  ASSERT_EQ(mkdir(dir_.File("bbs").c_str(), 0755), 0);
  WriteBytes(dir_.File("bbs/RENEGADE.DAT"), GeneralRecord("DATA\\"));
  // The folder on disk is bbs in small letters, so this passes only if names are matched without
  // regard to case.
  state_.config.renegade_path.Set("BBS\\");
  EXPECT_EQ(ErrorOf(ReadDataPath), 0);
  // Without the closing backslash the two names run together: BBSRENEGADE.DAT.
  state_.config.renegade_path.Set("BBS");
  EXPECT_EQ(ErrorOf(ReadDataPath), kErrorFileNotFound);
  // One byte less than a whole record: the file is found, but the read fails.
  WriteBytes(dir_.File("bbs/RENEGADE.DAT"), GeneralRecord("DATA\\", kGeneralSize - 1));
  state_.config.renegade_path.Set("BBS\\");
  EXPECT_EQ(ErrorOf(ReadDataPath), kErrorDiskRead);
}

// Reads the whole user file through the backup, record by record; returns the bytes read.
std::string ReadThrough(UserFileBackup& backup) {
  std::string read;
  // Next fills one whole record at each call, so the buffer must hold the full 1567 bytes.
  std::vector<uint8_t> record(1567);
  while (backup.Next(record.data())) read.append(record.begin(), record.end());
  return read;
}

// More than one block of 1567-byte records, each byte numbered.
std::string UserBytes(size_t records) {
  std::string users(records * 1567, '\0');
  // As 31 is odd, the bytes repeat only after 256, and 1567 is no multiple of that: record 0
  // starts with 0, record 1 with 193. A record copied twice, left out or out of order would
  // therefore show.
  for (size_t i = 0; i < users.size(); ++i) users[i] = static_cast<char>(i * 31);
  return users;
}

TEST_F(RenegadeFilesTest, TheBackupCopiesWhatThePassReadsAndIsPutInPlaceOnlyAtItsEnd) {
  ASSERT_EQ(mkdir(dir_.File("data").c_str(), 0755), 0);
  const std::string users = UserBytes(200);
  WriteBytes(dir_.File("data/USERS.DAT"), users);
  state_.data_path = "C:\\DATA\\";
  for (bool dry_run : {false, true}) {
    SCOPED_TRACE(dry_run ? "dry run" : "real run");
    // Written again in each round, since the real run before has replaced it with the new copy.
    WriteBytes(dir_.File("data/USERS.RNK"), "an older copy");
    state_.dry_run = dry_run;
    Context c = ctx();
    UserFileBackup backup(c);
    EXPECT_EQ(ReadThrough(backup), users);
    // Until its end the pass may stop: USERS.RNK is the older copy still.
    EXPECT_EQ(ReadBytes(dir_.File("data/USERS.RNK")), "an older copy");
    // In a real run Finish has put the copy in place and returns null; in a dry run it hands the
    // finished temporary file to the caller.
    std::unique_ptr<PendingFile> copy = backup.Finish();
    ASSERT_TRUE(state_.user_file_copy.has_value());
    EXPECT_EQ(state_.user_file_copy->size, static_cast<int64_t>(users.size()));
    if (dry_run) {
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(ReadBytes(copy->temp_path()), users);
      EXPECT_EQ(ReadBytes(dir_.File("data/USERS.RNK")), "an older copy");
      // Without this the temporary file would still be in the folder when it is listed below.
      EXPECT_EQ(copy->Discard(), 0);
    } else {
      EXPECT_EQ(copy, nullptr);
      EXPECT_EQ(ReadBytes(dir_.File("data/USERS.RNK")), users);
    }
    EXPECT_EQ(ReadBytes(dir_.File("data/USERS.DAT")), users);
    EXPECT_EQ(ListDir(dir_.File("data")), (std::vector<std::string>{"USERS.DAT", "USERS.RNK"}));
  }
}

TEST_F(RenegadeFilesTest, MissingUserFileStopsBeforeAnythingIsCopied) {
  WriteBytes(dir_.File("USERS.RNK"), "an older copy");
  state_.data_path = "";  // the current folder
  // Constructing the backup is enough to stop; no record has to be asked for.
  EXPECT_EQ(ErrorOf([](Context& c) { UserFileBackup backup(c); }), kErrorFileNotFound);
  EXPECT_EQ(ReadBytes(dir_.File("USERS.RNK")), "an older copy");
  EXPECT_FALSE(PathExists(dir_.File("USERS.DAT")));
  EXPECT_EQ(ListDir(dir_.path()), std::vector<std::string>{"USERS.RNK"});
}

// USERS.DAT as the board writes it right after the pass read its first block: a caller's record
// saved in place, a record cut short or half appended, or another file put in its place. The
// file's times may be coarse, as on FAT, where they never change.
class BoardWritingFileSystem : public ForwardingFileSystem {
 public:
  enum class Write { kInPlace, kCut, kHalfAppended, kReplaced };
  BoardWritingFileSystem(FileSystem& inner, Write write, bool coarse)
      : ForwardingFileSystem(inner), write_(write), coarse_(coarse) {}

  int Stat(const std::string& path, FileInfo* info) override {
    int result = ForwardingFileSystem::Stat(path, info);
    if (result == 0 && coarse_ && !info->is_directory) {
      // Both times stay the same at every call, so a comparison of times cannot reveal the write.
      // Folders keep their real ones.
      info->modified_ns = info->changed_ns = 946684800000000000;
      info->coarse_times = true;
    }
    return result;
  }
  int Open(const std::string& path, Access access, std::unique_ptr<ReadableFile>* file) override {
    int result = ForwardingFileSystem::Open(path, access, file);
    // The bare name matches because the test leaves data_path empty. Once the write has happened,
    // files are opened unwrapped.
    if (result == 0 && path == "USERS.DAT" && !written_) {
      *file = std::make_unique<Writing>(*this, std::move(*file));
    }
    return result;
  }

 private:
  class Writing : public ForwardingReadableFile {
   public:
    Writing(BoardWritingFileSystem& fs, std::unique_ptr<ReadableFile> inner)
        : ForwardingReadableFile(std::move(inner)), fs_(fs) {}
    int64_t Read(void* buffer, size_t size, int* error) override {
      int64_t n = ForwardingReadableFile::Read(buffer, size, error);
      // The read comes first, so the caller holds the old bytes of the block while the disk
      // already has the new ones. An error or the end of the file sets nothing off.
      if (n > 0 && !fs_.written_) fs_.WriteUserFile();
      return n;
    }

   private:
    BoardWritingFileSystem& fs_;
  };

  void WriteUserFile() {
    written_ = true;
    std::string bytes = ReadBytes("USERS.DAT");
    switch (write_) {
      case Write::kInPlace:
        // One bit changes and the size does not, so with coarse times neither size nor time tells
        // of it.
        bytes[1567 + 200] ^= 1;  // in record 1, read already
        break;
      case Write::kCut:
        // 313400 - 700 leaves 199 whole records and 867 bytes of the last.
        bytes.resize(bytes.size() - 700);
        break;
      case Write::kHalfAppended:
        bytes += std::string(700, 'n');
        break;
      case Write::kReplaced:
        // The bytes are the same, but they come in a different file under the old name; a reader
        // that has the old one open goes on reading that.
        WriteBytes("USERS.NEW", bytes);
        std::rename("USERS.NEW", "USERS.DAT");
        return;
    }
    // Opening for writing empties and refills the same file, so a reader that has it open meets
    // the new contents.
    std::FILE* file = std::fopen("USERS.DAT", "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

  Write write_;
  bool coarse_;
  bool written_ = false;
};

TEST_F(RenegadeFilesTest, AUserFileWrittenWhileThePassReadsItLeavesUsersRnkAsItWas) {
  using Write = BoardWritingFileSystem::Write;
  const struct {
    const char* what;
    Write write;
  } cases[] = {{"a record saved in place", Write::kInPlace},
               {"a record cut short", Write::kCut},
               {"a record half appended", Write::kHalfAppended},
               {"another file put in its place", Write::kReplaced}};
  state_.data_path = "";
  for (bool coarse : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (coarse ? ", coarse times" : ""));
      WriteBytes(dir_.File("USERS.DAT"), UserBytes(200));
      WriteBytes(dir_.File("USERS.RNK"), "an older copy");
      // A new one for each round, as it writes only once in its life.
      BoardWritingFileSystem board(fs_, c.write, coarse);
      Files files(board, env_);
      Context c_ctx{state_, console_, files, clock_, CreditsEdition()};
      // Caught where it shows: a record cut short while it is read, any other at the end.
      EXPECT_THROW(
          {
            UserFileBackup backup(c_ctx);
            ReadThrough(backup);
            backup.Finish();
          },
          FileChanged);
      EXPECT_EQ(ReadBytes(dir_.File("USERS.RNK")), "an older copy");
      // The backup is destroyed as the exception leaves the block, and no temporary file may
      // remain after it.
      EXPECT_EQ(ListDir(dir_.path()), (std::vector<std::string>{"USERS.DAT", "USERS.RNK"}));
    }
  }
}

}  // namespace
}  // namespace quorax
