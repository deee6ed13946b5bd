#include "ranking/node_update.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/faulty_file_system.h"
#include "platform/run_error.h"
#include "support/context_fixture.h"
#include "support/expect_run_error.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::PathExists;
using testing::ReadBytes;
using testing::WriteBytes;

// MULTNODE.DAT of 1.18a to 1.35: 228-byte records, the caller's record number first, the status
// byte at 128 (bit 2 NUpdate).
constexpr size_t kNodeSize = 228;
constexpr size_t kStatus = 128;

// Nodes with the callers `users` (0: nobody), every status NActive, the other bytes a pattern.
std::string NodeFile(const std::vector<int>& users) {
  std::string nodes(users.size() * kNodeSize, '\0');
  for (size_t i = 0; i < nodes.size(); ++i) nodes[i] = static_cast<char>(i * 5 + 1);
  for (size_t n = 0; n < users.size(); ++n) {
    nodes[n * kNodeSize] = static_cast<char>(users[n] & 0xFF);
    nodes[n * kNodeSize + 1] = static_cast<char>(users[n] >> 8);
    nodes[n * kNodeSize + kStatus] = 0x01;
  }
  return nodes;
}

class NodeUpdateTest : public testing::ContextTest {
 protected:
  // The number of nodes told, or minus the number of the runtime error the update stopped with
  // (its detail in detail_); what it did in update_. `tell` false: a dry run's.
  int Update(FileSystem& fs, const std::vector<bool>& changed, bool tell = true) {
    Files files(fs, env_);
    RunError error = testing::RunErrorOf([&] {
      UpdateNodesOfChangedCallers(files, "MULTNODE.DAT", BoardLayoutOf(Release::kR562), changed,
                                  tell, &update_);
    });
    detail_ = error.detail();
    return error.code() != 0 ? -error.code() : static_cast<int>(update_.told.size());
  }
  // The nodes told, as "node:user".
  std::vector<std::string> Told() const {
    std::vector<std::string> nodes;
    for (const ToldNode& node : update_.told) {
      nodes.push_back(std::to_string(node.node) + ":" + std::to_string(node.user));
    }
    return nodes;
  }
  NodeUpdate update_;
  std::string detail_;
};

TEST_F(NodeUpdateTest, OnlyTheNodesOfCallersWhoseRecordsChangedAreTold) {
  // Records 2 and 300 changed; record 5 did not. A record beyond the user file, a node of
  // nobody and the part record at the end are left alone.
  std::vector<bool> changed(301, false);
  changed[2] = changed[300] = true;
  std::string nodes = NodeFile({5, 2, 0, 300, 900, 2}) + "tail";
  nodes[5 * kNodeSize + kStatus] = 0x05;  // told already
  nodes.replace(3 * kNodeSize + 2, 8,
                "\x07"
                "SYSOP 2");
  WriteBytes(dir_.File("MULTNODE.DAT"), nodes);
  // A dry run finds them and writes nothing.
  EXPECT_EQ(Update(fs_, changed, false), 3);
  EXPECT_EQ(ReadBytes(dir_.File("MULTNODE.DAT")), nodes);
  EXPECT_EQ(Told(), (std::vector<std::string>{"2:2", "4:300", "6:2"}));
  EXPECT_EQ(Update(fs_, changed), 3);
  EXPECT_EQ(Told(), (std::vector<std::string>{"2:2", "4:300", "6:2"}));
  EXPECT_EQ(update_.told[1].name, "SYSOP 2");
  EXPECT_TRUE(update_.node_file);
  std::string expected = nodes;
  expected[1 * kNodeSize + kStatus] = 0x05;
  expected[3 * kNodeSize + kStatus] = 0x05;
  EXPECT_EQ(ReadBytes(dir_.File("MULTNODE.DAT")), expected);
}

TEST_F(NodeUpdateTest, WithoutANodeFileNothingIsDoneOrMade) {
  EXPECT_EQ(Update(fs_, {false, true}), 0);
  EXPECT_FALSE(update_.node_file);
  EXPECT_FALSE(PathExists(dir_.File("MULTNODE.DAT")));
}

// Each operation on the node file that fails stops with its runtime error naming the file.
TEST_F(NodeUpdateTest, ANodeFileThatCannotBeReadOrWrittenStopsNamingIt) {
  const std::string nodes = NodeFile({1, 2});
  const std::vector<bool> changed = {false, true, true};
  // Every operation of an update that goes through, in turn, fails.
  WriteBytes(dir_.File("MULTNODE.DAT"), nodes);
  FaultyFileSystem probe(fs_);
  ASSERT_EQ(Update(probe, changed), 2);
  const int64_t operations = probe.operation_count();
  for (int64_t n = 1; n <= operations; ++n) {
    WriteBytes(dir_.File("MULTNODE.DAT"), nodes);
    FaultyFileSystem faulty(fs_);
    faulty.FailOperation(n, EIO);
    detail_.clear();
    const int result = Update(faulty, changed);
    ASSERT_LT(result, 0) << "operation " << n;
    EXPECT_TRUE(result == -kErrorAccessDenied || result == -kErrorDiskRead ||
                result == -kErrorDiskWrite)
        << "operation " << n << ": " << result;
    EXPECT_NE(detail_.find("MULTNODE.DAT"), std::string::npos) << detail_;
    EXPECT_NE(detail_.find(std::strerror(EIO)), std::string::npos) << detail_;
  }
  // A folder in its place.
  std::filesystem::remove(dir_.File("MULTNODE.DAT"));
  std::filesystem::create_directory(dir_.File("MULTNODE.DAT"));
  EXPECT_EQ(Update(fs_, changed), -kErrorAccessDenied);
  EXPECT_NE(detail_.find("MULTNODE.DAT"), std::string::npos) << detail_;
}

}  // namespace
}  // namespace quorax
