/*
 * Checks that RecordView points into the original bytes without copying and throws when the
 * requested record would reach past their end.
 */
#include "data/endian.h"

#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
#include <string>

namespace quorax {
namespace {

TEST(RecordViewTest, ViewsTheRecordAtItsOffsetAndNeverPastTheEndOfTheBytes) {
  const std::string bytes = "\x01\x02\x03\x04";
  std::span<const uint8_t, 2> view = RecordView<2>(bytes, 2);
  EXPECT_EQ(view.data(), ByteData(bytes) + 2);
  EXPECT_EQ(view[1], 4);
  EXPECT_EQ(RecordView<4>(bytes).data(), ByteData(bytes));
  // Offset 1 plus four bytes needs five, and there are four.
  EXPECT_THROW(RecordView<4>(bytes, 1), std::logic_error);
  EXPECT_THROW(RecordView<5>(bytes), std::logic_error);
  EXPECT_THROW(RecordView<1>(bytes, 5), std::logic_error);
}

}  // namespace
}  // namespace quorax
