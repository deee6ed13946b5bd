#include "platform/terminal/program_main.h"

#include <gtest/gtest.h>

#include "platform/run_error.h"

namespace quorax {
namespace {

// A console that keeps what would go to standard error.
class RecordingConsole : public ScriptedConsole {
 public:
  void ReportError(const std::string& message) override { reported += message; }
  std::string reported;
};

TEST(ProgramMainTest, ARuntimeErrorStopsWithItsNumberOnScreenAndStandardError) {
  RecordingConsole console;
  console.screen().GotoXY(1, 1);
  console.screen().Write("earlier message");
  int status = RunOnConsole(console, "quorax", [](Console&) {
    throw RunError(2, std::string("DATA\\USERS.DAT\x1b]0;x\x07\x1b[2J: file not found"));
  });
  EXPECT_EQ(status, 2);
  // Below what the screen showed; the file's bytes stay as they are on the screen.
  EXPECT_EQ(console.screen().TextAt(1, 1, 15), "earlier message");
  EXPECT_EQ(console.screen().TextAt(1, 2, 32), "Runtime error 2: DATA\\USERS.DAT\x1b");
  // Standard error gets the same text; the backends turn it into a line of the log.
  EXPECT_EQ(console.reported,
            "quorax: Runtime error 2: DATA\\USERS.DAT\x1b]0;x\x07\x1b[2J: file not found");
}

TEST(ProgramMainTest, EndOfInputAndOtherFailuresHaveTheirOwnStatus) {
  RecordingConsole console;
  EXPECT_EQ(RunOnConsole(console, "q", [](Console& c) { c.ReadKey(); }), kExitInputEnded);
  EXPECT_EQ(RunOnConsole(console, "q", [](Console&) { throw std::logic_error("bad"); }), 217);
  EXPECT_EQ(RunOnConsole(console, "q", [](Console&) { throw 42; }), 217);
  EXPECT_EQ(RunOnConsole(console, "q", [](Console&) {}), 0);
}

}  // namespace
}  // namespace quorax
