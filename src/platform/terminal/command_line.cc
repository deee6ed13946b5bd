#include "platform/terminal/command_line.h"

#include <algorithm>

#include "platform/write_fully.h"

namespace quorax {
namespace {

constexpr std::string_view kOptionPrefix = "--";

// "a, b or c"
std::string ListOfValues(const std::vector<std::string_view>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += i + 1 == values.size() ? " or " : ", ";
    text += values[i];
  }
  return text;
}

// What is wrong with `option`, or "" when the program takes it as given.
std::string Complaint(const CommandLineOption& option, const std::vector<OptionSpec>& specs) {
  if (option.name == "--help" || option.name == "--version") {
    return option.value ? option.name + " takes no value" : "";
  }
  auto known = std::find_if(specs.begin(), specs.end(),
                            [&](const OptionSpec& s) { return s.name == option.name; });
  if (known == specs.end()) return "unknown option " + option.name;
  if (!option.value) {
    return known->bare
               ? ""
               : option.name + " needs a value: " + option.name + "=" + ListOfValues(known->values);
  }
  if (known->values.empty()) return option.name + " takes no value";
  if (std::find(known->values.begin(), known->values.end(), *option.value) == known->values.end()) {
    return option.name + " takes " + ListOfValues(known->values) + ", not \"" + *option.value +
           "\"";
  }
  return "";
}

}  // namespace

const CommandLineOption* CommandLine::Find(std::string_view name) const {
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
    size_t equals = arg.find('=');
    CommandLineOption option{arg.substr(0, equals), std::nullopt};
    if (equals != std::string::npos) option.value = arg.substr(equals + 1);
    line.options.push_back(option);
  }
  return line;
}

InfoAnswer UsageError(const ProgramInfo& info, const std::string& complaint) {
  return InfoAnswer{kExitUsage, std::string(info.program) + ": " + complaint + "\n" + info.usage,
                    true};
}

std::optional<InfoAnswer> AnswerInfoOptions(const CommandLine& line, const ProgramInfo& info) {
  for (const CommandLineOption& option : line.options) {
    std::string complaint = Complaint(option, info.options);
    if (!complaint.empty()) return UsageError(info, complaint);
  }
  if (line.Has("--help")) return InfoAnswer{0, info.usage, false};
  if (line.Has("--version")) return InfoAnswer{0, info.version, false};
  return std::nullopt;
}

int GiveAnswer(const InfoAnswer& answer) {
  WriteFully(answer.to_stderr ? 2 : 1, answer.text);
  return answer.status;
}

}  // namespace quorax
