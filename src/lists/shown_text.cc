#include "lists/shown_text.h"

#include <cstdint>

#include "platform/cp437.h"

namespace quorax {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// What may follow each code character, one test per position after it.
struct CodeShape {
  char lead;
  size_t length;  // the lead included
  bool (*fits)(char);
};
constexpr CodeShape kCodes[] = {{'|', 3, IsDigit}, {'^', 2, IsDigit}, {'%', 3, IsLetter}};

const CodeShape* ShapeOf(char lead) {
  for (const CodeShape& shape : kCodes) {
    if (shape.lead == lead) return &shape;
  }
  return nullptr;
}

// How many bytes from `at` on fit the code that `text[at]` leads, the lead included.
size_t FittingBytes(std::string_view text, size_t at, const CodeShape& shape) {
  size_t n = 1;
  while (n < shape.length && at + n < text.size() && shape.fits(text[at + n])) ++n;
  return n;
}

// Whether a code begins at `at`, or, with kOpen, the text ends in the beginning of one there.
bool BreakAfter(std::string_view text, size_t at, TextEnd end) {
  const CodeShape* shape = ShapeOf(text[at]);
  if (!shape) return false;
  const size_t fitting = FittingBytes(text, at, *shape);
  if (fitting == shape->length) return true;
  return end == TextEnd::kOpen && at + fitting == text.size();
}

}  // namespace

size_t RenegadeCodeLength(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  const CodeShape* shape = ShapeOf(text[at]);
  if (!shape) return 0;
  return FittingBytes(text, at, *shape) == shape->length ? shape->length : 0;
}

bool EndsInCodeBeginning(std::string_view text) {
  for (size_t back = 1; back <= 2 && back <= text.size(); ++back) {
    const size_t at = text.size() - back;
    const CodeShape* shape = ShapeOf(text[at]);
    if (shape && back < shape->length && FittingBytes(text, at, *shape) == back) return true;
  }
  return false;
}

bool CompletesCode(std::string_view before, std::string_view after) {
  const size_t from = before.size() >= 2 ? before.size() - 2 : 0;
  const std::string joined = std::string(before.substr(from)) + std::string(after.substr(0, 2));
  for (size_t at = 0; at < before.size() - from; ++at) {
    const size_t length = RenegadeCodeLength(joined, at);
    if (length > 0 && at + length > before.size() - from) return true;
  }
  return false;
}

std::string AnsiShownText(std::string_view text, std::string_view cell_sgr, TextEnd end) {
  const std::string safe = WithoutControlBytes(text);
  std::string out;
  out.reserve(safe.size());
  for (size_t i = 0; i < safe.size(); ++i) {
    out += safe[i];
    if (BreakAfter(safe, i, end)) out += cell_sgr;
  }
  return out;
}

std::string PlainShownCell(std::string_view text, size_t width, TextEnd end) {
  const std::string safe = WithoutControlBytes(text);
  std::string out;
  for (size_t i = 0; i < safe.size() && out.size() < width; ++i) {
    out += safe[i];
    if (BreakAfter(safe, i, TextEnd::kClosed)) out += ' ';
  }
  // A blank put after the last byte may go beyond the cell.
  if (out.size() > width) out.resize(width);
  const bool cut = out.size() == width;
  if (end == TextEnd::kOpen && cut) {
    while (EndsInCodeBeginning(out)) {
      size_t at = out.size();
      while (at > 0 && !ShapeOf(out[at - 1])) --at;
      out.resize(at - 1);
    }
  }
  out.resize(width, ' ');
  return out;
}

}  // namespace quorax
