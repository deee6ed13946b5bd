/*
 * Escapes text a byte at a time into one growing string; JsonMember pastes its name between quotes
 * unescaped, so a name must need no escaping.
 */
#include "platform/json_text.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace quorax {

std::string JsonString(std::string_view cp437) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "\"";
  for (char c : cp437) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == '"' || byte == '\\') {
      text += '\\';
      text += c;
    } else if (IsControlByte(byte)) {
      text += "\\u00";
      // High nibble first: the byte 0x1f is written as 1, then f, after the fixed zeros.
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    } else if (byte < 0x80) {
      text += c;
    } else {
      AppendUtf8(text, Cp437ToUnicode(byte));
    }
  }
  return text + "\"";
}

std::string JsonMember(std::string_view name, const std::string& value) {
  return "\"" + std::string(name) + "\":" + value;
}

}  // namespace quorax
