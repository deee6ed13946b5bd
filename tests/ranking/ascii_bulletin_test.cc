#include "ranking/ascii_bulletin.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/faulty_file_system.h"
#include "platform/run_error.h"
#include "support/context_fixture.h"
#include "support/expect_run_error.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ExpectRunError;
using testing::ListDir;
using testing::ReadBytes;
using testing::RunErrorOf;
using testing::WriteBytes;

std::string GoldenPath(const std::string& name) {
  return (std::filesystem::path(__FILE__).parent_path() / "testdata" / name).string();
}

// The file's modification time, to the nanosecond, and its inode.
std::pair<timespec, ino_t> Stamp(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return {info.st_mtim, info.st_ino};
}
bool SameStamp(const std::pair<timespec, ino_t>& a, const std::pair<timespec, ino_t>& b) {
  return a.first.tv_sec == b.first.tv_sec && a.first.tv_nsec == b.first.tv_nsec &&
         a.second == b.second;
}

class AsciiBulletinTest : public testing::ContextTest {
 protected:
  AsciiBulletinTest() {
    state_.config = ConfigRecord::Defaults();
    state_.config.bulletin_name.Set("MISC\\QUORAXS.ANS");
    state_.run_mode = RunMode::kMaintenance;
    mkdir(dir_.File("MISC").c_str(), 0755);
  }

  Context ctx() { return MakeContext(); }
  void Write(int count) {
    Context context = ctx();
    WriteAsciiBulletin(context, list_, count, false);
  }

  TopList list_;
};

TEST(AsciiBulletinNameTest, TheBulletinsNameEndingInAsc) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\RENEGADE\\MISC\\QUORAXS.ANS", "C:\\RENEGADE\\MISC\\QUORAXS.ASC"},
      {"/srv/bbs/misc/top.ans", "/srv/bbs/misc/top.asc"},
      {"MISC\\TOP.Ans", "MISC\\TOP.asc"},
      {"TOP.TXT.ANS", "TOP.TXT.ASC"},
      {"C:TOP.ANS", "C:TOP.ASC"},
      // No extension: .ASC is added, also after a dot in a folder's name or a bare dot.
      {"QUORAXS", "QUORAXS.ASC"},
      {"C:\\BBS.V2\\TOP", "C:\\BBS.V2\\TOP.ASC"},
      {"TOP.", "TOP.ASC"},
      // The bulletin is itself the plain file's name.
      {"MISC\\QUORAXS.ASC", ""},
      {"misc/top.asc", ""},
  };
  for (const auto& [bulletin, plain] : cases) EXPECT_EQ(AsciiBulletinName(bulletin), plain);
}

// The list of the ANSI bulletin's golden file: a 36-character name, a 25-character rank, negative
// points, control bytes and a code page 437 letter in user data, and an entry no user filled.
TEST_F(AsciiBulletinTest, WritesThePlainBulletinByteForByte) {
  list_[1] = {"NEON PHANTOM", 1234, "Power User"};
  list_[2] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 70, "Grand Master of the Board"};
  list_[3] = {"EVIL\x1b[2J CAF\x82", -12, "Rank\x07"};
  list_[5] = {"NOT LISTED", 1, "Hidden"};
  Write(4);
  EXPECT_EQ(ReadBytes(dir_.File("MISC/QUORAXS.ASC")), ReadBytes(GoldenPath("plain_bulletin.asc")));
  EXPECT_EQ(console_.screen().TextAt(25, 18, 23), "Creating ASCII Bulletin");
  EXPECT_EQ(console_.screen().At(25, 18).color, 12);
  EXPECT_EQ(ListDir(dir_.File("MISC")), std::vector<std::string>{"QUORAXS.ASC"});
}

TEST_F(AsciiBulletinTest, AwardVariantShowsTheContestDaysAndItsOwnHead) {
  state_.run_mode = RunMode::kAward;
  state_.award.contest_days = 7;
  state_.award.days_left = 4;
  std::string text = BuildAsciiBulletin(ctx(), list_, 0, false, Date{2026, 12, 22});
  EXPECT_NE(text.find("\r\n                     Userbase Rankings for the past 3 days\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\r\n|Rank |          User Name" + std::string(18, ' ') +
                      "|        Current Rank      |Points|\r\n"),
            std::string::npos);
}

// Whatever the names hold, every byte is 7-bit, every line ends with CR LF and is at most 79
// characters wide, and no bar is followed by a digit, which Renegade would take for a colour.
TEST_F(AsciiBulletinTest, PlainSevenBitLinesOfAtMost79Columns) {
  std::string name;
  for (int b = 0; b < 36; ++b) name += static_cast<char>(b % 2 ? 0x80 + b * 3 : 0x1B + b);
  for (int i = 1; i <= 15; ++i)
    list_[i] = {name + "TOO LONG", -32768, "12345678901234567890123456"};
  for (int count : {0, 15, 16}) {
    std::string text = BuildAsciiBulletin(ctx(), list_, count, false, Date{2026, 12, 22});
    size_t lines = 0;
    for (size_t begin = 0; begin < text.size(); ++lines) {
      size_t end = text.find("\r\n", begin);
      ASSERT_NE(end, std::string::npos);
      std::string line = text.substr(begin, end - begin);
      EXPECT_LE(line.size(), 79u) << line;
      for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
      for (size_t bar = line.find('|'); bar != std::string::npos; bar = line.find('|', bar + 1)) {
        EXPECT_FALSE(bar + 1 < line.size() && line[bar + 1] >= '0' && line[bar + 1] <= '9') << line;
      }
      begin = end + 2;
    }
    EXPECT_EQ(lines, 8u + std::min(count, 15)) << count;
  }
}

// Renegade tells callers of a bulletin newer than their last call: a run whose list is the same
// leaves the file, its time and its inode alone, even on another day.
TEST_F(AsciiBulletinTest, ReplacedOnlyWhenTheListChanges) {
  list_[1] = {"NEON PHANTOM", 1234, "Power User"};
  Write(1);
  const std::string path = dir_.File("MISC/QUORAXS.ASC");
  const std::string first = ReadBytes(path);
  auto stamp = Stamp(path);

  Write(1);
  EXPECT_TRUE(SameStamp(Stamp(path), stamp));
  EXPECT_EQ(console_.screen().TextAt(25, 18, 24), "ASCII Bulletin Unchanged");
  FixedClock tomorrow(Date{2026, 12, 23});
  Context next_day{state_, console_, files_, tomorrow, CreditsEdition(), publisher_};
  WriteAsciiBulletin(next_day, list_, 1, false);
  EXPECT_TRUE(SameStamp(Stamp(path), stamp)) << "rewritten for its date alone";
  EXPECT_EQ(ReadBytes(path), first);

  list_[1].points = 1235;
  WriteAsciiBulletin(next_day, list_, 1, false);
  EXPECT_FALSE(SameStamp(Stamp(path), stamp));
  EXPECT_NE(ReadBytes(path).find("12/23/26"), std::string::npos);
  EXPECT_NE(ReadBytes(path).find("  1235|"), std::string::npos);
  EXPECT_EQ(console_.screen().TextAt(25, 18, 23), "Creating ASCII Bulletin");

  // Another file of that name (the sysop's own, an older layout) is replaced.
  WriteBytes(path, "old plain bulletin\r\n");
  Write(1);
  EXPECT_EQ(ReadBytes(path).substr(0, 2), "\r\n");
  EXPECT_EQ(ListDir(dir_.File("MISC")), std::vector<std::string>{"QUORAXS.ASC"});
}

TEST_F(AsciiBulletinTest, FailuresStopWithARunErrorAndLeaveTheOldFile) {
  state_.config.bulletin_name.Set("NOFOLDER\\QUORAXS.ANS");
  ExpectRunError(kErrorPathNotFound, [&] { Write(10); });

  state_.config.bulletin_name.Set("MISC\\QUORAXS.ANS");
  WriteBytes(dir_.File("MISC/QUORAXS.ASC"), "old bulletin");
  // Every operation of the comparison and the write fails in turn, until the write gets through.
  const std::string fresh = BuildAsciiBulletin(ctx(), list_, 10, false, Date{2026, 12, 22});
  bool through = false;
  for (int n = 1; n <= 50 && !through; ++n) {
    WriteBytes(dir_.File("MISC/QUORAXS.ASC"), "old bulletin");
    FaultyFileSystem faulty(fs_);
    faulty.FailOperation(n, n % 2 ? ENOSPC : EIO);
    Files faulty_files(faulty, env_);
    BoardPublisher faulty_publisher(faulty_files, console_);
    Context faulty_ctx{state_, console_, faulty_files, clock_, CreditsEdition(), faulty_publisher};
    through = RunErrorOf([&] { WriteAsciiBulletin(faulty_ctx, list_, 10, false); }).code() == 0;
    if (through) {
      EXPECT_EQ(ReadBytes(dir_.File("MISC/QUORAXS.ASC")), fresh) << "a failure went unreported";
      EXPECT_GT(n, 1) << "the write used no file operation";
    } else {
      EXPECT_EQ(ReadBytes(dir_.File("MISC/QUORAXS.ASC")), "old bulletin") << "operation " << n;
    }
    EXPECT_EQ(ListDir(dir_.File("MISC")), std::vector<std::string>{"QUORAXS.ASC"});
  }
  EXPECT_TRUE(through);
}

TEST_F(AsciiBulletinTest, ABulletinThatIsItselfAscIsRefusedBeforeTheRun) {
  Context context = ctx();
  state_.config.bulletin_name.Set("MISC\\QUORAXS.ASC");
  ExpectRunError(
      kErrorAccessDenied, [&] { CheckAsciiBulletinTarget(context); }, "MISC\\QUORAXS.ASC");
  state_.config.bulletin_name.Set("MISC\\QUORAXS.ANS");
  EXPECT_NO_THROW(CheckAsciiBulletinTarget(context));
}

}  // namespace
}  // namespace quorax
