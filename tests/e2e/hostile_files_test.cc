// The built programs on boards whose files are not what they seem: FIFOs, devices and sockets in
// place of files, symbolic links, private modes, a board owned by another user, folder names
// outside ASCII, a bulletin that cannot be written, and qxsample pointed at a real board.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/config_record.h"
#include "data/endian.h"
#include "data/text_field.h"
#include "support/board_records.h"
#include "support/expect_run_error.h"
#include "support/host_tools.h"
#include "support/sample_board.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ExpectRunErrorReported;
using testing::MakeSampleBoard;
using testing::PatchConfig;
using testing::PathExists;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::TempDir;
using testing::WriteBytes;

namespace fs = std::filesystem;

// A sample board of 12 users after `runs` maintenance runs (two leave QUORAX.USR and QUORAX.BK).
void MakeBoard(const std::string& dir, int runs = 2) {
  ASSERT_TRUE(MakeSampleBoard(dir, 12));
  for (int run = 0; run < runs; ++run) {
    ProgramResult ranked = RunBuiltProgram("quorax", {"/M"}, dir);
    ASSERT_EQ(ranked.status, 0) << ranked.out << ranked.err;
  }
}

// Every regular file under `root` and its bytes, links and other files by what they are, so
// that a stop that touched anything shows.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string name = entry.path().string().substr(root.size());
    if (entry.is_symlink()) {
      files[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      files[name] = ReadBytes(entry.path().string());
    } else if (!entry.is_directory()) {
      files[name] = "(special)";
    }
  }
  return files;
}

// The names whose entries differ between two snapshots ("" when none do).
std::string Differing(const std::map<std::string, std::string>& a,
                      const std::map<std::string, std::string>& b) {
  std::string differing;
  for (const auto& [name, bytes] : a) {
    if (b.count(name) == 0 || b.at(name) != bytes) differing += " " + name;
  }
  for (const auto& [name, bytes] : b) {
    if (a.count(name) == 0) differing += " +" + name;
  }
  return differing;
}

bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st;
}

void MakeSocket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  close(fd);
}

ConfigRecord ReadConfig(const std::string& dir) {
  return ConfigRecord::Decode(RecordView<ConfigRecord::kSize>(ReadBytes(dir + "/QUORAX.CFG")));
}

// RENEGADE.DAT naming the data folder `data_path` (code page 437).
std::string GeneralRecord(const std::string& data_path) {
  std::string record(9471, '\0');
  StoreTextField(reinterpret_cast<uint8_t*>(record.data()), 35, data_path);
  return record;
}

// ---------------------------------------------------------------------------------------------
// FIFOs, devices and sockets

TEST(HostileFilesE2eTest, AFifoADeviceOrASocketInPlaceOfAFileStopsWithError5AndTouchesNothing) {
  enum class Kind { kFifo, kZeroDevice, kSocket };
  struct Case {
    const char* file;
    Kind kind;
    const char* mode;
    const char* named;
  };
  const Case cases[] = {
      {"DATA/USERS.DAT", Kind::kFifo, "/M", "is a FIFO, not a file"},
      {"DATA/USERS.DAT", Kind::kZeroDevice, "/A", "is a character device, not a file"},
      {"DATA/USERS.RNK", Kind::kFifo, "/M", "is a FIFO, not a file"},
      {"RENEGADE.DAT", Kind::kFifo, "/M", "is a FIFO, not a file"},
      {"QUORAX.CFG", Kind::kSocket, "/M", "is a socket, not a file"},
      {"QUORAX.CFG", Kind::kFifo, "/A", "is a FIFO, not a file"},
      {"QUORAX.RNK", Kind::kZeroDevice, "/M", "is a character device, not a file"},
      {"QUORAX.AWD", Kind::kFifo, "/A", "is a FIFO, not a file"},
      {"QUORAX.USR", Kind::kFifo, "/A", "is a FIFO, not a file"},
      {"QUORAX.USR", Kind::kZeroDevice, "/M", "is a character device, not a file"},
      {"QUORAX.BK", Kind::kFifo, "/M", "is a FIFO, not a file"},
      {"QUORAX.BK", Kind::kSocket, "/A", "is a socket, not a file"},
      {"MISC/QUORAXS.ANS", Kind::kFifo, "/M", "is a FIFO, not a file"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    MakeBoard(dir.path());
    const std::string path = dir.File(c.file);
    fs::remove(path);
    switch (c.kind) {
      case Kind::kFifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0666), 0) << path;
        break;
      case Kind::kZeroDevice:
        fs::create_symlink("/dev/zero", path);
        break;
      case Kind::kSocket:
        MakeSocket(path);
        break;
    }
    std::map<std::string, std::string> before = Snapshot(dir.path());
    std::string what = std::string(c.file) + " " + c.named + " " + c.mode;
    ProgramResult result = RunBuiltProgram("quorax", {c.mode}, dir.path());
    SCOPED_TRACE(what);
    ExpectRunErrorReported(result, 5, c.named);
    EXPECT_NE(result.err.find(c.file), std::string::npos) << what << "\n" << result.err;
    EXPECT_EQ(Differing(Snapshot(dir.path()), before), "") << what;
  }

  // The converter and the setup editor read QUORAX.CFG too.
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("QUORAX.CFG").c_str(), 0666), 0);
  ProgramResult converted = RunBuiltProgram("qxupd", {}, dir.path());
  ExpectRunErrorReported(converted, 5, "QUORAX.CFG is a FIFO, not a file");
  ProgramResult setup = RunBuiltProgram("quorax", {}, dir.path());
  ExpectRunErrorReported(setup, 5, "QUORAX.CFG is a FIFO, not a file");
  EXPECT_EQ(testing::ListDir(dir.path()), std::vector<std::string>{"QUORAX.CFG"});
}

// ---------------------------------------------------------------------------------------------
// Symbolic links

TEST(HostileFilesE2eTest, FilesWrittenThroughLinksReplaceTheLinksTargetsAndTheLinksStay) {
  TempDir dir;
  const std::string board = dir.File("board");
  fs::create_directory(board);
  MakeBoard(board);
  fs::create_directories(dir.File("shared/tracking"));
  fs::create_directory(dir.File("www"));
  // USERS.DAT: a relative link, relative to its own folder. QUORAX.USR: a chain of two links.
  // The bulletin: an absolute link into another folder. QUORAX.CFG: a link the converter saves.
  struct Link {
    std::string path;
    std::string target;  // as stored in the link
    std::string real;    // the file it ends at
  };
  const std::vector<Link> links = {
      {board + "/DATA/USERS.DAT", "../../shared/USERS.DAT", dir.File("shared/USERS.DAT")},
      {board + "/QUORAX.USR", "tracking.lnk", dir.File("shared/tracking/QUORAX.USR")},
      {board + "/tracking.lnk", dir.File("shared/tracking/QUORAX.USR"),
       dir.File("shared/tracking/QUORAX.USR")},
      {board + "/MISC/QUORAXS.ANS", dir.File("www/QUORAXS.ANS"), dir.File("www/QUORAXS.ANS")},
  };
  for (const Link& link : links) {
    if (PathExists(link.path) && !PathExists(link.real)) fs::rename(link.path, link.real);
    fs::remove(link.path);
    fs::create_symlink(link.target, link.path);
  }
  const std::string users_before = ReadBytes(dir.File("shared/USERS.DAT"));
  const std::string tracks_before = ReadBytes(dir.File("shared/tracking/QUORAX.USR"));
  const std::string bulletin_before = ReadBytes(dir.File("www/QUORAXS.ANS"));

  ProgramResult run = RunBuiltProgram("quorax", {"/A"}, board);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (const Link& link : links) {
    EXPECT_TRUE(IsLink(link.path)) << link.path << " was replaced by a plain file";
    EXPECT_EQ(fs::read_symlink(link.path).string(), link.target) << link.path;
  }
  EXPECT_NE(ReadBytes(dir.File("shared/USERS.DAT")), users_before);
  EXPECT_EQ(ReadBytes(board + "/DATA/USERS.RNK"), users_before);
  EXPECT_NE(ReadBytes(dir.File("shared/tracking/QUORAX.USR")), tracks_before);
  EXPECT_EQ(ReadBytes(board + "/QUORAX.BK"), tracks_before);
  EXPECT_NE(ReadBytes(dir.File("www/QUORAXS.ANS")), bulletin_before);  // now the award bulletin
  for (const auto& [name, bytes] : Snapshot(dir.path())) {
    EXPECT_EQ(name.find(".qxtmp"), std::string::npos) << name;
  }

  // A save of the settings through a link: the converter rewrites QUORAX.CFG.
  std::string old_config = ReadBytes(board + "/QUORAX.CFG").substr(0, 136);
  WriteBytes(dir.File("shared/QUORAX.CFG"), old_config);
  fs::remove(board + "/QUORAX.CFG");
  fs::create_symlink("../shared/QUORAX.CFG", board + "/QUORAX.CFG");
  ProgramResult converted = RunBuiltProgram("qxupd", {}, board);
  ASSERT_EQ(converted.status, 0) << converted.out << converted.err;
  EXPECT_TRUE(IsLink(board + "/QUORAX.CFG"));
  EXPECT_EQ(ReadBytes(dir.File("shared/QUORAX.CFG")).size(), 141u);
  EXPECT_EQ(ReadBytes(board + "/QUORAX.100"), old_config);
}

TEST(HostileFilesE2eTest, ALinkToNothingStopsWithError2NamingTheLinkAndItsTarget) {
  struct Case {
    const char* link;
    const char* mode;
  };
  // The bulletin is written last, yet its link is found dangling before anything is written.
  // The files read name the target too, the rank file among them (a ranking run looks for it
  // first, and a link to nothing is no rank file that is merely not there).
  for (const Case& c :
       {Case{"MISC/QUORAXS.ANS", "/A"}, Case{"QUORAX.BK", "/M"}, Case{"DATA/USERS.RNK", "/M"},
        Case{"DATA/USERS.DAT", "/M"}, Case{"RENEGADE.DAT", "/A"}, Case{"QUORAX.RNK", "/A"}}) {
    TempDir dir;
    MakeBoard(dir.path());
    fs::remove(dir.File(c.link));
    fs::create_symlink(dir.File("gone/NOWHERE"), dir.File(c.link));
    std::map<std::string, std::string> before = Snapshot(dir.path());
    ProgramResult result = RunBuiltProgram("quorax", {c.mode}, dir.path());
    SCOPED_TRACE(c.link);
    ExpectRunErrorReported(result, 2, "a link to " + dir.File("gone/NOWHERE"));
    EXPECT_NE(result.err.find(c.link), std::string::npos) << result.err;
    EXPECT_EQ(Differing(Snapshot(dir.path()), before), "") << c.link;
  }
}

// ---------------------------------------------------------------------------------------------
// Modes and owners

TEST(HostileFilesE2eTest, FreshCopiesKeepTheModeOfTheirSource) {
  mode_t old_umask = umask(022);
  TempDir dir;
  MakeBoard(dir.path());
  chmod(dir.File("DATA/USERS.DAT").c_str(), 0600);
  chmod(dir.File("QUORAX.USR").c_str(), 0640);
  fs::remove(dir.File("DATA/USERS.RNK"));
  fs::remove(dir.File("QUORAX.BK"));
  fs::remove(dir.File("MISC/QUORAXS.ANS"));
  ProgramResult run = RunBuiltProgram("quorax", {"/M"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(StatOf(dir.File("DATA/USERS.RNK")).st_mode & 07777, 0600u);
  EXPECT_EQ(StatOf(dir.File("DATA/USERS.DAT")).st_mode & 07777, 0600u);
  EXPECT_EQ(StatOf(dir.File("QUORAX.BK")).st_mode & 07777, 0640u);
  EXPECT_EQ(StatOf(dir.File("QUORAX.USR")).st_mode & 07777, 0640u);
  EXPECT_EQ(StatOf(dir.File("MISC/QUORAXS.ANS")).st_mode & 07777, 0644u);  // 0666 less the umask

  // The converter's copy of QUORAX.CFG.
  WriteBytes(dir.File("QUORAX.CFG"), ReadBytes(dir.File("QUORAX.CFG")).substr(0, 136));
  chmod(dir.File("QUORAX.CFG").c_str(), 0600);
  ProgramResult converted = RunBuiltProgram("qxupd", {}, dir.path());
  ASSERT_EQ(converted.status, 0) << converted.out << converted.err;
  EXPECT_EQ(StatOf(dir.File("QUORAX.100")).st_mode & 07777, 0600u);
  EXPECT_EQ(StatOf(dir.File("QUORAX.CFG")).st_mode & 07777, 0600u);
  umask(old_umask);
}

// Root's run on a board of another user leaves every file to that user, so that the owner's own
// next run works. Only root can give files away (the CI runs as root); another user's run leaves
// its files to itself, as the system does.
TEST(HostileFilesE2eTest, ARunAsRootLeavesTheBoardsFilesToItsOwner) {
  const bool root = geteuid() == 0;
  const uid_t owner = root ? 65534 : geteuid();
  const gid_t group = root ? 65533 : getegid();
  TempDir dir;
  MakeBoard(dir.path());
  fs::remove(dir.File("DATA/USERS.RNK"));
  fs::remove(dir.File("QUORAX.BK"));
  fs::remove(dir.File("MISC/QUORAXS.ANS"));
  if (root) {
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
      ASSERT_EQ(lchown(entry.path().c_str(), owner, group), 0) << entry.path();
    }
    ASSERT_EQ(chown(dir.path().c_str(), owner, group), 0);
  }

  ProgramResult run = RunBuiltProgram("quorax", {"/A"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (const char* name : {"DATA/USERS.DAT", "DATA/USERS.RNK", "QUORAX.USR", "QUORAX.BK",
                           "QUORAX.AWD", "MISC/QUORAXS.ANS"}) {
    struct stat st = StatOf(dir.File(name));
    EXPECT_EQ(st.st_uid, owner) << name;
    EXPECT_EQ(st.st_gid, group) << name;
  }
  if (!root) return;

  // The owner's own run, as after a cron job of root.
  std::string program;
  std::vector<std::string> args = testing::AsUnprivileged("quorax", &program, owner, group);
  args.push_back("/A");
  ProgramResult as_owner = RunBuiltProgram(program, args, dir.path());
  EXPECT_EQ(as_owner.status, 0) << as_owner.out << as_owner.err;
}

// ---------------------------------------------------------------------------------------------
// Folder names outside ASCII

// A board in the folder `folder` (a host name) of drive C:, whose settings name it `stored` (code
// page 437), with its data folder and bulletin in it.
void MakeBoardInFolder(const TempDir& dir, const std::string& folder, const std::string& stored) {
  const std::string root = dir.File("c/" + folder);
  fs::create_directories(root);
  MakeBoard(root, 0);
  WriteBytes(root + "/RENEGADE.DAT", GeneralRecord("C:\\" + stored + "\\DATA\\"));
  PatchConfig(root, [&](ConfigRecord& config) {
    config.renegade_path.Set("C:\\" + stored + "\\");
    config.bulletin_name.Set("C:\\" + stored + "\\MISC\\QUORAXS.ANS");
  });
}

TEST(HostileFilesE2eTest, StoredFolderNamesInCodePage437FindTheirFoldersInUtf8OrAsTheyAre) {
  struct Case {
    std::string folder;  // on the host
    std::string stored;  // in the settings, code page 437
  };
  const Case cases[] = {
      {"bbs\xC3\xA9", "bbs\x82"},  // "bbsé" in UTF-8, stored as typed
      {"bbs\xC3\xA9", "BBS\x90"},  // "BBSÉ", as DOS keeps names: case does not matter
      {"bbs\x82", "BBS\x82"},      // a board copied from DOS keeps the byte as it was
  };
  for (const Case& c : cases) {
    TempDir dir;
    MakeBoardInFolder(dir, c.folder, c.stored);
    const std::string root = dir.File("c/" + c.folder);
    const std::string users = ReadBytes(root + "/DATA/USERS.DAT");
    ProgramResult run =
        RunBuiltProgram("quorax", {"/M"}, root, "", {{"QUORAX_DRIVE_C", dir.File("c")}});
    ASSERT_EQ(run.status, 0) << c.folder << "\n" << run.out << run.err;
    EXPECT_EQ(ReadBytes(root + "/DATA/USERS.RNK"), users) << c.folder;
    EXPECT_NE(ReadBytes(root + "/DATA/USERS.DAT"), users) << c.folder;
    EXPECT_TRUE(PathExists(root + "/MISC/QUORAXS.ANS")) << c.folder;
    EXPECT_EQ(testing::ListDir(dir.File("c")), std::vector<std::string>{c.folder});
  }

  // A report names the folder in UTF-8 on the screen it prints.
  TempDir dir;
  MakeBoardInFolder(dir, "bbs\xC3\xA9", "bbs\x82");
  const std::string root = dir.File("c/bbs\xC3\xA9");
  fs::remove(root + "/DATA/USERS.DAT");
  ProgramResult missing =
      RunBuiltProgram("quorax", {"/M"}, root, "", {{"QUORAX_DRIVE_C", dir.File("c")}});
  EXPECT_EQ(missing.status, 2) << missing.out << missing.err;
  EXPECT_NE(missing.out.find("C:\\bbs\xC3\xA9\\DATA\\USERS.DAT"), std::string::npos) << missing.out;
}

// ---------------------------------------------------------------------------------------------
// The bulletin's folder

TEST(HostileFilesE2eTest, ABulletinThatCannotBeWrittenStopsTheAwardRunBeforeItCostsADay) {
  struct Case {
    const char* bulletin;
    const char* locked_folder;  // made read-only, or nullptr
    int code;
    const char* detail;
  };
  const Case cases[] = {
      {"Q:\\MISC\\QUORAXS.ANS", nullptr, 3, "QUORAX_DRIVE_Q"},
      {"NOFOLDER\\QUORAXS.ANS", nullptr, 3, "path not found"},
      {"QUORAX.RNK\\QUORAXS.ANS", nullptr, 3, "path not found"},
      {"MISC\\QUORAXS.ANS", "MISC", 5, "no file may be made in"},
  };
  std::string program;
  std::vector<std::string> prefix = testing::AsUnprivileged("quorax", &program);
  for (const Case& c : cases) {
    TempDir dir;
    MakeBoard(dir.path());
    chmod(dir.path().c_str(), 0777);
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
      chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
    }
    PatchConfig(dir.path(), [&](ConfigRecord& config) { config.bulletin_name.Set(c.bulletin); });
    if (c.locked_folder != nullptr) chmod(dir.File(c.locked_folder).c_str(), 0555);
    std::map<std::string, std::string> before = Snapshot(dir.path());

    std::vector<std::string> args = prefix;
    args.push_back("/A");
    ProgramResult result = RunBuiltProgram(program, args, dir.path());
    SCOPED_TRACE(c.bulletin);
    ExpectRunErrorReported(result, c.code, c.detail);
    // No award was paid, no day counted, not even USERS.RNK was made anew.
    EXPECT_EQ(Differing(Snapshot(dir.path()), before), "") << c.bulletin;

    // Mended, the next run counts the contest's first day.
    if (c.locked_folder != nullptr) chmod(dir.File(c.locked_folder).c_str(), 0777);
    PatchConfig(dir.path(),
                [](ConfigRecord& config) { config.bulletin_name.Set("MISC\\QUORAXS.ANS"); });
    ProgramResult mended = RunBuiltProgram(program, args, dir.path());
    EXPECT_EQ(mended.status, 0) << c.bulletin << "\n" << mended.out << mended.err;
    EXPECT_EQ(ReadBytes(dir.File("QUORAX.AWD"))[2], 7) << c.bulletin;
  }
}

// A folder or a FIFO where the plain bulletin goes stops the run before its commit, and a dry run
// ends with the same error, so that trying it first tells the truth.
TEST(HostileFilesE2eTest, NoFileWhereThePlainBulletinGoesStopsTheRunAndItsDryRunAlike) {
  for (const bool folder : {true, false}) {
    TempDir dir;
    MakeBoard(dir.path());
    const std::string ascii = dir.File("MISC/QUORAXS.ASC");
    if (folder) {
      ASSERT_TRUE(fs::create_directory(ascii));
    } else {
      ASSERT_EQ(mkfifo(ascii.c_str(), 0666), 0);
    }
    const std::map<std::string, std::string> before = testing::FilesWithTimes(dir.path());
    for (const bool dry : {false, true}) {
      std::vector<std::string> args = {"/M", "--ascii-bulletin"};
      if (dry) args.push_back("--dry-run");
      SCOPED_TRACE(std::string(folder ? "folder" : "FIFO") + (dry ? ", dry run" : ""));
      ExpectRunErrorReported(RunBuiltProgram("quorax", args, dir.path()), 5, "QUORAXS.ASC");
      EXPECT_EQ(testing::FilesWithTimes(dir.path()), before);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// qxsample on a real board

TEST(HostileFilesE2eTest, QxsampleLeavesABoardAloneUnlessForced) {
  TempDir dir;
  MakeBoard(dir.path());
  PatchConfig(dir.path(),
              [](ConfigRecord& config) { config.bulletin_name.Set("C:\\BBS\\MISC\\TOP.ANS"); });
  std::map<std::string, std::string> before = Snapshot(dir.path());

  ProgramResult refused = RunBuiltProgram("qxsample", {dir.path(), "3"}, dir.path());
  EXPECT_EQ(refused.status, 1) << refused.out << refused.err;
  for (const char* name : {"RENEGADE.DAT", "DATA/USERS.DAT", "QUORAX.CFG", "QUORAX.USR"}) {
    EXPECT_NE(refused.err.find(name), std::string::npos) << name << "\n" << refused.err;
  }
  EXPECT_EQ(Differing(Snapshot(dir.path()), before), "");

  ProgramResult forced = RunBuiltProgram("qxsample", {dir.path(), "3", "--force"}, dir.path());
  EXPECT_EQ(forced.status, 0) << forced.out << forced.err;
  EXPECT_EQ(ReadConfig(dir.path()).bulletin_name.str(), "MISC\\QUORAXS.ANS");
  EXPECT_EQ(ReadBytes(dir.File("DATA/USERS.DAT")).size(), 4u * 1567);
}

}  // namespace
}  // namespace quorax
