/*
 * Gives tests throwaway folders, byte-exact file access, folder snapshots and a way to run a built
 * program to its end. The two folder classes undo their work in destructors that report errors
 * through error codes, so cleaning up does not throw during a failing test. RunBuiltProgram ties
 * the rest together: it keeps the program's standard streams as files in a TempDir of its own,
 * forks, and polls for the end under a deadline. The file helpers throw when a path cannot be
 * opened, so a missing file stops a test instead of reading as empty.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace quorax::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "quorax-test-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so `pattern` holds the real name only after
  // this call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Give back write access first, so that tests that made things read-only can be cleaned.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name) const { return path_ + "/" + name; }

ScopedChdir::ScopedChdir(const std::string& dir) {
  // The current directory belongs to the whole process, so nested objects must end in reverse
  // order for each to restore the right one.
  old_ = fs::current_path().string();
  fs::current_path(dir);
}

ScopedChdir::~ScopedChdir() {
  std::error_code ec;
  fs::current_path(old_, ec);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  // An empty file sets the fail bit on `out`, because nothing was inserted; str() still gives "",
  // the right answer.
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool PathExists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a link whose target is gone still counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

std::string Hex(const std::string& pairs) {
  std::string bytes;
  std::string digits;
  for (char c : pairs) {
    // Only spaces and newlines are skipped. Other characters pair up, "7A" giving the byte 122,
    // and stoi throws when a pair does not start as a number.
    if (c == ' ' || c == '\n') continue;
    digits.push_back(c);
    if (digits.size() == 2) {
      bytes.push_back(static_cast<char>(std::stoi(digits, nullptr, 16)));
      digits.clear();
    }
  }
  return bytes;
}

std::string DefaultConfigBytes(char rank_count) {
  // A length byte (10), the name and zero filling up to 14 bytes. The zeros are added as a counted
  // string because a literal would end at its first zero.
  std::string cfg = "\x0aQUORAX.RNK" + std::string(3, '\0');
  cfg +=
      "\x0c"
      "C:\\RENEGADE\\" +
      std::string(23, '\0');
  cfg += Hex("81 00 00 00 00 00 81 00 00 00 00 00 89 00 00 00 00 7A");
  cfg += std::string(18, '\0');
  cfg += Hex("FA FA 00 00 00 00 00 00 00 03 00 0A 00");
  cfg +=
      "\x1c"
      "C:\\RENEGADE\\MISC\\QUORAXS.ANS" +
      std::string(7, '\0');
  // The parts before this add up to 14 + 36 + 18 + 18 + 13 + 36 = 135 bytes, which puts the rank
  // count at offset 135; five more bytes make 141.
  cfg += std::string(1, rank_count) + Hex("0E 0A 0D 0B 0F");
  return cfg;
}

std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // Folder order is unspecified, so the names are sorted by byte value: capitals come before small
  // letters, as in "RENEGADE.DAT" before "www".
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> FilesWithTimes(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_directory()) continue;
    struct stat st {};
    // The time is that of the entry itself, also for a link, while the size and hash below come
    // from the file a link leads to.
    lstat(entry.path().c_str(), &st);
    // A FIFO or a device is not read: that could block, or never end.
    std::string what = "not a regular file";
    if (entry.is_regular_file()) {
      const std::string bytes = ReadBytes(entry.path().string());
      what = std::to_string(bytes.size()) + " bytes #" +
             std::to_string(std::hash<std::string>()(bytes));
    }
    files[fs::relative(entry.path(), dir).string()] =
        what + " @" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  }
  return files;
}

std::string StampOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) throw std::runtime_error("cannot stat " + path);
  return "inode " + std::to_string(st.st_ino) + " @ " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

std::string SubtitleDate(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  // tm_year counts from 1900: 2026 is 126 and gives 26, while 2005 gives 5 and needs the added
  // zero.
  const int year = local.tm_year % 100;
  return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
         (year < 10 ? "0" : "") + std::to_string(year);
}

std::string BuiltProgram(const std::string& name) {
  // A name with a slash is used as it stands; a relative one is resolved after RunBuiltProgram has
  // changed to `dir`.
  if (name.find('/') != std::string::npos) return name;
  return std::string(QUORAX_BIN_DIR) + "/" + name;
}

namespace {

std::string Drain(int fd) {
  std::string data;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  return data;
}

}  // namespace

ProgramResult RunBuiltProgram(const std::string& program, const std::vector<std::string>& args,
                              const std::string& dir, const std::string& input,
                              const std::map<std::string, std::string>& env, int timeout_seconds) {
  std::string path = BuiltProgram(program);
  TempDir io;  // kept apart from `dir`, so that the program's folder holds only its own files
  std::string in_file = io.File("stdin");
  std::string out_file = io.File("stdout");
  std::string err_file = io.File("stderr");
  WriteBytes(in_file, input);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int in = open(in_file.c_str(), O_RDONLY);
    // Output goes to files, not pipes, so a program that prints a lot cannot block while the
    // parent only polls for its end.
    int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    // Input through a pipe, as cron or a script would give it.
    int fds[2];
    if (pipe(fds) != 0) _exit(126);
    // A separate process writes the input, since a pipe holds a limited amount and writing it all
    // before execv could block for good.
    pid_t feeder = fork();
    if (feeder == 0) {
      close(fds[0]);
      std::string data = Drain(in);
      size_t done = 0;
      while (done < data.size()) {
        ssize_t n = write(fds[1], data.data() + done, data.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      _exit(0);
    }
    // The program must not keep the write end of its own input, or it would never see the end of
    // that input.
    close(fds[1]);
    dup2(fds[0], 0);
    dup2(out, 1);
    dup2(err, 2);
    close(fds[0]);
    // Set after the fork, so the test's own environment stays as it was.
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output copied from
    // the test process.
    _exit(127);
  }

  ProgramResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child, and makes sure it has stopped writing before its output is read.
      waitpid(pid, &status, 0);
      result.status = -1;
      result.out = ReadBytes(out_file);
      result.err = ReadBytes(err_file) + "\n(timed out)";
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.status = 128 + WTERMSIG(status);
  }
  result.out = ReadBytes(out_file);
  result.err = ReadBytes(err_file);
  return result;
}

std::string ScreenRow(const std::string& screen_text, int row) {
  std::istringstream in(screen_text);
  std::string line;
  // Rows count from 1, so row 0 falls through to "" just as a row past the end does.
  for (int r = 1; std::getline(in, line); ++r) {
    if (r == row) return line;
  }
  return "";
}

}  // namespace quorax::testing
