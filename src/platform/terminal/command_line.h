// The command lines of the programs: parameters of the DOS form ("/M", a folder, a count)
// and, beside them, options of the Linux form ("--name" or "--name=value").
#ifndef QUORAX_PLATFORM_TERMINAL_COMMAND_LINE_H_
#define QUORAX_PLATFORM_TERMINAL_COMMAND_LINE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorax {

// The release, as the build names it.
inline constexpr std::string_view kVersion = QUORAX_VERSION;

struct CommandLineOption {
  std::string name;                  // "--report"
  std::optional<std::string> value;  // what follows "=", when given
};

// A command line split into its parameters (the words that do not begin with "--", in order)
// and its options.
struct CommandLine {
  std::vector<std::string> parameters;
  std::vector<CommandLineOption> options;

  // The last option of that name, or nullptr.
  const CommandLineOption* Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
};

CommandLine SplitCommandLine(const std::vector<std::string>& args);

// An option a program knows.
struct OptionSpec {
  std::string_view name;                 // "--layout"
  std::vector<std::string_view> values;  // the values it takes after "="; none: it takes no value
  bool bare = true;                      // it may also stand without a value
};

// What a program says of itself without doing anything.
struct ProgramInfo {
  std::string_view program;  // "quorax"
  std::string usage;         // the --help text
  std::string version;       // the --version text
  std::vector<OptionSpec> options;
};

// The exit status of a command line the program cannot act on.
inline constexpr int kExitUsage = 2;

// What a program answers instead of doing its work.
struct InfoAnswer {
  int status = 0;
  std::string text;        // ends with a line end
  bool to_stderr = false;  // standard error, not standard output
};

// Answers the options that ask and do nothing else, before the program acts on anything: --help
// gives the usage and --version the version, each on standard output with exit status 0; an
// option the program does not know, or a value it does not take, gives a line saying what is
// wrong and the usage, on standard error with exit status 2. nullopt: the program goes on.
std::optional<InfoAnswer> AnswerInfoOptions(const CommandLine& line, const ProgramInfo& info);
// The same answer for a command line that is wrong in another way: `complaint` and the usage.
InfoAnswer UsageError(const ProgramInfo& info, const std::string& complaint);
// Writes the answer to standard output or standard error and returns its exit status.
int GiveAnswer(const InfoAnswer& answer);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_TERMINAL_COMMAND_LINE_H_
