// Base64 (RFC 4648, with padding), for a picture inside a web page's data: URI.
#ifndef QUORAX_LISTS_BASE64_H_
#define QUORAX_LISTS_BASE64_H_

#include <optional>
#include <string>
#include <string_view>

namespace quorax {

std::string Base64Encode(std::string_view bytes);
// The bytes of a base64 text, or nothing when it is not one.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace quorax

#endif  // QUORAX_LISTS_BASE64_H_
