// The command lines of the programs: parameters of the DOS form ("/M", a folder, a count)
// and, beside them, options of the Linux form ("--name" or "--name=value").
//
// Each program declares its options once, in one table of `Option`s: the name, the values or the
// range it takes, its help text and what it sets. The known options, the checks of the values,
// the options block of --help and the usage errors all come from that table.
#ifndef QUORAX_PLATFORM_TERMINAL_COMMAND_LINE_H_
#define QUORAX_PLATFORM_TERMINAL_COMMAND_LINE_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// One option of a program's table. Build it with FlagOption, ChoiceOption or NumberOption.
struct Option {
  std::string_view name;  // "--layout"
  // The words it takes after "=", or none; a number from `min` to `max` when `min` <= `max`.
  std::vector<std::string_view> values;
  int min = 0;
  int max = -1;
  bool bare = true;  // it may stand without a value
  // Its text in the options block of --help, wrapped there. A choice may instead give one text
  // per value (`value_help`, in the order of `values`): the block then has a line per value.
  std::string_view help;
  std::vector<std::string_view> value_help;
  // What it sets: called once for every time it is given, in the order of the command line, with
  // its value after "=" or nullopt when it stands bare, once the whole line was found right.
  std::function<void(const std::optional<std::string>& value)> set;

  bool TakesNumber() const { return min <= max; }
};

// An option without a value that sets `*target` to true.
Option FlagOption(std::string_view name, bool* target, std::string_view help);
// An option that takes an integer from `min` to `max` after "=" and sets `*target` to it.
Option NumberOption(std::string_view name, int* target, int min, int max, std::string_view help);
// An option that takes one of the words of `choices` after "=" and sets `*target` to the value
// paired with it; with `bare`, it may also stand alone and then sets `*target` to `*bare`.
template <typename T, typename V>
Option ChoiceOption(std::string_view name, T* target,
                    std::vector<std::pair<std::string_view, V>> choices, std::optional<V> bare,
                    std::string_view help) {
  Option option;
  option.name = name;
  for (const auto& choice : choices) option.values.push_back(choice.first);
  option.bare = bare.has_value();
  option.help = help;
  option.set = [target, choices, bare](const std::optional<std::string>& value) {
    if (!value) {
      *target = *bare;
      return;
    }
    for (const auto& choice : choices) {
      if (choice.first == *value) *target = choice.second;
    }
  };
  return option;
}

// What a program says of itself without doing anything.
struct ProgramInfo {
  std::string_view program;  // "quorax"
  std::string head;          // the --help text before the options block
  std::vector<Option> options;
  std::string tail;     // the --help text after the options block
  std::string version;  // the --version text
};

// The options block of --help: every option of the table, then --help and --version, each with
// its text wrapped to the 80 columns of a terminal.
std::string OptionsHelp(const std::vector<Option>& options);
// The whole --help text.
std::string UsageText(const ProgramInfo& info);

// The exit status of a command line the program cannot act on.
inline constexpr int kExitUsage = 2;

// What a program answers instead of doing its work.
struct InfoAnswer {
  int status = 0;
  std::string text;        // ends with a line end
  bool to_stderr = false;  // standard error, not standard output
};

// Checks the options of `line` against the table of `info` and answers the options that ask,
// before the program acts on anything: --help gives the usage and --version the version, each on
// standard output with exit status 0; an option the program does not know, or a value it does
// not take, gives a line saying what is wrong and the usage, on standard error with exit status
// 2. nullopt: the program goes on, and each option given has set what it sets.
std::optional<InfoAnswer> ParseOptions(const CommandLine& line, const ProgramInfo& info);
// The same answer for a command line that is wrong in another way: `complaint` and the usage.
InfoAnswer UsageError(const ProgramInfo& info, const std::string& complaint);
// Writes the answer to standard output or standard error and returns its exit status; an answer
// that standard output does not take (a full disk, a closed descriptor) is told on standard error
// as runtime error 101, its status.
int GiveAnswer(const InfoAnswer& answer, std::string_view program);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_TERMINAL_COMMAND_LINE_H_
