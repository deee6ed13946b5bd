// The pixels of a PNG image, decoded by libgd (Debian libgd-dev), to compare two pictures dot for
// dot whatever their chunks and compression.
#ifndef QUORAX_TESTS_SUPPORT_PNG_PIXELS_H_
#define QUORAX_TESTS_SUPPORT_PNG_PIXELS_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quorax::testing {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row after row; empty when the bytes are no PNG
  bool operator==(const Pixels&) const = default;
};

Pixels PngPixels(const std::string& png);

// Success when both images have the same size and every pixel the same colour; otherwise the
// sizes, or the first pixel that differs.
::testing::AssertionResult SamePixels(const std::string& png, const std::string& expected_png);

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SUPPORT_PNG_PIXELS_H_
