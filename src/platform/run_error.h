// The one way the programs stop on a failure: a runtime error with its DOS number.
#ifndef QUORAX_PLATFORM_RUN_ERROR_H_
#define QUORAX_PLATFORM_RUN_ERROR_H_

#include <stdexcept>
#include <string>
#include <string_view>

namespace quorax {

// Error numbers as the programs report them (the DOS and Turbo Pascal numbers).
inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorPathNotFound = 3;
inline constexpr int kErrorTooManyOpenFiles = 4;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorDiskRead = 100;
inline constexpr int kErrorDiskWrite = 101;
inline constexpr int kErrorRangeCheck = 201;
inline constexpr int kErrorHeapOverflow = 203;
inline constexpr int kErrorFloatOverflow = 205;
inline constexpr int kErrorInvalidFloatOperation = 207;
inline constexpr int kErrorInternal = 217;

// A failed file operation or a bad number entry. `main` reports it as "Runtime error N" with the
// detail and exits with status N.
class RunError : public std::runtime_error {
 public:
  RunError(int code, std::string detail);

  int code() const { return code_; }
  const std::string& detail() const { return detail_; }

 private:
  int code_;
  std::string detail_;
};

// The failed write to standard output of one of a program's texts (`what`: "final screen",
// "report", "answer"), with the errno's reason: a runtime error 101 detail.
std::string StdoutWriteFailure(std::string_view what, int error);

// Raised when standard input ends while the program waits for a key or a line.
class InputEnded : public std::runtime_error {
 public:
  InputEnded();
};

}  // namespace quorax

#endif  // QUORAX_PLATFORM_RUN_ERROR_H_
