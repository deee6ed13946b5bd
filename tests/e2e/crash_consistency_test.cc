// Ranking runs of the built program killed at any moment, and two runs started at once in the
// same folder, on a large sample board.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/sample_board.h"
#include "support/started_program.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using std::chrono::steady_clock;
using testing::MakeSampleBoard;
using testing::PathExists;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunBuiltProgram;
using testing::ScreenRow;
using testing::StartedProgram;
using testing::TempDir;

constexpr int kBoardUsers = 20000;
constexpr int kExitFolderBusy = 75;
constexpr char kCompletedMessage[] = "Completed the interrupted commit of the last run.";
constexpr char kBusyMessage[] =
    "Another QUORAX run is working in this folder; try again when it has ended.";

using Images = std::map<std::string, std::string>;

// The three data files of a run and their bytes.
Images DataFiles(const TempDir& board) {
  Images images;
  for (const char* name : {"DATA/USERS.DAT", "QUORAX.USR", "QUORAX.AWD"}) {
    images[name] = ReadBytes(board.File(name));
  }
  return images;
}

void WriteDataFiles(const TempDir& board, const Images& images) {
  for (const auto& [name, bytes] : images) testing::WriteBytes(board.File(name), bytes);
}

// Removes what killed runs leave behind (temporary files, the copies made before the pass), so
// that every run starts from the same files.
void RemoveLeftovers(const TempDir& board) {
  for (const char* folder : {"", "DATA", "MISC"}) {
    for (const std::string& name : testing::ListDir(board.File(folder))) {
      if (name.find(".qxtmp") != std::string::npos) {
        std::filesystem::remove(board.File(std::string(folder) + "/" + name));
      }
    }
  }
}

// True when process `pid` holds a flock on the folder `dir` (from /proc/locks).
bool HoldsFolderLock(pid_t pid, const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return false;
  std::ifstream locks("/proc/locks");
  std::string line;
  std::string inode = ":" + std::to_string(st.st_ino) + " ";
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, holder;
    fields >> number >> kind >> mode >> access >> holder;
    if (kind == "FLOCK" && holder == std::to_string(pid) && line.find(inode) != std::string::npos) {
      return true;
    }
  }
  return false;
}

class CrashConsistencyTest : public ::testing::Test {
 protected:
  // A large board after one maintenance run, so that every data file exists before the runs.
  void SetUp() override {
    ASSERT_TRUE(MakeSampleBoard(board_.path(), kBoardUsers));
    ASSERT_EQ(RunBuiltProgram("quorax", {"/M"}, board_.path()).status, 0);
    AddADayOfPosts();
    before_ = DataFiles(board_);
  }

  // The callers of a day: every tenth user posted once more, so that the next run changes the
  // user file (a run on an unchanged board may leave every file as it was).
  void AddADayOfPosts() {
    constexpr size_t kRecordSize = 1567;
    constexpr size_t kPostsOffset = 429;
    std::string users = ReadBytes(board_.File("DATA/USERS.DAT"));
    for (size_t at = kRecordSize; at + kRecordSize <= users.size(); at += 10 * kRecordSize) {
      auto byte = [&](size_t k) { return static_cast<uint8_t>(users[at + kPostsOffset + k]); };
      const uint16_t posts = static_cast<uint16_t>((byte(0) | byte(1) << 8) + 1);
      users[at + kPostsOffset] = static_cast<char>(posts & 0xFF);
      users[at + kPostsOffset + 1] = static_cast<char>(posts >> 8);
    }
    testing::WriteBytes(board_.File("DATA/USERS.DAT"), users);
  }

  // Every file of the board with its size and the time of its last change.
  std::map<std::string, std::string> FolderState() {
    std::map<std::string, std::string> state;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(board_.path())) {
      state[entry.path().string()] =
          entry.is_regular_file()
              ? std::to_string(entry.file_size()) + " " +
                    std::to_string(entry.last_write_time().time_since_epoch().count())
              : "folder";
    }
    return state;
  }

  TempDir board_;
  TempDir output_;
  Images before_;
};

TEST_F(CrashConsistencyTest, ARunKilledAtAnyMomentLeavesTheOldFilesOrTheNewOnes) {
  // An uninterrupted run of each mode from the same files: what a run leaves, and how long it
  // takes. The award run changes QUORAX.AWD as well.
  const std::vector<std::string> modes = {"/M", "/A"};
  std::map<std::string, Images> after;
  std::map<std::string, double> seconds;
  for (const std::string& mode : modes) {
    WriteDataFiles(board_, before_);
    auto start = steady_clock::now();
    ASSERT_EQ(RunBuiltProgram("quorax", {mode}, board_.path()).status, 0) << mode;
    seconds[mode] = std::chrono::duration<double>(steady_clock::now() - start).count();
    after[mode] = DataFiles(board_);
    ASSERT_NE(after[mode], before_) << mode;
  }
  ASSERT_NE(after["/A"]["QUORAX.AWD"], before_["QUORAX.AWD"]);

  // Kills spread over the whole run, from its start to a little past its end.
  constexpr int kKills = 12;
  int completed_at_start = 0;
  for (int k = 0; k < kKills; ++k) {
    const std::string& mode = modes[k % 2];
    double at = seconds[mode] * 1.1 * (k + 0.5) / kKills;
    std::string what = mode + " killed after " + std::to_string(at) + " s";
    RemoveLeftovers(board_);
    WriteDataFiles(board_, before_);

    StartedProgram run("quorax", {mode}, board_.path(), output_);
    std::this_thread::sleep_for(std::chrono::duration<double>(at));
    kill(run.pid(), SIGKILL);
    int status = run.Wait();
    ASSERT_TRUE(status == 128 + SIGKILL || status == 0) << what << ": " << status;

    // The next start completes a commit that the kill interrupted, and says so.
    bool interrupted_commit = PathExists(board_.File("QUORAX.JNL"));
    ProgramResult start = RunBuiltProgram("quorax", {}, board_.path(), "x");
    ASSERT_EQ(start.status, 0) << what << "\n" << start.out << start.err;
    EXPECT_EQ(ScreenRow(start.out, 7) == kCompletedMessage, interrupted_commit) << what;
    completed_at_start += interrupted_commit;
    EXPECT_FALSE(PathExists(board_.File("QUORAX.JNL"))) << what;
    Images files = DataFiles(board_);
    bool old_files = files == before_;
    EXPECT_TRUE(old_files || files == after[mode]) << what;

    // The next run finishes cleanly; from the old files it makes what the killed one would have.
    ProgramResult next = RunBuiltProgram("quorax", {mode}, board_.path());
    ASSERT_EQ(next.status, 0) << what << "\n" << next.out << next.err;
    if (old_files) {
      EXPECT_EQ(DataFiles(board_), after[mode]) << what;
    }
  }
  RecordProperty("kills_inside_the_commit", completed_at_start);
}

TEST_F(CrashConsistencyTest, ASecondRunStopsAtOnceAndTheFirstFinishesRight) {
  ASSERT_EQ(RunBuiltProgram("quorax", {"/M"}, board_.path()).status, 0);
  Images lone = DataFiles(board_);
  WriteDataFiles(board_, before_);

  // Held still inside its pass, so that the first is surely working while the second starts.
  StartedProgram first("quorax", {"/M"}, board_.path(), output_, {{"QUORAX_TEST_PAUSE", "pass"}});
  ASSERT_TRUE(first.WaitUntilStopped()) << "the first run never came to its pass\n"
                                        << first.Output() << first.Errors();
  ASSERT_TRUE(HoldsFolderLock(first.pid(), board_.path())) << "the first run holds no lock";
  std::map<std::string, std::string> files = FolderState();
  Images data = DataFiles(board_);

  for (const char* program : {"quorax", "quorax-fp"}) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"/M"}, {"/A"}, {}}) {
      std::string what = std::string(program) + " " + (args.empty() ? "" : args[0]);
      ProgramResult second = RunBuiltProgram(program, args, board_.path());
      EXPECT_EQ(second.status, kExitFolderBusy) << what << "\n" << second.out << second.err;
      EXPECT_EQ(ScreenRow(second.out, 7), kBusyMessage) << what;
      EXPECT_NE(second.err.find(kBusyMessage), std::string::npos) << what;
    }
  }
  EXPECT_EQ(FolderState(), files) << "the second runs changed files";
  EXPECT_EQ(DataFiles(board_), data);

  first.Continue();
  ASSERT_EQ(first.Wait(), 0) << first.Output();
  EXPECT_EQ(DataFiles(board_), lone);
}

}  // namespace
}  // namespace quorax
