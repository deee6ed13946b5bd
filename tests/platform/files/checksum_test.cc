/*
 * Checks two forms of checksum that take their bytes through Add. Checksum must not depend on how
 * the bytes were cut, must tell changed bytes, lengths and order apart, and can swap bytes already
 * added for others through Replace without reading the rest again. ChainedChecksum is held to
 * fixed values. FileChecksum must give the same results for a file, in the form its caller asks
 * for.
 */
#include "platform/files/checksum.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/files/host_files.h"
#include "platform/run_error.h"
#include "support/expect_run_error.h"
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
  for (size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(i * 37 + 11));
  return bytes;
}

TEST(ChecksumTest, PiecesOfAnySizeGiveTheChecksumOfTheWhole) {
  const std::string bytes = Sample(37);
  // The cuts run over each pair with a <= b, 741 for 37 bytes, so pieces at the start, middle and
  // end are also empty at times. The assertion stops at the first mismatch.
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
  for (size_t size = 1; size < bytes.size(); ++size) {
    EXPECT_TRUE(seen.insert(ChecksumOf(bytes.substr(0, size))).second) << size;
  }
  // The same words in another order.
  EXPECT_NE(ChecksumOf(bytes.substr(8, 8) + bytes.substr(0, 8)), ChecksumOf(bytes.substr(0, 16)));
}

TEST(ChecksumTest, WordsWrittenOverGiveTheChecksumOfTheChangedWhole) {
  const std::string bytes = Sample(61);  // seven whole words and a tail of five bytes
  struct Case {
    size_t offset;  // a multiple of 8
    size_t size;
  };
  for (const Case& c : {Case{0, 8}, Case{16, 24}, Case{48, 8}, Case{48, 13}, Case{56, 5},
                        Case{0, 61}, Case{8, 0}}) {
    std::string changed = bytes;
    // For the indexes used here the inverted index never equals the sample's own byte (at index 0,
    // 11 becomes 255), so each byte in the range really changes.
    for (size_t i = c.offset; i < c.offset + c.size; ++i) changed[i] = static_cast<char>(~i);
    Checksum sum;
    sum.Add(bytes);
    // Replace is given the old bytes along with the new ones. {48, 13} covers the last whole word
    // and the tail, {56, 5} the tail alone, and {8, 0} must change nothing.
    sum.Replace(c.offset, bytes.substr(c.offset, c.size), changed.substr(c.offset, c.size));
    EXPECT_EQ(sum.Value(), ChecksumOf(changed)) << c.offset << "+" << c.size;
    // More added after the change counts as well.
    sum.Add("more");
    EXPECT_EQ(sum.Value(), ChecksumOf(changed + "more")) << c.offset << "+" << c.size;
  }
}

TEST(ChecksumTest, TheChainedChecksumOfTheFirstIntentFilesStaysAsItWas) {
  // Values of the earlier releases, which their intent files hold.
  const std::pair<size_t, uint64_t> known[] = {
      {0, 0x15BAF3FC55C82930u},    {1, 0x3B1DE8D28AC771A4u}, {7, 0xAEA6BB4E5F7BC399u},
      {8, 0x3C2429C32490EE93u},    {9, 0xA8C5AAA6AD83F0E6u}, {37, 0xEF2193115D5DC50Eu},
      {1000, 0x29B6C07F2EAFC1F8u},
  };
  for (const auto& [size, value] : known) {
    ChainedChecksum sum;
    const std::string bytes = Sample(size);
    // A size of 37 goes in as 12 and 25 bytes, a size of 1 as an empty piece and one byte.
    sum.Add(bytes.substr(0, size / 3));
    sum.Add(bytes.substr(size / 3));
    EXPECT_EQ(sum.Value(), value) << size;
  }
}

TEST(ChecksumTest, AFileIsReadWholeInEitherForm) {
  testing::TempDir dir;
  RealFileSystem fs;
  HostFiles host(fs);
  // Larger than one read block.
  const std::string bytes = Sample(3 << 20 | 5);
  testing::WriteBytes(dir.File("USERS.DAT"), bytes);
  // Without a form the result is that of Checksum; the chained form has to be asked for.
  EXPECT_EQ(FileChecksum(host, dir.File("USERS.DAT")), ChecksumOf(bytes));
  ChainedChecksum chained;
  chained.Add(bytes);
  EXPECT_EQ(FileChecksum(host, dir.File("USERS.DAT"), ChecksumForm::kChained), chained.Value());
  testing::ExpectRunError(kErrorFileNotFound, [&] { FileChecksum(host, dir.File("MISSING.DAT")); });
}

}  // namespace
}  // namespace quorax
