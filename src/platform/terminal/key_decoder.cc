#include "platform/terminal/key_decoder.h"

#include "platform/cp437.h"
#include "platform/terminal/console.h"

namespace quorax {

namespace {

// An escape sequence longer than this is not a key's; it is dropped.
constexpr int kMaxCsiLength = 16;

}  // namespace

void KeyDecoder::Feed(uint8_t byte) {
  switch (state_) {
    case State::kGround:
      FeedGround(byte);
      return;
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kCsi;
        csi_length_ = 0;
      } else if (byte == 'O') {
        state_ = State::kSs3;
      } else {
        // Esc followed at once by another key (Alt+key sends this): both are keys.
        keys_.push_back(kKeyEscape);
        state_ = State::kGround;
        FeedGround(byte);
      }
      return;
    case State::kCsi:
      if (csi_length_ == 0 && byte == '[') {
        state_ = State::kCsiBracket;  // the Linux console's F1 to F5: ESC [ [ A to ESC [ [ E
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::kGround;  // the final byte ends the sequence
      } else if (byte >= 0x20 && byte <= 0x3F && ++csi_length_ < kMaxCsiLength) {
        // a parameter or intermediate byte
      } else {
        state_ = State::kGround;
        if (byte < 0x20 || byte >= 0x80) FeedGround(byte);
      }
      return;
    case State::kCsiBracket:
    case State::kSs3:
      state_ = State::kGround;
      if (byte < 0x20 || byte >= 0x7F) FeedGround(byte);
      return;
    case State::kUtf8:
      FeedUtf8(byte);
      return;
  }
}

void KeyDecoder::FeedGround(uint8_t byte) {
  bool after_cr = last_was_cr_;
  last_was_cr_ = byte == '\r';
  if (byte == '\n' && after_cr) return;  // CR LF (a pasted line) is one Enter
  if (byte == '\r' || byte == '\n') {
    keys_.push_back(kKeyEnter);
  } else if (byte == 0x7F || byte == 0x08) {
    keys_.push_back(kKeyBackspace);
  } else if (byte == 0x1B) {
    state_ = State::kEscape;
  } else if (byte < 0x80) {
    keys_.push_back(byte);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    utf8_length_ = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    utf8_needed_ = utf8_length_ - 1;
    utf8_code_point_ = byte & (0x7F >> utf8_length_);
    state_ = State::kUtf8;
  } else {
    keys_.push_back('?');  // a byte that cannot start a UTF-8 character
  }
}

void KeyDecoder::FeedUtf8(uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    keys_.push_back('?');  // the character broke off
    state_ = State::kGround;
    FeedGround(byte);
    return;
  }
  utf8_code_point_ = (utf8_code_point_ << 6) | (byte & 0x3F);
  if (--utf8_needed_ > 0) return;
  state_ = State::kGround;
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t code_point = utf8_code_point_;
  bool valid = code_point >= kSmallest[utf8_length_] && code_point <= 0x10FFFF &&
               (code_point < 0xD800 || code_point > 0xDFFF);
  keys_.push_back(valid ? UnicodeToCp437(code_point) : '?');
}

void KeyDecoder::Drop(uint8_t byte) {
  const size_t kept = keys_.size();
  Feed(byte);
  keys_.resize(kept);
}

void KeyDecoder::DropPending() { state_ = State::kGround; }

void KeyDecoder::Timeout() {
  if (state_ == State::kEscape) keys_.push_back(kKeyEscape);
  if (state_ == State::kUtf8) keys_.push_back('?');
  state_ = State::kGround;
}

std::optional<uint8_t> KeyDecoder::NextKey() {
  if (keys_.empty()) return std::nullopt;
  uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace quorax
