/*
 * Inserts a text chunk into a PNG and finds it again by its keyword, working on the chunk
 * structure alone, without decoding pixels. The public functions first ask IsPng, which guarantees
 * a complete header and so makes the fixed offsets readable.
 */
#include "lists/png_text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorax {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
// The signature, then the header chunk: length, type, 13 bytes of data, CRC.
constexpr size_t kHeaderEnd = 8 + 4 + 4 + 13 + 4;

// The CRC-32 of PNG chunks (ISO 3309, the polynomial 0xEDB88320, reflected).
uint32_t Crc32(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = [] {
    // Each entry is the remainder of one byte value, so that the loop below takes a whole byte per
    // step.
    std::array<uint32_t, 256> entries{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (char byte : bytes) c = table[(c ^ static_cast<uint8_t>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The caller ensures that four bytes stand at `offset`. The cast keeps bytes from 0x80 up from
// being sign-extended.
uint32_t LoadBigEndian(std::string_view bytes, size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
  return value;
}

void AppendBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift);
}

bool IsPng(std::string_view png) {
  return png.size() >= kHeaderEnd && png.starts_with(kSignature) && png.substr(12, 4) == "IHDR" &&
         LoadBigEndian(png, 8) == 13;
}

}  // namespace

std::string WithPngText(std::string_view png, std::string_view keyword, std::string_view text) {
  if (!IsPng(png)) return std::string(png);
  std::string body = "tEXt";
  body += keyword;
  body += '\0';
  body += text;
  std::string out(png.substr(0, kHeaderEnd));
  // The length counts the data without the four bytes of the type, while the CRC covers both.
  // Keyword "Key" with text "abc" makes a body of 11 bytes and a length of 7.
  AppendBigEndian(out, static_cast<uint32_t>(body.size() - 4));
  out += body;
  AppendBigEndian(out, Crc32(body));
  out += png.substr(kHeaderEnd);
  return out;
}

std::optional<std::string> PngText(std::string_view png, std::string_view keyword) {
  if (!IsPng(png)) return std::nullopt;
  size_t at = 8;
  while (at + 12 <= png.size()) {
    const uint32_t length = LoadBigEndian(png, at);
    // The loop's condition keeps this subtraction from going below zero; 12 is the chunk's length,
    // type and CRC fields together.
    if (length > png.size() - at - 12) return std::nullopt;
    const std::string_view type = png.substr(at + 4, 4);
    const std::string_view data = png.substr(at + 8, length);
    // The zero byte must follow at once, so that "Key" does not match a chunk whose keyword is
    // "Key2".
    if (type == "tEXt" && data.size() > keyword.size() && data.starts_with(keyword) &&
        data[keyword.size()] == '\0') {
      return std::string(data.substr(keyword.size() + 1));
    }
    // The text chunks that tell what a picture is stand before its image data.
    if (type == "IDAT" || type == "IEND") return std::nullopt;
    at += 12 + length;
  }
  return std::nullopt;
}

PictureSize PngSize(std::string_view png) {
  if (!IsPng(png)) return {};
  // Width and height open the header's data, after the signature (8), the length (4) and the type
  // (4).
  return {static_cast<int>(LoadBigEndian(png, 16)), static_cast<int>(LoadBigEndian(png, 20))};
}

}  // namespace quorax
