// Helpers shared by the tests: temporary folders, file bytes, and running the built programs.
#ifndef QUORAX_TESTS_SUPPORT_TEST_SUPPORT_H_
#define QUORAX_TESTS_SUPPORT_TEST_SUPPORT_H_

#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace quorax::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

// Makes the current directory `dir` for the lifetime of the object.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& dir);
  ~ScopedChdir();

 private:
  std::string old_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool PathExists(const std::string& path);
// Bytes from a string of hexadecimal pairs, blanks ignored: Hex("81 00 7A").
std::string Hex(const std::string& pairs);
// The 141 bytes of a new QUORAX.CFG, written out from the file layout (not from the program's
// code), with `rank_count` at offset 135.
std::string DefaultConfigBytes(char rank_count = 1);
// The names in a folder, sorted.
std::vector<std::string> ListDir(const std::string& dir);
// Every file under `dir`, its folders searched too, by its path from `dir`, with its size, a hash
// of its bytes (a FIFO, a device or a socket by what it is) and its modification time: two views
// are equal when no file was made, removed, written or touched.
std::map<std::string, std::string> FilesWithTimes(const std::string& dir);
// A file's inode and modification time to the nanosecond, as "inode N @ S.NS": two stamps are
// equal when the file was neither written nor put anew in its place in between, whatever its bytes.
std::string StampOf(const std::string& path);

// The date of the plain bulletin's subtitle for `when`: month/day/two-digit year ("12/2/26").
std::string SubtitleDate(std::time_t when = std::time(nullptr));

// How long a test waits, at most, for a program to reach a state or to end before it calls the
// program hung. Only a bound, never a pause: a test goes on as soon as the state is there. It is
// generous because a loaded machine of two cores, running many tests at once, can leave a
// program of a second's work waiting for a long while.
inline constexpr int kPatienceSeconds = 180;

struct ProgramResult {
  int status = -1;  // exit status, or 128 + signal number
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs a built program (a name in the build's bin folder, or a path) in `dir` with `args`,
// feeding `input` on standard input (a pipe, so the program runs headless). `env` entries are
// added to the environment. Gives up after `timeout_seconds` (the result then has status -1).
ProgramResult RunBuiltProgram(const std::string& program, const std::vector<std::string>& args,
                              const std::string& dir, const std::string& input = "",
                              const std::map<std::string, std::string>& env = {},
                              int timeout_seconds = kPatienceSeconds);
// The path of a built program.
std::string BuiltProgram(const std::string& name);

// Row `row` (1-based) of a headless final screen as printed on standard output ("" past the end).
std::string ScreenRow(const std::string& screen_text, int row);

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SUPPORT_TEST_SUPPORT_H_
