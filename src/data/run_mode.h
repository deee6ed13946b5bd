// The run mode: what one start of the ranking program does.
#ifndef QUORAX_DATA_RUN_MODE_H_
#define QUORAX_DATA_RUN_MODE_H_

#include <string_view>

namespace quorax {

// What a start does: the setup editor (no parameter), a maintenance run (/M), an award run (/A),
// or nothing more (an invalid parameter, or a ranking run that stops before its pass).
enum class RunMode { kSetup, kMaintenance, kAward, kStop };

// Whether the mode ranks the board: a maintenance or an award run.
constexpr bool IsRankingRun(RunMode mode) {
  return mode == RunMode::kMaintenance || mode == RunMode::kAward;
}

// The mode as the command line names it, "E" for a start that stops.
constexpr std::string_view RunModeText(RunMode mode) {
  switch (mode) {
    case RunMode::kSetup:
      return "/S";
    case RunMode::kMaintenance:
      return "/M";
    case RunMode::kAward:
      return "/A";
    case RunMode::kStop:
      return "E";
  }
  return "E";
}

}  // namespace quorax

#endif  // QUORAX_DATA_RUN_MODE_H_
