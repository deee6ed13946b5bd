/*
 * Runs RunConverter against real files in a temporary folder and checks the bytes it leaves behind
 * and the messages it draws on a scripted console. The fixture makes that folder the current one,
 * because the converter is given no path. Each test writes its starting files, runs the converter
 * once and then compares configuration, backup and screen.
 */
#include "converter/converter.h"

#include <gtest/gtest.h>

#include "data/config_record.h"
#include "support/expect_run_error.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::ExpectRunError;
using testing::Hex;
using testing::ListDir;
using testing::PathExists;
using testing::ReadBytes;
using testing::ScopedChdir;
using testing::TempDir;
using testing::WriteBytes;

class ConverterTest : public ::testing::Test {
 protected:
  ConverterTest() : chdir_(dir_.path()), files_(fs_, env_) {}

  // Drops the five colour bytes from the end of a 141-byte default record, which leaves the
  // 136-byte older layout.
  std::string Release10Config() {
    auto record = ConfigRecord::Defaults().Encode();
    std::string bytes(record.begin(), record.begin() + 136);
    // Low byte of a little-endian word: the count becomes 7 instead of the default 10, so a
    // converter that wrote fresh defaults would be noticed.
    bytes[97] = 7;     // TopUserCount
    bytes[100] = 'X';  // a leftover after the bulletin name
    return bytes;
  }
  std::string Row(int y) { return console_.screen().RowText(y); }

  // Declaration order matters: the folder must exist before chdir_ enters it, and fs_ and env_
  // before files_ takes them.
  TempDir dir_;
  ScopedChdir chdir_;
  RealFileSystem fs_;
  MapEnvironment env_;
  Files files_;
  ScriptedConsole console_;
};

TEST_F(ConverterTest, ARelease10ConfigurationGainsTheDefaultColours) {
  std::string old = Release10Config();
  WriteBytes(dir_.File("quorax.cfg"), old);
  RunConverter(console_, files_);
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.100")), old);
  EXPECT_EQ(ReadBytes(dir_.File("quorax.cfg")), old + Hex("0E 0A 0D 0B 0F"));
  EXPECT_EQ(ListDir(dir_.path()), (std::vector<std::string>{"QUORAX.100", "quorax.cfg"}));
  Screen& screen = console_.screen();
  EXPECT_EQ(screen.TextAt(15, 1, 48), "QXUPD Data File Converter from QUORAX 1.0 to 1.1");
  EXPECT_EQ(screen.At(15, 1).color, 9);
  EXPECT_EQ(screen.At(15, 3).color, 11);
  EXPECT_EQ(screen.TextAt(15, 15, 49), "Conversion Sucessful.  Enjoy using QUORAX 1.1 !!!");
  EXPECT_EQ(screen.At(15, 15).color, 14);
  for (int row = 18; row <= 21; ++row) EXPECT_EQ(Row(row), std::string(80, ' ')) << row;
}

TEST_F(ConverterTest, ACurrentConfigurationIsConvertedAgainWithItsColoursReset) {
  std::string current = Release10Config() + Hex("01 02 03 04 05");
  WriteBytes(dir_.File("QUORAX.CFG"), current);
  RunConverter(console_, files_);
  // The backup keeps the colours 01 to 05; the configuration keeps its first 136 bytes and gets
  // five new ones.
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.100")), current);
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.CFG")), Release10Config() + Hex("0E 0A 0D 0B 0F"));
}

TEST_F(ConverterTest, AShortConfigurationStopsWith100AndStaysAsItWas) {
  WriteBytes(dir_.File("QUORAX.CFG"), std::string(100, 'c'));
  ExpectRunError(100, [&] { RunConverter(console_, files_); });
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.CFG")), std::string(100, 'c'));
  // The backup is already written when the run stops on the 100 bytes, which are fewer than 136.
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.100")), std::string(100, 'c'));
}

TEST_F(ConverterTest, WithoutAConfigurationNothingIsTouched) {
  WriteBytes(dir_.File("QUORAX.100"), "an older backup");
  RunConverter(console_, files_);
  EXPECT_EQ(console_.screen().TextAt(15, 15, 48),
            "QUORAX.CFG not found.   Conversion did not occur");
  EXPECT_EQ(console_.screen().At(15, 15).color, 13);
  EXPECT_EQ(ReadBytes(dir_.File("QUORAX.100")), "an older backup");
  EXPECT_FALSE(PathExists(dir_.File("QUORAX.CFG")));
}

}  // namespace
}  // namespace quorax
