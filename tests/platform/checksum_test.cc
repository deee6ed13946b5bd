/*
 * Checks a running checksum: Add takes bytes piece by piece and Value gives the result for what
 * was added. Where the pieces were cut must not show in it, while a flipped bit or another length
 * must. FileChecksum has to agree with the checksum of the same bytes in memory, and reports a
 * missing file by throwing a RunError.
 */
#include "platform/checksum.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/run_error.h"
#include "support/test_support.h"

namespace quorax {
namespace {

uint64_t ChecksumOf(const std::string& bytes) {
  Checksum sum;
  sum.Add(bytes);
  return sum.Value();
}

std::string Sample(size_t size) {
  std::string bytes;
  // The factor is odd, so the values repeat only after 256 bytes and neighbours always differ.
  for (size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(i * 37 + 11));
  return bytes;
}

TEST(ChecksumTest, PiecesOfAnySizeGiveTheChecksumOfTheWhole) {
  const std::string bytes = Sample(37);
  for (size_t a = 0; a <= bytes.size(); ++a) {
    for (size_t b = a; b <= bytes.size(); ++b) {
      Checksum sum;
      sum.Add(bytes.substr(0, a));
      sum.Add(bytes.substr(a, b - a));
      sum.Add(bytes.substr(b));
      ASSERT_EQ(sum.Value(), ChecksumOf(bytes)) << a << " " << b;
    }
  }
}

TEST(ChecksumTest, AnyChangedByteOrLengthGivesAnotherChecksum) {
  const std::string bytes = Sample(100);
  // Each insertion below must be new, so the 800 one-bit changes have to differ from one another
  // too, not just from the original.
  std::set<uint64_t> seen = {ChecksumOf(bytes)};
  for (size_t i = 0; i < bytes.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string changed = bytes;
      changed[i] = static_cast<char>(changed[i] ^ (1 << bit));
      EXPECT_TRUE(seen.insert(ChecksumOf(changed)).second) << i << " bit " << bit;
    }
  }
  // Zeros after the end, and every shorter file.
  for (const std::string& other : {bytes + '\0', bytes + std::string(8, '\0'), std::string()}) {
    EXPECT_TRUE(seen.insert(ChecksumOf(other)).second) << other.size();
  }
  // Starts at 1 because the checksum of the empty string is in the set already and would fail as a
  // duplicate.
  for (size_t size = 1; size < bytes.size(); ++size) {
    EXPECT_TRUE(seen.insert(ChecksumOf(bytes.substr(0, size))).second) << size;
  }
}

TEST(ChecksumTest, AFileIsReadWhole) {
  testing::TempDir dir;
  RealFileSystem fs;
  MapEnvironment env;
  Files files(fs, env);
  // Larger than one read block.
  const std::string bytes = Sample(3 << 20 | 5);
  testing::WriteBytes(dir.File("USERS.DAT"), bytes);
  EXPECT_EQ(FileChecksum(files, dir.File("USERS.DAT")), ChecksumOf(bytes));
  try {
    FileChecksum(files, dir.File("MISSING.DAT"));
    ADD_FAILURE() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code(), kErrorFileNotFound);
  }
}

}  // namespace
}  // namespace quorax
