/*
 * Drives HeadlessConsole through pipes: bytes put into one come back as keys, and what Finish and
 * ReportError write is read from one pipe for each stream. A reader sees the end of a pipe only
 * when its write end is closed, so that is done before reading to the end. ScreenAsText is checked
 * on plain Screen objects, without a console.
 */
#include "platform/terminal/headless_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/run_error.h"

namespace quorax {
namespace {

// A pipe whose write end is filled with `bytes` and closed, so that its read end ends there.
int InputPipe(const std::string& bytes) {
  // The whole input is written before anyone reads, so it must fit the pipe's buffer or the write
  // would block. The caller closes the end it gets.
  int fds[2];
  if (pipe(fds) != 0) return -1;
  if (write(fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return -1;
  close(fds[1]);
  return fds[0];
}

std::string ReadAll(int fd) {
  std::string data;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) data.append(buffer, static_cast<size_t>(got));
  return data;
}

// Every key the input gives until it ends.
std::vector<int> KeysOf(const std::string& input) {
  int in = InputPipe(input);
  HeadlessConsole console(in, -1, -1);
  std::vector<int> keys;
  try {
    // The loop ends only through the exception; the keys gathered until then are kept.
    for (;;) keys.push_back(console.ReadKey());
  } catch (const InputEnded&) {
  }
  close(in);
  return keys;
}

TEST(HeadlessConsoleTest, InputBytesBecomeKeys) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<int> keys;
  };
  // Only CR followed by LF is joined: "\r\r\n\n" is a CR, a CR LF and an LF, three Enters.
  const Case cases[] = {
      {"CR LF is one Enter", "a\r\nb", {'a', 13, 'b'}},
      {"lone CR and lone LF", "\r\r\n\n", {13, 13, 13}},
      {"LF CR is two", "\n\r", {13, 13}},
      {"DEL and BS are Backspace", "\x7f\x08", {8, 8}},
      {"other bytes as they are", "\x1b\x01\xe9 ", {27, 1, 0xE9, ' '}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeysOf(c.input), c.keys) << c.name;
}

TEST(HeadlessConsoleTest, CrLfSplitAcrossReadsIsStillOneEnter) {
  // The CR is byte 4096 and the LF byte 4097, so a read of 4096 bytes parts them and the CR must
  // be remembered into the next read.
  std::string input = std::string(4095, 'x') + "\r\n" + "y";
  std::vector<int> expected(4095, 'x');
  expected.push_back(13);
  expected.push_back('y');
  EXPECT_EQ(KeysOf(input), expected);
}

TEST(HeadlessConsoleTest, EndOfInputStopsEveryFurtherWait) {
  int in = InputPipe("k");
  HeadlessConsole console(in, -1, -1);
  EXPECT_EQ(console.ReadKey(), 'k');
  EXPECT_THROW(console.ReadKey(), InputEnded);
  EXPECT_THROW(console.ReadKey(), InputEnded);
  close(in);
}

TEST(HeadlessConsoleTest, ScreenTextDropsTrailingBlanksAndEmptyRows) {
  Screen screen;
  screen.GotoXY(1, 1);
  screen.Write("Title   ");
  screen.GotoXY(3, 3);
  // The NUL counts as a blank and goes with the spaces after it; byte 1 has a glyph and stays.
  screen.Write(std::string("\x01 \xC9\xCD") + '\0' + "  ");
  screen.GotoXY(80, 4);
  screen.Write(" ");
  // Row 2 is kept as an empty line because row 3 has text; row 4 holds just a space and is
  // dropped.
  EXPECT_EQ(ScreenAsText(screen), "Title\n\n  \u263A \u2554\u2550\n");
  EXPECT_EQ(ScreenAsText(screen, "\r\n"), "Title\r\n\r\n  \u263A \u2554\u2550\r\n");
  EXPECT_EQ(ScreenAsText(Screen()), "");

  Screen full;
  full.GotoXY(79, 25);
  full.Write("Z");
  EXPECT_EQ(ScreenAsText(full), std::string(24, '\n') + std::string(78, ' ') + "Z\n");
}

TEST(HeadlessConsoleTest, FinishPrintsTheScreenOnceAndErrorsGoToTheirOwnStream) {
  int out[2];
  int err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  {
    // The console is gone before the pipes are read, so output from its destructor would be seen
    // too.
    HeadlessConsole console(-1, out[1], err[1]);
    console.screen().GotoXY(5, 2);
    console.screen().WriteLine("Runtime error 2: QUORAX.CFG");
    // A name from the board's files: code page 437 becomes UTF-8, control bytes '?'.
    console.ReportError("quorax: Runtime error 2: Ren\x82\xE1\x1b[2J.CFG");
    console.Finish();
    console.Finish();
  }
  close(out[1]);
  close(err[1]);
  EXPECT_EQ(ReadAll(out[0]), "\n    Runtime error 2: QUORAX.CFG\n");
  // 0x82 and 0xE1 become letters; Esc becomes '?', which leaves "[2J" as plain text.
  EXPECT_EQ(ReadAll(err[0]), "quorax: Runtime error 2: Ren\u00E9\u00DF?[2J.CFG\n");
  close(out[0]);
  close(err[0]);
}

}  // namespace
}  // namespace quorax
