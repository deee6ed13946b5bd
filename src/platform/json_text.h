// Code page 437 text as a JSON string, for the JSON report and the JSON form of a list.
#ifndef QUORAX_PLATFORM_JSON_TEXT_H_
#define QUORAX_PLATFORM_JSON_TEXT_H_

#include <string>
#include <string_view>

namespace quorax {

// A code page 437 text as a quoted JSON string in UTF-8: `"` and `\` escaped, control bytes as
// \u00XX (as JSON requires them), bytes of 0x80 and up as the characters of the code page.
std::string JsonString(std::string_view cp437);

// One member of a JSON object: the quoted name, a colon and the value as given (already JSON).
std::string JsonMember(std::string_view name, const std::string& value);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_JSON_TEXT_H_
