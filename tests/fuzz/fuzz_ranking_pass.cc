// Fuzz target: one whole start of the ranking program, in-process, on fuzzed files. The input
// gives the start and the files of a board:
//   byte 0: the mode (value % 3: "/M", "/A", setup mode), in bit 2 the file-points edition, in
//   bit 3 a MULTNODE.DAT in the board's folder with users 1 to 4 on nodes 1 to 4, in bit 4 a dry
//   run with the report of every change, in bit 5 that report as JSON;
//   then, for QUORAX.CFG, QUORAX.AWD, QUORAX.RNK, RENEGADE.DAT, USERS.DAT, QUORAX.USR and
//   QUORAX.BK in this order, a 16-bit little-endian length L and L bytes of the file. L 0xFFFF
//   leaves the file out, 0xFFFE puts a folder in its place, and bit 15 of any other L pads the
//   file with zero bytes to a whole number of its records;
//   the rest: the keys typed in setup mode.
// The files are written to a folder of their own, which is the working folder of the start and
// the folder of drive C:; the program's file system is confined to it. A runtime error and the
// end of the keys are expected ends; anything else (a crash, a stray exception, a temporary file
// left behind, a dry run that changes a file, a report that carries a control byte) is a fault.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/edition.h"
#include "data/endian.h"
#include "data/state.h"
#include "fuzz_check.h"
#include "platform/environment.h"
#include "platform/files/file_system.h"
#include "platform/files/files.h"
#include "platform/files/forwarding_file_system.h"
#include "platform/run_error.h"
#include "platform/terminal/console.h"
#include "ranking/publishers.h"
#include "ranking/run_report.h"
#include "shell/program.h"
#include "support/unsynced_file_system.h"

namespace quorax {
namespace {

namespace fs = std::filesystem;

struct BoardFile {
  const char* name;
  size_t record_size;
};

constexpr std::array<BoardFile, 7> kBoardFiles = {{
    {"QUORAX.CFG", 141},
    {"QUORAX.AWD", 11},
    {"QUORAX.RNK", 48},
    {"RENEGADE.DAT", 9471},
    {"USERS.DAT", 1567},
    {"QUORAX.USR", 43},
    {"QUORAX.BK", 43},
}};

constexpr uint16_t kMissing = 0xFFFF;
constexpr uint16_t kFolder = 0xFFFE;
constexpr uint16_t kPadToRecords = 0x8000;

// Another file system, limited to the paths inside one folder: any other is refused as if access
// were denied. Every operation that takes a path checks it here, and so must a new one.
class ConfinedFileSystem : public ForwardingFileSystem {
 public:
  ConfinedFileSystem(FileSystem& inner, std::string root)
      : ForwardingFileSystem(inner), root_(std::move(root)) {}

  int Open(const std::string& path, Access access, std::unique_ptr<ReadableFile>* file) override {
    return Inside(path) ? ForwardingFileSystem::Open(path, access, file) : EACCES;
  }
  int CreateNew(const std::string& path, mode_t mode,
                std::unique_ptr<WritableFile>* file) override {
    return Inside(path) ? ForwardingFileSystem::CreateNew(path, mode, file) : EACCES;
  }
  int OpenInPlace(const std::string& path, std::unique_ptr<WritableFile>* file) override {
    return Inside(path) ? ForwardingFileSystem::OpenInPlace(path, file) : EACCES;
  }
  int CheckWritable(const std::string& path) override {
    return Inside(path) ? ForwardingFileSystem::CheckWritable(path) : EACCES;
  }
  int CheckFolderWritable(const std::string& directory) override {
    return Inside(directory) ? ForwardingFileSystem::CheckFolderWritable(directory) : EACCES;
  }
  int Stat(const std::string& path, FileInfo* info) override {
    return Inside(path) ? ForwardingFileSystem::Stat(path, info) : EACCES;
  }
  int ReadLink(const std::string& path, std::string* target) override {
    return Inside(path) ? ForwardingFileSystem::ReadLink(path, target) : EACCES;
  }
  int Chown(const std::string& path, uid_t uid, gid_t gid) override {
    return Inside(path) ? ForwardingFileSystem::Chown(path, uid, gid) : EPERM;
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Inside(from) && Inside(to) ? ForwardingFileSystem::Rename(from, to) : EACCES;
  }
  int Remove(const std::string& path) override {
    return Inside(path) ? ForwardingFileSystem::Remove(path) : EACCES;
  }
  int SyncDirectory(const std::string& directory) override {
    return Inside(directory) ? ForwardingFileSystem::SyncDirectory(directory) : EACCES;
  }
  int ListDirectory(const std::string& directory, std::vector<std::string>* names) override {
    return Inside(directory) ? ForwardingFileSystem::ListDirectory(directory, names) : EACCES;
  }

 private:
  // Whether `path` (relative to the working folder, which is the root) names something in the
  // root. The system sees a name only up to its first NUL byte, and so does this test.
  bool Inside(std::string path) const {
    path = path.substr(0, path.find('\0'));
    if (!path.empty() && path[0] == '/') {
      if (path.compare(0, root_.size(), root_) != 0) return false;
      if (path.size() > root_.size() && path[root_.size()] != '/') return false;
      path = path.substr(root_.size());
    }
    int depth = 0;
    for (size_t begin = 0; begin <= path.size();) {
      size_t end = path.find('/', begin);
      if (end == std::string::npos) end = path.size();
      std::string_view part = std::string_view(path).substr(begin, end - begin);
      if (part == "..") {
        if (--depth < 0) return false;
      } else if (!part.empty() && part != ".") {
        ++depth;
      }
      begin = end + 1;
    }
    return true;
  }

  std::string root_;
};

// The folder of the starts, made at the first one (memory-backed where the host has /dev/shm)
// and removed when the fuzzer ends. It lives as long as the process.
const std::string& BoardFolder() {
  static const std::string* const folder = [] {
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : fs::temp_directory_path();
    std::string pattern = base + "/quorax-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
    return new std::string(fs::canonical(pattern).string());
  }();
  static const bool removed_at_exit = std::atexit([] {
                                        std::error_code error;
                                        fs::remove_all(*folder, error);
                                      }) == 0;
  (void)removed_at_exit;
  return *folder;
}

void EmptyFolder(const std::string& folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(entry.path(), error);
  }
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FUZZ_CHECK(out.good());
}

// Writes the board's files from the input; returns the keys left after them.
std::string_view WriteBoard(const std::string& folder, std::string_view input) {
  for (const BoardFile& file : kBoardFiles) {
    if (input.size() < 2) return {};
    uint16_t length = static_cast<uint16_t>(static_cast<uint8_t>(input[0]) |
                                            (static_cast<uint8_t>(input[1]) << 8));
    input.remove_prefix(2);
    const std::string path = folder + "/" + file.name;
    if (length == kMissing) continue;
    if (length == kFolder) {
      FUZZ_CHECK(mkdir(path.c_str(), 0755) == 0);
      continue;
    }
    size_t size = std::min<size_t>(length & ~kPadToRecords, input.size());
    std::string bytes(input.substr(0, size));
    input.remove_prefix(size);
    if ((length & kPadToRecords) != 0 && bytes.size() % file.record_size != 0) {
      bytes.resize((bytes.size() / file.record_size + 1) * file.record_size, '\0');
    }
    WriteFile(path, bytes);
  }
  return input;
}

// MULTNODE.DAT of 1.18a to 1.35 with user k on node k (1 to 4), every node running.
std::string NodeFile() {
  constexpr size_t kNodeSize = 228;
  std::string nodes(4 * kNodeSize, '\0');
  for (size_t n = 0; n < 4; ++n) {
    nodes[n * kNodeSize] = static_cast<char>(n + 1);
    nodes[n * kNodeSize + 128] = 0x01;
  }
  return nodes;
}

// Another file system that keeps the files the program made with CreateNew (its temporary files:
// those of pending writes, and the report's spill file) until they are renamed or removed; a name
// that is the target of a rename is another file from then on. What is kept at the end was left
// behind. The names the program makes are followed, not guessed from their form: a bulletin may
// be named like a temporary file.
class TemporaryFileTracker : public ForwardingFileSystem {
 public:
  TemporaryFileTracker(FileSystem& inner, std::string folder)
      : ForwardingFileSystem(inner), folder_(std::move(folder)) {}

  int CreateNew(const std::string& path, mode_t mode,
                std::unique_ptr<WritableFile>* file) override {
    int error = ForwardingFileSystem::CreateNew(path, mode, file);
    if (error == 0) created_.insert(Absolute(path));
    return error;
  }
  int Rename(const std::string& from, const std::string& to) override {
    int error = ForwardingFileSystem::Rename(from, to);
    if (error == 0) {
      created_.erase(Absolute(from));
      created_.erase(Absolute(to));
    }
    return error;
  }
  int Remove(const std::string& path) override {
    int error = ForwardingFileSystem::Remove(path);
    if (error == 0) created_.erase(Absolute(path));
    return error;
  }

  // No file made by CreateNew is still there.
  void CheckNoneLeft() const {
    for (const std::string& path : created_) {
      struct stat info;
      if (lstat(path.c_str(), &info) == 0) {
        std::fprintf(stderr, "left behind: %s\n", path.c_str());
        FUZZ_CHECK(false);
      }
    }
  }

 private:
  // Paths are given relative to the board's folder, which is the working folder of the start.
  std::string Absolute(std::string path) const {
    path = path.substr(0, path.find('\0'));
    fs::path full = !path.empty() && path[0] == '/' ? fs::path(path) : fs::path(folder_) / path;
    return full.lexically_normal().string();
  }

  std::string folder_;
  std::set<std::string> created_;
};

// Every file in the folder, with its bytes.
std::map<std::string, std::string> FilesIn(const std::string& folder) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
       it.increment(error)) {
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    files[it->path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// The report as printed holds no control byte but the line ends, whatever the names hold.
void CheckReport(RunReport& report) {
  int fd = memfd_create("report", 0);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(report.CopyTo(fd));
  std::string text(static_cast<size_t>(lseek(fd, 0, SEEK_END)), '\0');
  FUZZ_CHECK(pread(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()));
  close(fd);
  for (char c : text) FUZZ_CHECK(c == '\n' || static_cast<uint8_t>(c) >= 0x20);
}

int FuzzRankingPass(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string& folder = BoardFolder();
  EmptyFolder(folder);
  const uint8_t options = data[0];
  std::string_view keys = WriteBoard(folder, std::string_view(CharView(data + 1, size - 1)));
  if ((options & 8) != 0) WriteFile(folder + "/MULTNODE.DAT", NodeFile());

  std::vector<std::string> args;
  if (options % 3 == 0) args = {"/M"};
  if (options % 3 == 1) args = {"/A"};
  const Edition& edition = (options & 4) != 0 ? FilePointsEdition() : CreditsEdition();
  // The command line takes --dry-run only with a mode: the setup editor is never a dry run.
  const bool dry_run = (options & 16) != 0 && !args.empty();
  const std::map<std::string, std::string> before = dry_run ? FilesIn(folder) : decltype(before)();

  // The host's file system without its syncs, which only slow the fuzzing down.
  RealFileSystem real;
  testing::UnsyncedFileSystem unsynced(real);
  TemporaryFileTracker tracker(unsynced, folder);
  ConfinedFileSystem confined(tracker, folder);
  MapEnvironment env;
  env.Set("QUORAX_DRIVE_C", folder);
  Files files(confined, env);
  FixedClock clock(Date{2026, 12, 22});
  ScriptedConsole console{std::string(keys)};
  State state;
  const ReportKind kind = !dry_run              ? ReportKind::kNone
                          : (options & 32) != 0 ? ReportKind::kJson
                                                : ReportKind::kAll;
  RunReport report(files, kind, "quorax", dry_run);
  std::unique_ptr<Publisher> publisher = MakePublisher(dry_run, files, console);
  Context ctx{state, console, files, clock, edition, *publisher};
  // The start works in the board's folder; the fuzzer's own folder is given back after it, since
  // libFuzzer reads its corpus by relative names.
  const fs::path fuzzer_folder = fs::current_path();
  FUZZ_CHECK(chdir(folder.c_str()) == 0);
  try {
    RunProgram(ctx, args, dry_run ? &report : nullptr);
  } catch (const RunError& error) {
    FUZZ_CHECK(error.code() > 0);
    FUZZ_CHECK(!error.detail().empty());
  } catch (const InputEnded&) {
  }
  FUZZ_CHECK(chdir(fuzzer_folder.c_str()) == 0);
  tracker.CheckNoneLeft();
  if (dry_run) {
    FUZZ_CHECK(FilesIn(folder) == before);
    if (report.complete()) CheckReport(report);
  }
  // QUORAX_FUZZ_SHOW=1 prints the final screen, to see what an input does.
  if (std::getenv("QUORAX_FUZZ_SHOW") != nullptr) {
    for (int y = 1; y <= kScreenHeight; ++y) {
      std::fprintf(stderr, "%s\n", console.screen().RowText(y).c_str());
    }
  }
  return 0;
}

}  // namespace
}  // namespace quorax

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return quorax::FuzzRankingPass(data, size);
}
