/*
 * Decodes two PNG images held in memory into plain RGB values and compares them, first by size,
 * then pixel by pixel up to the first difference. SamePixels has PngPixels decode both, and an
 * image that cannot be decoded arrives there as 0x0 without pixels.
 */
#include "support/png_pixels.h"

#include <gd.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quorax::testing {
namespace {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row after row; empty when the bytes are no PNG
};

Pixels PngPixels(const std::string& png) {
  Pixels pixels;
  gdImagePtr image =
      gdImageCreateFromPngPtr(static_cast<int>(png.size()), const_cast<char*>(png.data()));
  if (image == nullptr) return pixels;
  pixels.width = gdImageSX(image);
  pixels.height = gdImageSY(image);
  pixels.rgb.reserve(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height));
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      // For a palette image this is an index, for a true colour one the packed colour; gdImageRed
      // and its fellows resolve both, so the two kinds can compare equal. Red 255, green 128, blue
      // 0 becomes 0xFF8000; alpha is left out.
      const int colour = gdImageGetPixel(image, x, y);
      pixels.rgb.push_back(static_cast<uint32_t>(gdImageRed(image, colour)) << 16 |
                           static_cast<uint32_t>(gdImageGreen(image, colour)) << 8 |
                           static_cast<uint32_t>(gdImageBlue(image, colour)));
    }
  }
  gdImageDestroy(image);
  return pixels;
}

}  // namespace

::testing::AssertionResult SamePixels(const std::string& png, const std::string& expected_png) {
  const Pixels got = PngPixels(png);
  const Pixels want = PngPixels(expected_png);
  // Must come before the comparison: two undecodable images would both be 0x0 and pass as equal.
  if (want.rgb.empty()) return ::testing::AssertionFailure() << "the expected image is no PNG";
  if (got.width != want.width || got.height != want.height) {
    return ::testing::AssertionFailure() << "size " << got.width << "x" << got.height
                                         << ", expected " << want.width << "x" << want.height;
  }
  for (size_t i = 0; i < got.rgb.size(); ++i) {
    // The sizes agree here, so one index fits both. In an image 80 wide, index 165 is pixel (5,
    // 2).
    if (got.rgb[i] != want.rgb[i]) {
      return ::testing::AssertionFailure()
             << "pixel (" << i % static_cast<size_t>(got.width) << ", "
             << i / static_cast<size_t>(got.width) << ") is " << std::hex << got.rgb[i]
             << ", expected " << want.rgb[i];
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quorax::testing
