// A setup editor on the screen model: scripted keys, the setup window, a temporary folder.
#ifndef QUORAX_TESTS_SETUP_CONFIG_EDITOR_FIXTURE_H_
#define QUORAX_TESTS_SETUP_CONFIG_EDITOR_FIXTURE_H_

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "data/endian.h"
#include "data/state.h"
#include "platform/environment.h"
#include "platform/files/file_system.h"
#include "platform/run_error.h"
#include "platform/terminal/console.h"
#include "support/test_support.h"

namespace quorax::testing {

// Keys in steps: when the keys of a step are used up and the program asks for another key, the
// step's check runs first, so that a test can look at a screen the program waits on. After the
// last step ReadKey throws InputEnded.
class SteppedConsole : public Console {
 public:
  void AddKeys(std::string keys) { steps_.push_back(Step{std::move(keys), 0, nullptr}); }
  void AddCheck(std::function<void()> check) { steps_.push_back(Step{"", 0, std::move(check)}); }
  uint8_t ReadKey() override {
    while (!steps_.empty()) {
      Step& step = steps_.front();
      if (step.next < step.keys.size()) return static_cast<uint8_t>(step.keys[step.next++]);
      std::function<void()> check = std::move(step.check);
      steps_.pop_front();
      if (check) check();
    }
    throw InputEnded();
  }
  // True when every key was read and every check ran.
  bool Done() const {
    for (const Step& step : steps_) {
      if (step.next < step.keys.size() || step.check) return false;
    }
    return true;
  }

 private:
  struct Step {
    std::string keys;
    size_t next;
    std::function<void()> check;
  };
  std::deque<Step> steps_;
};

// Positions given to the helpers are columns and rows of the setup window (row 1 is screen row
// 10), as the editors use them.
class SetupEditorTest : public ::testing::Test {
 protected:
  SetupEditorTest() : chdir_(dir_.path()), files_(fs_, env_), clock_(Date{2026, 12, 22}) {
    state_.config = ConfigRecord::Defaults();
    state_.run_mode = RunMode::kSetup;
    console_.screen().SetWindow(1, 10, 80, 25);
  }

  Context& ctx() { return ctx_; }
  Screen& screen() { return console_.screen(); }

  // Keys for the next run, and checks of the screen at the point where they are used up.
  void Keys(const std::string& keys) { console_.AddKeys(keys); }
  void Check(std::function<void()> check) { console_.AddCheck(std::move(check)); }
  // Runs `editor` on the keys and checks given so far; true when it returned, false when it still
  // waited for a key after the last one.
  bool Run(const std::function<void()>& editor) {
    try {
      editor();
      EXPECT_TRUE(console_.Done()) << "the editor returned before all keys and checks were used";
      return true;
    } catch (const InputEnded&) {
      return false;
    }
  }

  std::string Text(int x, int y, size_t n) {
    return screen().TextAt(x, y + 9, static_cast<int>(n));
  }
  int Color(int x, int y) { return screen().At(x, y + 9).color; }
  // `text` at window column x, row y, every character of it in `color`.
  void ExpectText(int x, int y, int color, const std::string& text) {
    EXPECT_EQ(Text(x, y, text.size()), text) << "row " << y;
    for (size_t i = 0; i < text.size(); ++i) {
      ASSERT_EQ(Color(x + static_cast<int>(i), y), color)
          << "row " << y << " column " << x + static_cast<int>(i) << " of \"" << text << "\"";
    }
  }
  // The row of the window from column x to its end, without trailing blanks.
  std::string RowFrom(int x, int y) {
    std::string row = screen().TextAt(x, y + 9, 80 - x + 1);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
  }
  // The window-relative place of the cursor.
  std::pair<int, int> Cursor() { return {screen().WhereX(), screen().WhereY()}; }

  bool ConfigSaved() { return PathExists(dir_.File("QUORAX.CFG")); }
  ConfigRecord SavedConfig() {
    std::string bytes = ReadBytes(dir_.File("QUORAX.CFG"));
    EXPECT_EQ(bytes.size(), ConfigRecord::kSize);
    bytes.resize(ConfigRecord::kSize);
    return ConfigRecord::Decode(RecordView<ConfigRecord::kSize>(bytes));
  }
  static std::string Bytes(const ConfigRecord& config) {
    auto bytes = config.Encode();
    return std::string(bytes.begin(), bytes.end());
  }

  TempDir dir_;
  ScopedChdir chdir_;
  RealFileSystem fs_;
  MapEnvironment env_;
  Files files_;
  FixedClock clock_;
  SteppedConsole console_;
  State state_;
  Context ctx_{state_, console_, files_, clock_, CreditsEdition()};
};

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SETUP_CONFIG_EDITOR_FIXTURE_H_
