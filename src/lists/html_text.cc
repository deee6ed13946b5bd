/*
 * Turns board texts and finished UTF-8 into text for a web page, both through the same escaping.
 */
#include "lists/html_text.h"

#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace quorax {

std::string HtmlEscape(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size());
  // The bytes of a multi-byte UTF-8 character are all 0x80 or above, so none is mistaken for one
  // of these five.
  for (char c : utf8) {
    switch (c) {
      case '<':
        text += "&lt;";
        break;
      case '>':
        text += "&gt;";
        break;
      case '&':
        text += "&amp;";
        break;
      case '"':
        text += "&quot;";
        break;
      case '\'':
        text += "&#39;";
        break;
      default:
        text += c;
    }
  }
  return text;
}

std::string HtmlText(std::string_view cp437) {
  return HtmlEscape(Cp437ToUtf8(WithoutControlBytes(cp437)));
}

}  // namespace quorax
