/*
 * Feeds bytes to a KeyDecoder and compares the keys it gives, which are code page 437 bytes and
 * not UTF-8. Keys queue up inside until NextKey takes them. Bytes that may still grow into
 * something longer stay pending until more arrive or Timeout says that none will.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/console.h"

namespace quorax {
namespace {

// Timeout is not called, so an Esc as the last byte would stay pending and be missing from the
// result.
std::vector<int> Decode(const std::string& bytes) {
  KeyDecoder decoder;
  for (char c : bytes) decoder.Feed(static_cast<uint8_t>(c));
  std::vector<int> keys;
  while (std::optional<uint8_t> key = decoder.NextKey()) keys.push_back(*key);
  return keys;
}

TEST(TerminalKeyDecoderTest, TypedBytesBecomeKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> keys;
  };
  // A character without a byte in the code page gives '?', and so does the smiley, whose byte 1
  // would read as Ctrl-A. A broken character does not swallow the byte that broke it: C3 then 'a'
  // gives '?' and 'a'. Of two Esc the first is a key and the second starts the arrow sequence.
  const Case cases[] = {
      {"letters", "aZ9 ", {'a', 'Z', '9', ' '}},
      {"CR, LF, CR LF", "\r.\n.\r\n", {13, '.', 13, '.', 13}},
      {"DEL and BS", "\x7f\x08", {8, 8}},
      {"Ctrl-S and Ctrl-Q", "\x13\x11", {0x13, 0x11}},
      {"e acute", "\xC3\xA9", {0x82}},
      {"box corner", "\xE2\x95\x94", {0xC9}},
      {"euro sign", "\xE2\x82\xAC", {'?'}},
      {"smiley glyph is no control key", "\xE2\x98\xBA", {'?'}},
      {"emoji", "\xF0\x9F\x98\x80", {'?'}},
      {"broken and stray bytes",
       "\xC3"
       "a\xA9\xFF",
       {'?', 'a', '?', '?'}},
      {"overlong forms", "\xC1\x81\xE0\x81\x81", {'?', '?', '?'}},
      {"surrogate", "\xED\xA0\x80", {'?'}},
      {"arrow keys", "\x1b[A\x1b[D", {}},
      {"keys with modifiers", "x\x1b[1;5Cy", {'x', 'y'}},
      {"function keys", "\x1bOP\x1b[15~\x1b[[A", {}},
      {"Esc then a key", "\x1bq", {27, 'q'}},
      {"two Esc", "\x1b\x1b[B", {27}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
}

TEST(TerminalKeyDecoderTest, WaitRunningOutSettlesWhatIsPending) {
  KeyDecoder decoder;
  decoder.Feed(0x1B);
  EXPECT_TRUE(decoder.Pending());
  // An Esc may be a key or the start of a sequence, so nothing is given yet.
  EXPECT_FALSE(decoder.NextKey());
  decoder.Timeout();
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(decoder.NextKey(), 27);

  // Half a sequence is dropped, half a character is a '?'; what follows is read afresh.
  for (const char* start : {"\x1b[", "\x1b[1;", "\x1bO"}) {
    for (const char* p = start; *p != '\0'; ++p) decoder.Feed(static_cast<uint8_t>(*p));
    decoder.Timeout();
    // 'A' would complete an arrow key if the sequence were still open; coming out as a letter
    // proves it was forgotten.
    decoder.Feed('A');
    EXPECT_EQ(decoder.NextKey(), 'A') << start + 1;
    EXPECT_FALSE(decoder.NextKey());
  }
  // The first two of the three bytes of a box corner.
  decoder.Feed(0xE2);
  decoder.Feed(0x95);
  decoder.Timeout();
  EXPECT_EQ(decoder.NextKey(), '?');
  EXPECT_FALSE(decoder.Pending());
}

}  // namespace
}  // namespace quorax
