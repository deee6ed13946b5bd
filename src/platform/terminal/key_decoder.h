// The keys typed on a terminal, from the bytes it sends.
#ifndef QUORAX_PLATFORM_TERMINAL_KEY_DECODER_H_
#define QUORAX_PLATFORM_TERMINAL_KEY_DECODER_H_

#include <cstdint>
#include <deque>
#include <optional>

namespace quorax {

// Turns the bytes the terminal sends for typed keys into keys: UTF-8 becomes code page 437 ('?'
// for what it lacks), CR or LF is Enter (the LF of CR LF is dropped), DEL or BS is Backspace,
// and the escape sequences of cursor and function keys are swallowed. An Esc byte alone is the
// Esc key only when nothing follows it soon; the caller waits and then calls Timeout.
class KeyDecoder {
 public:
  void Feed(uint8_t byte);
  // Takes a byte as Feed does but drops the keys it completes: the sequences it belongs to are
  // followed, so that the bytes after it decode as they should. Keys decoded before stay.
  void Drop(uint8_t byte);
  // Forgets the start of an unfinished sequence, which Timeout would settle into a key.
  void DropPending();
  // No further byte came while one was awaited: a pending Esc becomes the Esc key, a half
  // character becomes '?', a half escape sequence is dropped.
  void Timeout();
  // True while the decoder holds the start of an unfinished sequence.
  bool Pending() const { return state_ != State::kGround; }
  // The next decoded key, if any.
  std::optional<uint8_t> NextKey();

 private:
  enum class State { kGround, kEscape, kCsi, kCsiBracket, kSs3, kUtf8 };

  void FeedGround(uint8_t byte);
  void FeedUtf8(uint8_t byte);

  State state_ = State::kGround;
  std::deque<uint8_t> keys_;
  bool last_was_cr_ = false;
  int csi_length_ = 0;
  int utf8_needed_ = 0;
  int utf8_length_ = 0;
  char32_t utf8_code_point_ = 0;
};

}  // namespace quorax

#endif  // QUORAX_PLATFORM_TERMINAL_KEY_DECODER_H_
