// The pixels of a PNG image, decoded by libgd (Debian libgd-dev), to compare two pictures dot for
// dot whatever their chunks and compression.
#ifndef QUORAX_TESTS_SUPPORT_PNG_PIXELS_H_
#define QUORAX_TESTS_SUPPORT_PNG_PIXELS_H_

#include <gtest/gtest.h>

#include <string>

namespace quorax::testing {

// Success when both images have the same size and every pixel the same colour; otherwise the
// sizes, or the first pixel that differs.
::testing::AssertionResult SamePixels(const std::string& png, const std::string& expected_png);

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SUPPORT_PNG_PIXELS_H_
