/*
 * Moves texts between strings and length-prefixed record fields, clamping the length both ways so
 * that neither direction goes past capacity + 1 bytes.
 */
#include "data/text_field.h"

#include <algorithm>

namespace quorax {

std::string ReadTextField(const uint8_t* field, size_t capacity) {
  size_t length = std::min<size_t>(field[0], capacity);
  std::string text;
  text.reserve(length);
  for (size_t i = 0; i < length; ++i) text.push_back(static_cast<char>(field[1 + i]));
  return text;
}

void StoreTextField(uint8_t* field, size_t capacity, std::string_view text) {
  size_t length = std::min(text.size(), capacity);
  // One byte holds the length, so capacity must not exceed 255.
  field[0] = static_cast<uint8_t>(length);
  for (size_t i = 0; i < length; ++i) field[1 + i] = static_cast<uint8_t>(text[i]);
}

}  // namespace quorax
