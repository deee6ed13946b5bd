// The console a program runs on: the screen model and a source of keys.
#ifndef QUORAX_PLATFORM_TERMINAL_CONSOLE_H_
#define QUORAX_PLATFORM_TERMINAL_CONSOLE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/terminal/screen.h"

namespace quorax {

// Keys as the entries see them: code page 437 bytes, with these control keys.
inline constexpr uint8_t kKeyBackspace = 8;
inline constexpr uint8_t kKeyEnter = 13;
inline constexpr uint8_t kKeyEscape = 27;

class Console {
 public:
  virtual ~Console() = default;

  Screen& screen() { return screen_; }

  // Waits for the next key; the screen is shown up to date first. Throws InputEnded when no key
  // can come any more.
  virtual uint8_t ReadKey() = 0;
  // Shows the screen up to date now; called before a long step that changes nothing on it.
  virtual void Present() {}
  // The program ends: shows the final screen and gives the terminal back as it was.
  virtual void Finish() {}
  // The errno of a final screen that Finish could not write (a full disk, a closed standard
  // output), or 0.
  virtual int OutputError() const { return 0; }
  // Tells the user of a runtime error beyond the screen (the headless backend writes it to
  // stderr, since its screen is only printed at the end). `message` is screen text, in code page
  // 437; standard error gets it in UTF-8.
  virtual void ReportError(const std::string& /*message*/) {}

 protected:
  Screen screen_;
};

// A console for tests: keys come from a script; when it runs out, ReadKey throws InputEnded.
class ScriptedConsole : public Console {
 public:
  explicit ScriptedConsole(std::string keys = "") : keys_(std::move(keys)) {}

  void AddKeys(const std::string& keys) { keys_ += keys; }
  uint8_t ReadKey() override;
  // Keys not read yet.
  std::string RemainingKeys() const { return keys_.substr(next_); }

 private:
  std::string keys_;
  size_t next_ = 0;
};

// The console that fits how the program was started: the terminal backend when both standard
// input and standard output are terminals, the headless backend otherwise.
std::unique_ptr<Console> MakeSystemConsole();

}  // namespace quorax

#endif  // QUORAX_PLATFORM_TERMINAL_CONSOLE_H_
