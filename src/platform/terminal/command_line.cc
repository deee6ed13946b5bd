/*
 * Splits the words of a command line, checks its options against a program's table and produces
 * the help, version and error texts. SplitCommandLine comes first and judges nothing; ParseOptions
 * then runs Complaint over the options and calls their setters only if none is refused. An answer
 * it returns is meant for GiveAnswer, which prints it and gives the exit status. The same table
 * entries feed the checks, the wording of complaints and the help block, so a change to an entry
 * reaches all three.
 */
#include "platform/terminal/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "platform/run_error.h"
#include "platform/write_fully.h"

namespace quorax {
namespace {

constexpr std::string_view kOptionPrefix = "--";

// The options every program takes, answered by ParseOptions itself.
constexpr std::string_view kHelpName = "--help";
constexpr std::string_view kVersionName = "--version";

// "a, b or c"
std::string ListOfValues(const std::vector<std::string_view>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    // With three values, i = 1 puts a comma and i = 2, the last, puts " or "; two values get only
    // " or ".
    if (i > 0) text += i + 1 == values.size() ? " or " : ", ";
    text += values[i];
  }
  return text;
}

// What the option takes after "=", as a complaint names it: "r1567, y2k or r562", "a number from
// 1 to 15".
std::string WhatItTakes(const Option& option) {
  if (option.TakesNumber()) {
    return "a number from " + std::to_string(option.min) + " to " + std::to_string(option.max);
  }
  return ListOfValues(option.values);
}

bool IsNumberIn(const std::string& text, int min, int max) {
  int number = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, number);
  // `stop == end` refuses trailing characters, as in "12x"; a number too large for int comes back
  // as an error, so it fails here whatever the range.
  return error == std::errc() && stop == end && !text.empty() && text[0] != '+' && number >= min &&
         number <= max;
}

bool TakesValue(const Option& option) { return option.TakesNumber() || !option.values.empty(); }

// What is wrong with `given`, or "" when the program takes it as given.
std::string Complaint(const CommandLineOption& given, const std::vector<Option>& options) {
  if (given.name == kHelpName || given.name == kVersionName) {
    return given.value ? given.name + " takes no value" : "";
  }
  auto known = std::find_if(options.begin(), options.end(),
                            [&](const Option& o) { return o.name == given.name; });
  if (known == options.end()) return "unknown option \"" + given.name + "\"";
  if (!given.value) {
    return known->bare ? ""
                       : given.name + " needs a value: " + given.name + "=" + WhatItTakes(*known);
  }
  if (!TakesValue(*known)) return given.name + " takes no value";
  const bool fits = known->TakesNumber() ? IsNumberIn(*given.value, known->min, known->max)
                                         : std::find(known->values.begin(), known->values.end(),
                                                     *given.value) != known->values.end();
  if (!fits) return given.name + " takes " + WhatItTakes(*known) + ", not \"" + *given.value + "\"";
  return "";
}

// The option as the block names it: "--dry-run", "--layout=r1567|y2k|r562", "--report[=all|json]",
// "--top=N".
std::string Synopsis(const Option& option) {
  std::string name(option.name);
  if (!TakesValue(option)) return name;
  std::string value = option.TakesNumber() ? "N" : "";
  for (size_t i = 0; i < option.values.size(); ++i) {
    value += (i > 0 ? "|" : "") + std::string(option.values[i]);
  }
  return option.bare ? name + "[=" + value + "]" : name + "=" + value;
}

// The options block: a name two columns in, its text from the column after the widest name
// (at most kHelpColumn; a longer name has the line to itself), lines of at most kHelpWidth
// characters.
constexpr size_t kNameIndent = 2;
constexpr size_t kHelpColumn = 18;
constexpr size_t kHelpWidth = 80;

struct HelpEntry {
  std::string name;
  std::string_view help;
};

// `text` in lines that start at `column` and end by kHelpWidth, the first one after `first`; a
// line end in `text` ends a line there.
std::string Wrapped(const std::string& first, size_t column, std::string_view text) {
  // `first` must already be padded to `column`, because `length` starts from its size.
  std::string out = first;
  size_t length = first.size();
  bool line_has_word = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of(" \n", at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(at, end - at);
    const bool breaks = end < text.size() && text[end] == '\n';
    at = end + 1;
    // A word may end exactly at the width: at length 74, one of 5 characters gives 80 and stays,
    // one of 6 moves down. A word too long for a whole line is not split; it stands first on its
    // line and runs over.
    if (!word.empty() && line_has_word && length + 1 + word.size() > kHelpWidth) {
      out += "\n" + std::string(column, ' ');
      length = column;
      line_has_word = false;
    }
    if (!word.empty()) {
      if (line_has_word) {
        out += ' ';
        ++length;
      }
      out += word;
      length += word.size();
      line_has_word = true;
    }
    if (breaks && line_has_word) {
      out += "\n" + std::string(column, ' ');
      length = column;
      line_has_word = false;
    }
  }
  return out + "\n";
}

}  // namespace

const CommandLineOption* CommandLine::Find(std::string_view name) const {
  // Searched from the back, so a repeated option yields its last value. The pointer leads into
  // `options` and lasts only while that vector is unchanged.
  for (auto it = options.rbegin(); it != options.rend(); ++it) {
    if (it->name == name) return &*it;
  }
  return nullptr;
}

CommandLine SplitCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (const std::string& arg : args) {
    if (arg.compare(0, kOptionPrefix.size(), kOptionPrefix) != 0) {
      line.parameters.push_back(arg);
      continue;
    }
    // Only the first "=" splits: "--a=b=c" has the value "b=c". "--a=" has an empty value, which
    // differs from having none.
    size_t equals = arg.find('=');
    CommandLineOption option{arg.substr(0, equals), std::nullopt};
    if (equals != std::string::npos) option.value = arg.substr(equals + 1);
    line.options.push_back(option);
  }
  return line;
}

Option FlagOption(std::string_view name, bool* target, std::string_view help) {
  Option option;
  option.name = name;
  option.help = help;
  // The lambda keeps the pointer, so the target must outlive the option. It can ignore its
  // argument because Complaint refuses a value for a flag.
  option.set = [target](const std::optional<std::string>&) { *target = true; };
  return option;
}

Option NumberOption(std::string_view name, int* target, int min, int max, std::string_view help) {
  Option option;
  option.name = name;
  option.min = min;
  option.max = max;
  option.bare = false;
  option.help = help;
  option.set = [target](const std::optional<std::string>& value) {
    // The result goes unchecked because ParseOptions calls setters only after IsNumberIn has
    // accepted the text.
    if (value) std::from_chars(value->data(), value->data() + value->size(), *target);
  };
  return option;
}

std::string OptionsHelp(const std::vector<Option>& options) {
  std::vector<HelpEntry> entries;
  for (const Option& option : options) {
    // Lines per value need exactly one help text for each value; otherwise the option gets a
    // single synopsis line.
    if (option.value_help.size() == option.values.size() && !option.values.empty()) {
      for (size_t i = 0; i < option.values.size(); ++i) {
        entries.push_back(
            {std::string(option.name) + "=" + std::string(option.values[i]), option.value_help[i]});
      }
    } else {
      entries.push_back({Synopsis(option), option.help});
    }
  }
  entries.push_back({std::string(kHelpName), "print this text and exit"});
  entries.push_back({std::string(kVersionName), "print the version and exit"});
  size_t widest = 0;
  for (const HelpEntry& entry : entries) widest = std::max(widest, entry.name.size());
  // Two spaces part name and text: a widest name of 10 characters gives column 14, and from 14
  // characters on the column stays at 18.
  const size_t column = std::min(kNameIndent + widest + 2, kHelpColumn);
  std::string block;
  for (const HelpEntry& entry : entries) {
    std::string first = std::string(kNameIndent, ' ') + entry.name;
    // At column 18 a name of 15 characters needs 2 + 15 + 2 = 19, so it goes out alone and its
    // text starts on the next line, after blanks.
    if (first.size() + 2 > column) {
      block += first + "\n";
      first.clear();
    }
    first.resize(column, ' ');
    block += Wrapped(first, column, entry.help);
  }
  return block;
}

std::string UsageText(const ProgramInfo& info) {
  return info.head + OptionsHelp(info.options) + info.tail;
}

// The complaint, the usage line and where the rest is: short, so that on a terminal of 25 rows
// the word complained of stays in sight, where the whole help would scroll it away.
InfoAnswer UsageError(const ProgramInfo& info, const std::string& complaint) {
  const std::string program(info.program);
  const std::string usage_line = info.head.substr(0, info.head.find('\n') + 1);
  return InfoAnswer{
      kExitUsage,
      program + ": " + complaint + "\n" + usage_line + program + " --help lists the options.\n",
      true};
}

std::optional<InfoAnswer> ParseOptions(const CommandLine& line, const ProgramInfo& info) {
  // The whole line is checked before anything is set, so a refused option leaves every target
  // untouched. It also takes precedence over --help on the same line.
  for (const CommandLineOption& given : line.options) {
    std::string complaint = Complaint(given, info.options);
    if (!complaint.empty()) return UsageError(info, complaint);
  }
  if (line.Has(kHelpName)) return InfoAnswer{0, UsageText(info), false};
  if (line.Has(kVersionName)) return InfoAnswer{0, info.version, false};
  // Setters run in command-line order, so when a flag, number or choice is repeated the last
  // assignment stands, in line with Find.
  for (const CommandLineOption& given : line.options) {
    for (const Option& option : info.options) {
      if (option.name == given.name && option.set) option.set(given.value);
    }
  }
  return std::nullopt;
}

int GiveAnswer(const InfoAnswer& answer, std::string_view program) {
  // Cleared so that an earlier failure's errno is not reported as the reason; if the failed write
  // leaves it at 0, EIO is used.
  errno = 0;
  // A failed write to standard error keeps the answer's own status, since the report of a failure
  // would go to that same stream.
  if (WriteFully(answer.to_stderr ? STDERR_FILENO : STDOUT_FILENO, answer.text) ||
      answer.to_stderr) {
    return answer.status;
  }
  const int error = errno != 0 ? errno : EIO;
  WriteFully(STDERR_FILENO, std::string(program) + ": Runtime error " +
                                std::to_string(kErrorDiskWrite) + ": " +
                                StdoutWriteFailure("answer", error) + "\n");
  return kErrorDiskWrite;
}

}  // namespace quorax
