/*
 * Checks the renderer and the console that works on a real terminal. VirtualTerminal carries out
 * the bytes sent and ExpectShows compares its cells with the Screen, so most checks judge what is
 * seen and not the exact bytes. The fixture opens a pseudo-terminal: the console gets the slave
 * side, while the test types, resizes and reads on the master side. A background thread can
 * collect the output in output_ under mutex_; a test that uses it starts it before making the
 * console, which could otherwise block on a full pty.
 */
#include "platform/terminal/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/run_error.h"
#include "platform/terminal/headless_console.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// A terminal of 80 x 25 that understands what the renderer may send: cursor moves, clearing,
// colours, cursor visibility and UTF-8 text. Anything else fails the test, a raw control byte
// above all, since the terminal would act on it instead of showing it.
class VirtualTerminal {
 public:
  // The codes are those in force when the cell was written or cleared. A background of 0 is the
  // terminal's default and differs from 40, the black that ExpectShows demands.
  struct Shown {
    char32_t glyph = U' ';
    int fg = 0;  // SGR code, 0 for the terminal's default
    int bg = 0;
  };

  // Cells, colours and cursor last from one call to the next, as on a terminal, but nothing half
  // read does: each call needs whole sequences and whole characters.
  void Apply(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
      uint8_t byte = static_cast<uint8_t>(bytes[i]);
      if (byte == 0x1B) {
        i = Sequence(bytes, i);
      } else if (byte < 0x20 || byte == 0x7F) {
        ADD_FAILURE() << "raw control byte " << int(byte) << " at " << i;
        ++i;
      } else {
        i = Text(bytes, i);
      }
    }
  }

  // Positions count from 1: 80, 25 is index 24 * 80 + 79 = 1999, the last cell.
  const Shown& At(int x, int y) const { return cells_[(y - 1) * kScreenWidth + (x - 1)]; }

  int cursor_x = 1;
  int cursor_y = 1;
  bool cursor_visible = true;
  // The tests set these counters to 0 between frames to measure what a single frame sends.
  int printed = 0;  // cells written
  int moves = 0;    // cursor moves
  int colour_changes = 0;

 private:
  // Returns the index after the sequence. Bytes 0x30 to 0x3F are parameters and the next one is
  // the final byte: "\x1b[4;3H" calls Control with "4;3" and 'H'.
  size_t Sequence(std::string_view bytes, size_t i) {
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      ADD_FAILURE() << "escape that is no control sequence at " << i;
      return i + 1;
    }
    size_t end = i + 2;
    while (end < bytes.size() && bytes[end] >= 0x30 && bytes[end] <= 0x3F) ++end;
    if (end >= bytes.size()) {
      ADD_FAILURE() << "unfinished control sequence at " << i;
      return end;
    }
    Control(std::string(bytes.substr(i + 2, end - i - 2)), bytes[end]);
    return end + 1;
  }

  // Starts with one 0, so that missing numbers read as 0: "" gives {0}, "4;3" gives {4, 3}, "1;"
  // gives {1, 0}.
  static std::vector<int> Numbers(const std::string& params) {
    std::vector<int> numbers{0};
    for (char c : params) {
      if (c == ';') {
        numbers.push_back(0);
      } else {
        numbers.back() = numbers.back() * 10 + (c - '0');
      }
    }
    return numbers;
  }

  void Control(const std::string& params, char final) {
    if (final == 'H') {
      std::vector<int> n = Numbers(params);
      // The row comes before the column, and 0 or nothing means 1, so "\x1b[H" goes to the top
      // left.
      cursor_y = n[0] == 0 ? 1 : n[0];
      cursor_x = n.size() < 2 || n[1] == 0 ? 1 : n[1];
      ++moves;
    } else if (final == 'J' && params == "2") {
      // Cleared cells take the background in force, so a clear sent before black is set leaves
      // cells that ExpectShows reports. The cursor stays where it is.
      for (Shown& cell : cells_) cell = Shown{U' ', 0, bg_};
    } else if (final == 'm') {
      for (int n : Numbers(params)) {
        if (n == 0) {
          fg_ = bg_ = 0;
        } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) {
          fg_ = n;
        } else if (n >= 40 && n <= 47) {
          bg_ = n;
        } else {
          ADD_FAILURE() << "unexpected colour code " << n;
        }
      }
      // Counts sequences, not codes: one that sets foreground and background together is one
      // change.
      ++colour_changes;
    } else if ((final == 'h' || final == 'l') && params == "?25") {
      cursor_visible = final == 'h';
    } else {
      ADD_FAILURE() << "unexpected control sequence " << params << final;
    }
  }

  size_t Text(std::string_view bytes, size_t i) {
    uint8_t lead = static_cast<uint8_t>(bytes[i]);
    // The lead byte gives the length, and 0x7F >> length masks off its marker bits. For E2 95 94
    // the length is 3 and the mask 0x0F, which leaves 2; with 0x15 that makes 0x95, with 0x14 then
    // U+2554.
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      code_point = (code_point << 6) | (static_cast<uint8_t>(bytes[i + k]) & 0x3F);
    }
    // Nothing wraps here. After the last cell of a row the cursor rests at column 81, which is no
    // failure until text is written there, so the renderer has to move before it goes on in
    // another row.
    if (cursor_x > kScreenWidth || cursor_y > kScreenHeight) {
      ADD_FAILURE() << "text beyond the screen at " << cursor_x << "," << cursor_y;
    } else {
      cells_[(cursor_y - 1) * kScreenWidth + (cursor_x - 1)] = Shown{code_point, fg_, bg_};
    }
    ++cursor_x;
    ++printed;
    return i + static_cast<size_t>(length);
  }

  std::array<Shown, kScreenWidth * kScreenHeight> cells_{};
  int fg_ = 0;
  int bg_ = 0;
};

// The terminal shows `screen` exactly: every glyph in its colour on black, the cursor in place.
void ExpectShows(const VirtualTerminal& terminal, const Screen& screen) {
  int wrong = 0;
  for (int y = 1; y <= kScreenHeight; ++y) {
    for (int x = 1; x <= kScreenWidth; ++x) {
      const Cell& cell = screen.At(x, y);
      const VirtualTerminal::Shown& shown = terminal.At(x, y);
      bool same = shown.glyph == Cp437ToUnicode(cell.ch) &&
                  shown.fg == AnsiForeground(cell.color) && shown.bg == 40;
      // Counts every wrong cell but describes the first alone; a shifted frame would otherwise
      // give up to 2000 messages.
      if (!same && wrong++ == 0) {
        ADD_FAILURE() << "cell " << x << "," << y << " shows U+" << std::hex
                      << uint32_t(shown.glyph) << std::dec << " fg " << shown.fg << " bg "
                      << shown.bg << " for byte " << int(cell.ch) << " colour " << int(cell.color);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "cells shown wrong";
  EXPECT_EQ(terminal.cursor_x, screen.CursorColumn());
  EXPECT_EQ(terminal.cursor_y, screen.CursorRow());
  EXPECT_TRUE(terminal.cursor_visible);
}

// Rendering also updates what the renderer believes the terminal shows, so a frame that is made
// but not applied leaves the two apart.
std::string Frame(TerminalRenderer& renderer, const Screen& screen) {
  std::string frame;
  renderer.Render(screen, frame);
  return frame;
}

TEST(TerminalRendererTest, FirstFrameShowsEveryByteAsItsGlyphOnBlack) {
  Screen screen;
  for (int byte = 0; byte < 256; ++byte) {
    // 64 bytes to a row from row 2 on: byte 65 goes to column 2 of row 3 in colour 1. Control
    // bytes are among them, and Apply fails if one is sent raw.
    screen.GotoXY(1 + byte % 64, 2 + byte / 64);
    screen.SetColor(byte % 16);
    screen.Write(std::string(1, static_cast<char>(byte)));
  }
  screen.GotoXY(5, 20);
  TerminalRenderer renderer;
  VirtualTerminal terminal;
  terminal.Apply(Frame(renderer, screen));
  ExpectShows(terminal, screen);
}

TEST(TerminalRendererTest, SendsOnlyTheCellsThatChanged) {
  Screen screen;
  screen.GotoXY(1, 1);
  screen.WriteLine("Some text that stays as it is");
  TerminalRenderer renderer;
  VirtualTerminal terminal;
  terminal.Apply(Frame(renderer, screen));
  terminal.printed = terminal.moves = 0;

  screen.GotoXY(10, 5);
  screen.SetColor(14);
  screen.Write("AB");
  screen.GotoXY(70, 20);
  screen.Write("Z");
  terminal.Apply(Frame(renderer, screen));
  EXPECT_EQ(terminal.printed, 3);
  EXPECT_EQ(terminal.moves, 3);  // one for each run and one for the cursor
  ExpectShows(terminal, screen);

  // A screen that did not change costs no bytes, not even a cursor move.
  EXPECT_EQ(Frame(renderer, screen), "");
  // The same text written again in the same colour, the cursor back where it was: nothing.
  screen.GotoXY(10, 5);
  screen.Write("AB");
  screen.GotoXY(71, 20);
  EXPECT_EQ(Frame(renderer, screen), "");
  screen.GotoXY(3, 4);
  // The cursor moved and nothing else, so that move is the whole frame; column 3 of row 4 is sent
  // as 4;3.
  EXPECT_EQ(Frame(renderer, screen), "\x1b[4;3H");

  // A new colour alone is a change.
  terminal.printed = 0;
  screen.GotoXY(10, 5);
  screen.SetColor(2);
  screen.Write("A");
  terminal.Apply(Frame(renderer, screen));
  // 'A' goes from colour 14 to 2, while the 'B' beside it keeps 14 and is not sent.
  EXPECT_EQ(terminal.printed, 1);
  ExpectShows(terminal, screen);
}

TEST(TerminalRendererTest, SendsAColourOnlyWhenItDiffersFromTheLastOne) {
  Screen screen;
  TerminalRenderer renderer;
  VirtualTerminal terminal;
  // The first frame paints the whole screen and sets colours of its own, so it is applied before
  // the counter is cleared.
  terminal.Apply(Frame(renderer, screen));
  terminal.colour_changes = 0;
  screen.SetColor(12);
  screen.GotoXY(1, 3);
  screen.Write("HELLO");
  screen.GotoXY(1, 9);
  // The colour outlasts the move to another row, so this word needs no code of its own.
  screen.Write("WORLD");
  screen.SetColor(7);
  screen.Write("x");
  screen.SetColor(12);
  screen.Write("y");
  terminal.Apply(Frame(renderer, screen));
  EXPECT_EQ(terminal.colour_changes, 3);  // to 12, to 7, back to 12
  ExpectShows(terminal, screen);
}

TEST(TerminalRendererTest, ForegroundCodesFollowThePcColourOrder) {
  // The PC counts blue as 1 and red as 4, ANSI the other way round: colour 1 is 34 and colour 4 is
  // 31. Colours from 8 on use the bright codes from 90.
  const int expected[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int color = 0; color < 16; ++color) EXPECT_EQ(AnsiForeground(color), expected[color]);
}

TEST(TerminalRendererTest, InvalidatedFrameRepaintsATerminalShowingSomethingElse) {
  Screen screen;
  screen.SetColor(11);
  screen.GotoXY(15, 3);
  screen.WriteLine("QUORAX");
  TerminalRenderer renderer;
  // The frame is thrown away, but the renderer now takes it as shown; without Invalidate the next
  // frame would be empty.
  Frame(renderer, screen);
  renderer.Invalidate();
  VirtualTerminal terminal;
  terminal.Apply("\x1b[2;2H\x1b[93mleft over from before\x1b[25;80H");
  terminal.Apply(Frame(renderer, screen));
  ExpectShows(terminal, screen);
}

TEST(TerminalNoticeTest, TooSmallNoticeFitsTheNarrowTerminal) {
  EXPECT_EQ(TooSmallNotice(70, 20),
            "QUORAX needs a terminal of at least 80 x 25; this one is 70 x 20.\r\n"
            "Please enlarge the window.");
  // Rows break between words: the second is 29 long, and " x" would make it 31. No line end
  // follows the last row.
  EXPECT_EQ(TooSmallNotice(30, 10),
            "QUORAX needs a terminal of at\r\nleast 80 x 25; this one is 30\r\nx 10.\r\n"
            "Please enlarge the window.");
}

// A pseudo-terminal for the console: the test plays the terminal on the master side.
class TerminalConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal, where closing the
    // master could send the test a SIGHUP.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    // The slave side can be opened only after grantpt and unlockpt.
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    SetSize(80, 25);
    // Taken before a console changes the modes, to compare with what it gives back.
    ASSERT_EQ(tcgetattr(slave_, &original_), 0);
    alarm(testing::kPatienceSeconds);  // a key wait that never ends kills the test, no hang
  }

  void TearDown() override {
    // Cancelled first, since an alarm left running would kill a later test. The reader is joined
    // before the descriptor it polls is closed.
    alarm(0);
    StopReading();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  // The pty controls no process here, so a new size brings no SIGWINCH by itself; the tests raise
  // the signal after calling this.
  void SetSize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }

  // Collects what the console sends, in the background, so that it never blocks on a full pty.
  void StartReading() {
    reading_ = true;
    reader_ = std::thread([this] {
      char buffer[65536];
      while (reading_) {
        pollfd ready{master_, POLLIN, 0};
        // Waits 10 ms at a time, so that the thread notices when reading_ turns false. A plain
        // read could block and StopReading would never return.
        if (poll(&ready, 1, 10) <= 0) continue;
        ssize_t got = read(master_, buffer, sizeof buffer);
        if (got <= 0) break;
        std::lock_guard<std::mutex> lock(mutex_);
        output_.append(buffer, static_cast<size_t>(got));
      }
    });
  }

  void StopReading() {
    reading_ = false;
    // joinable is false when no reader was started, so TearDown can call this after every test.
    if (reader_.joinable()) reader_.join();
  }

  // What was sent so far. A marker written to the terminal after it comes back after it, so all
  // of it has been read once the marker has; the marker is taken out again.
  std::string Output() {
    // Needs StartReading, since the reader thread is what brings the marker back. The number makes
    // each marker unique. The result is everything sent since the reader started, not just what is
    // new.
    static int markers = 0;
    const std::string marker = "<sent " + std::to_string(++markers) + ">";
    EXPECT_EQ(write(slave_, marker.data(), marker.size()), static_cast<ssize_t>(marker.size()));
    const auto deadline = Clock::now() + std::chrono::seconds(testing::kPatienceSeconds);
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        const size_t at = output_.find(marker);
        if (at != std::string::npos) {
          output_.erase(at, marker.size());
          return output_;
        }
        if (Clock::now() >= deadline) {
          ADD_FAILURE() << "the terminal's output never came";
          return output_;
        }
      }
      std::this_thread::sleep_for(milliseconds(2));
    }
  }

  // Waits until what was sent holds `part` at least `count` times; false when it never does.
  bool WaitForSent(const std::string& part, size_t count = 1) {
    const auto deadline = Clock::now() + std::chrono::seconds(testing::kPatienceSeconds);
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t seen = 0;
        // Searches from the start each time, so text sent before the call counts as well.
        for (size_t at = output_.find(part); at != std::string::npos;
             at = output_.find(part, at + 1)) {
          ++seen;
        }
        if (seen >= count) return true;
      }
      if (Clock::now() >= deadline) return false;
      // The lock is released by now, so the reader can append during the sleep.
      std::this_thread::sleep_for(milliseconds(2));
    }
  }

  void Type(const std::string& bytes) {
    // Bytes written to the master pass through the terminal's input modes. The tests type once the
    // console has set raw modes; before that CR could turn into LF and the keys be echoed.
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  tcflag_t LocalModes() {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes.c_lflag;
  }

  // Set back to -1 by a test that closes it, so that TearDown does not close the number again.
  int master_ = -1;
  int slave_ = -1;
  termios original_{};
  std::thread reader_;
  std::atomic<bool> reading_{false};
  // Guards output_, which the reader appends to while the test searches it.
  std::mutex mutex_;
  std::string output_;
};

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST_F(TerminalConsoleTest, TakesRawKeysAndGivesTheTerminalBackAsItWas) {
  StartReading();
  TerminalConsole console(slave_, slave_);
  termios raw{};
  ASSERT_EQ(tcgetattr(slave_, &raw), 0);
  // With ICANON a key would wait for the end of its line; with ECHO the terminal would print it
  // over the screen.
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(raw.c_lflag & ISIG, 0u);  // Ctrl-C still stops the program, through its handler
  // Without IXON, Ctrl-S and Ctrl-Q arrive as keys; without ICRNL, CR arrives as CR.
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);

  console.screen().GotoXY(1, 3);
  console.screen().Write("farewell");
  console.Finish();
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, original_.c_lflag);
  EXPECT_EQ(after.c_iflag, original_.c_iflag);
  EXPECT_EQ(after.c_oflag, original_.c_oflag);
  EXPECT_EQ(after.c_cc[VQUIT], original_.c_cc[VQUIT]);

  // Normal screen, never the alternate one: the last screen stays, the prompt comes below it.
  std::string output = Output();
  EXPECT_EQ(output.find("\x1b[?1049"), std::string::npos);
  ASSERT_NE(output.find("farewell"), std::string::npos);
  // The text stands in row 3, so the cursor is left in row 4, after the colour is reset and the
  // cursor made visible.
  EXPECT_TRUE(output.ends_with("\x1b[0m\x1b[?25h\x1b[4;1H\r\n"))
      << output.substr(output.size() - 20);
}

TEST_F(TerminalConsoleTest, KeysComeDecodedAndALoneEscAfterAPause) {
  StartReading();
  TerminalConsole console(slave_, slave_);
  Type("\xC3\xA9\x1b[Ax\r\n");
  // The arrow key between the two characters gives nothing, and CR LF gives one Enter.
  EXPECT_EQ(console.ReadKey(), 0x82);
  EXPECT_EQ(console.ReadKey(), 'x');
  EXPECT_EQ(console.ReadKey(), kKeyEnter);
  Type("\x1b");
  auto start = Clock::now();
  EXPECT_EQ(console.ReadKey(), kKeyEscape);
  // No byte follows the Esc, so ReadKey has to end its own wait for the rest of a sequence, well
  // within a second.
  EXPECT_LT(Clock::now() - start, milliseconds(1000));
  console.Finish();
}

TEST_F(TerminalConsoleTest, HangUpEndsTheInput) {
  TerminalConsole console(slave_, slave_);
  // Closing the master hangs up the terminal, which ends the input on the slave side.
  close(master_);
  master_ = -1;
  EXPECT_THROW(console.ReadKey(), InputEnded);
  console.Finish();  // writes to the gone terminal fail quietly
}

TEST_F(TerminalConsoleTest, DrawingIsRateLimitedAndTheLastStateShownBeforeAKeyWait) {
  StartReading();
  TerminalConsole console(slave_, slave_);
  Screen& screen = console.screen();
  auto start = Clock::now();
  for (int user = 1; user <= 100000; ++user) {
    screen.GotoXY(10, 12);
    screen.SetColor(user % 16);
    screen.Write("Processing user " + std::to_string(user));
    screen.ClearToEndOfLine();
    screen.LineEnd();
  }
  auto spent = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
  // Counts frames by the sequence that makes the cursor visible.
  size_t frames = Count(Output(), "\x1b[?25h");
  // One frame for every 25 ms and two more: 500 ms allow 2 + 20 = 22.
  EXPECT_LE(frames, 2 + static_cast<size_t>(spent.count()) / 25) << spent.count() << " ms";

  Type("k");
  // The last state may not be drawn yet when the loop ends; ReadKey has to draw it before it
  // waits.
  EXPECT_EQ(console.ReadKey(), 'k');
  VirtualTerminal terminal;
  // Takes the output from the beginning, since later frames hold just the changes.
  terminal.Apply(Output());
  ExpectShows(terminal, screen);
  console.Finish();
}

TEST_F(TerminalConsoleTest, SmallTerminalGetsANoticeAndThePlainScreenAtTheEnd) {
  SetSize(70, 20);
  StartReading();
  TerminalConsole console(slave_, slave_);
  console.screen().GotoXY(3, 2);
  console.screen().Write("Setup and Editing Mode Selected.");
  console.Present();
  std::string output = Output();
  EXPECT_NE(output.find("QUORAX needs a terminal of at least 80 x 25; this one is 70 x 20."),
            std::string::npos);
  // The screen's own text is held back while the notice stands.
  EXPECT_EQ(output.find("Setup and"), std::string::npos);
  console.Finish();
  // Finish clears the notice and prints the rows as plain lines, without placing them on a grid of
  // 80 x 25.
  EXPECT_TRUE(
      Output().ends_with("\x1b[H\x1b[2J" + ScreenAsText(console.screen(), "\r\n") + "\x1b[?25h"));
}

TEST_F(TerminalConsoleTest, ResizeRedrawsOrShowsTheNotice) {
  StartReading();
  TerminalConsole console(slave_, slave_);
  console.screen().GotoXY(22, 5);
  console.screen().Write("Invalid Command Line Parameter Specified");
  Type("k");
  console.ReadKey();
  ASSERT_EQ(Count(Output(), "Invalid"), 1u);

  SetSize(60, 30);
  raise(SIGWINCH);
  console.Present();
  EXPECT_TRUE(Output().ends_with(TooSmallNotice(60, 30)));

  SetSize(100, 40);
  raise(SIGWINCH);
  console.Present();
  std::string output = Output();
  std::string redraw = output.substr(output.rfind("\x1b[2J"));
  VirtualTerminal terminal;
  // Skips the four bytes of the clear, since this terminal starts blank. A cell missing from the
  // redraw would keep background 0 and fail the check.
  terminal.Apply(redraw.substr(4));
  ExpectShows(terminal, console.screen());
  console.Finish();
}

// While the notice hides the screen, no key is taken: the keys typed then were typed blind and
// are dropped, escape sequences and all. Keys decoded before the notice came up wait for it to go.
TEST_F(TerminalConsoleTest, KeysTypedWhileTheNoticeShowsAreDroppedNotTaken) {
  StartReading();
  TerminalConsole console(slave_, slave_);
  console.screen().WriteLine("Enter Choice:");
  Type("ab");
  EXPECT_EQ(console.ReadKey(), 'a');  // 'b' is decoded and waits

  SetSize(70, 20);
  raise(SIGWINCH);
  std::atomic<bool> taken{false};
  // ReadKey blocks the test's thread, so a second one types and resizes meanwhile.
  std::thread sysop([&] {
    // Keys typed before the notice is up would be ordinary input, so the thread waits for it.
    EXPECT_TRUE(WaitForSent(TooSmallNotice(70, 20)));
    Type("x\x1b[A\xC3");  // a key, an arrow key, half a character
    // Gives a key taken by mistake the time to set `taken`.
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_FALSE(taken) << "a key was taken while the notice showed";
    SetSize(80, 25);
    // raise signals the calling thread, which is not the one inside ReadKey, so the console must
    // notice the new size without its own wait being interrupted.
    raise(SIGWINCH);
    // The screen drawn again (the prompt's second time out) is a screen that takes keys.
    EXPECT_TRUE(WaitForSent("Choice:", 2));
    Type("y");
  });
  EXPECT_EQ(console.ReadKey(), 'b');
  taken = true;
  // Neither 'x' nor a '?' comes first: the half character was dropped too and does not spoil this
  // key.
  EXPECT_EQ(console.ReadKey(), 'y');
  sysop.join();
  std::string output = Output();
  EXPECT_NE(output.find(TooSmallNotice(70, 20)), std::string::npos);
  // The screen is drawn whole again once the terminal is large enough.
  VirtualTerminal terminal;
  terminal.Apply(output.substr(output.rfind("\x1b[2J") + 4));
  ExpectShows(terminal, console.screen());
  console.Finish();
}

// Ctrl-Z, continuing and SIGTERM act on the whole process, so a child plays the program.
TEST_F(TerminalConsoleTest, StopAndContinueAndTerminationGiveTheTerminalBack) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setpgid(0, 0);  // a process group of its own, so that a stop really stops it
    try {
      TerminalConsole console(slave_, slave_);
      console.screen().WriteLine("waiting");
      for (;;) console.ReadKey();
    } catch (...) {
    }
    // Leaves without running the remaining tests or flushing buffers copied from the parent.
    // Status 3 means that the key loop ended, where the parent expects a death by signal.
    _exit(3);
  }
  std::string output;
  // Reads what the child sends until `done` holds, waiting at most the tests' patience.
  auto read_while = [&](auto not_done) {
    auto deadline = Clock::now() + std::chrono::seconds(testing::kPatienceSeconds);
    while (not_done() && Clock::now() < deadline) {
      pollfd ready{master_, POLLIN, 0};
      // Short waits let the loop check its condition and the deadline even when the child sends
      // nothing.
      if (poll(&ready, 1, 20) <= 0) continue;
      char buffer[8192];
      ssize_t got = read(master_, buffer, sizeof buffer);
      if (got > 0) output.append(buffer, static_cast<size_t>(got));
    }
  };
  auto read_until = [&](size_t drawn) {
    // The word is sent once for each whole drawing: 1 is the first screen, 2 the redraw after the
    // stop.
    read_while([&] { return Count(output, "waiting") < drawn; });
    return Count(output, "waiting") >= drawn;
  };
  auto wait_for_modes = [&](bool raw) {
    auto deadline = Clock::now() + std::chrono::seconds(testing::kPatienceSeconds);
    // The modes count as raw when ICANON is off. They may change a little before or after the
    // output appears, hence the repeated look.
    while (((LocalModes() & ICANON) == 0) != raw && Clock::now() < deadline) {
      std::this_thread::sleep_for(milliseconds(5));
    }
    return ((LocalModes() & ICANON) == 0) == raw;
  };

  EXPECT_TRUE(read_until(1));
  EXPECT_TRUE(wait_for_modes(true));
  kill(child, SIGTSTP);
  int status = 0;
  // WUNTRACED makes waitpid return for a stopped child too; without it the call would wait for the
  // child to end.
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  EXPECT_TRUE(WIFSTOPPED(status));
  // Checked at once: the modes must be given back before the child stops, not some time after.
  EXPECT_NE(LocalModes() & (ICANON | ECHO), 0u);

  kill(child, SIGCONT);
  EXPECT_TRUE(read_until(2)) << "no redraw after continuing";
  EXPECT_TRUE(wait_for_modes(true));

  kill(child, SIGTERM);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Giving the terminal back must not hide the cause: the child still dies of SIGTERM and does not
  // exit by itself.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_EQ(LocalModes(), original_.c_lflag);
  // The text stands in row 1, so the cursor ends up in row 2.
  const std::string reset = "\x1b[0m\x1b[?25h\x1b[2;1H\r\n";
  // The child's last bytes can still be waiting in the pty after its end, so reading goes on until
  // they are in.
  read_while([&] { return !output.ends_with(reset); });
  EXPECT_TRUE(output.ends_with(reset));
}

}  // namespace
}  // namespace quorax
