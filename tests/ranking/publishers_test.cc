/*
 * Checks both forms of the publisher against real files in a temporary folder. The dry form is
 * handed one write of each kind, and the folder with its file times must come out as it was. The
 * board form is asked several times to write the same list, and must replace it just when the
 * comparison finds a difference.
 */
#include "ranking/publishers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "ranking/run_journal.h"
#include "support/board_change_log.h"
#include "support/context_fixture.h"
#include "support/test_support.h"

namespace quorax {
namespace {

using testing::BoardChangeLog;
using testing::FilesWithTimes;
using testing::ReadBytes;
using testing::WriteBytes;

class PublishersTest : public testing::ContextTest {
 protected:
  // A file put in place by a rename gets a new inode, which shows a rewrite even when the two file
  // times are equal.
  ino_t Inode(const std::string& name) {
    struct stat info {};
    stat(dir_.File(name).c_str(), &info);
    return info.st_ino;
  }
};

// Whatever it is given, the dry form changes no file: what new outputs give it reaches nothing
// either.
TEST_F(PublishersTest, NothingGivenToTheDryFormReachesTheBoard) {
  WriteBytes(dir_.File("LIST.TXT"), "old list");
  WriteBytes(dir_.File("NODES.DAT"), "nodes");
  // This leftover and the journal below are what clearing up and taking up a commit would act on;
  // both must survive.
  WriteBytes(dir_.File("LIST.TXT.99999-1.qxtmp"), "a killed run's");
  WriteBytes(dir_.File(std::string(kJournalName)), "an interrupted commit");
  const auto before = FilesWithTimes(dir_.path());
  // The log sees changes made through the file system, even ones undone later; the snapshot of the
  // folder sees what is left at the end.
  BoardChangeLog log(fs_);
  Files files(log, env_);
  DryRunPublisher dry(files);

  bool locked = false;
  // The callback would grant the lock, so kKept can't come from a refusal.
  EXPECT_EQ(dry.TakeUpLeftCommit([&](const std::string&) { return locked = true; }),
            LeftCommit::kKept);
  EXPECT_FALSE(locked);
  dry.ClearLeftovers(dir_.path());
  dry.WriteFile("LIST.TXT", "new list");
  // The content does differ; false says that nothing was written.
  EXPECT_FALSE(dry.WriteFileIfChanged("LIST.TXT", "new list"));
  std::unique_ptr<InPlaceFile> nodes = dry.OpenInPlace("NODES.DAT");
  ASSERT_NE(nodes, nullptr);
  EXPECT_EQ(nodes->ReadAt(0, 5), "nodes");  // read as a real run reads it
  dry.WriteInPlace(*nodes, "N", 0);
  nodes->Close();
  std::unique_ptr<PendingFile> backup = files.CreatePending("LIST.BAK", "LIST.TXT");
  backup->Write("old list");
  backup = dry.PlaceBackup(std::move(backup), BackupUse::kReadBack);
  ASSERT_NE(backup, nullptr);
  // LIST.BAK is not made, so a later step that reads the backup back must find it in the pending
  // file.
  EXPECT_EQ(ReadBytes(backup->temp_path()), "old list");
  std::unique_ptr<PendingFile> list = files.CreatePending("LIST.TXT");
  list->Write("new list");
  dry.CommitRunFiles({list.get(), backup.get()}, std::nullopt);
  bool made = false;
  dry.AfterCommit([&] { made = true; });
  EXPECT_FALSE(made);

  EXPECT_EQ(log.changes(), std::vector<std::string>());
  // `list` and `backup` are still in scope, so the comparison doesn't rely on their destructors
  // tidying up.
  EXPECT_EQ(FilesWithTimes(dir_.path()), before);
}

// A file whose content did not change keeps its time (and its inode): the board does not
// announce it as new.
TEST_F(PublishersTest, TheBoardFormWritesAFileOnlyWhenItsContentChanged) {
  // Collects what the callback is told: it is called for a skipped write too, with false.
  std::vector<bool> told;
  auto write = [&](const std::string& bytes, const Publisher::SameContent& same = {}) {
    return publisher_.WriteFileIfChanged("LIST.TXT", bytes, same,
                                         [&](bool writes) { told.push_back(writes); });
  };
  EXPECT_TRUE(write("list of the 22nd"));
  const ino_t first = Inode("LIST.TXT");
  EXPECT_FALSE(write("list of the 22nd"));
  EXPECT_EQ(Inode("LIST.TXT"), first);
  // Compared as the caller compares: here without the date.
  auto same_list = [](std::string_view there, std::string_view bytes) {
    // The first eight characters, "list of ", are the same for the 22nd and the 23rd; "other li"
    // differs and forces the write.
    return there.substr(0, 8) == bytes.substr(0, 8);
  };
  EXPECT_FALSE(write("list of the 23rd", same_list));
  EXPECT_EQ(Inode("LIST.TXT"), first);
  EXPECT_TRUE(write("other list", same_list));
  EXPECT_EQ(ReadBytes(dir_.File("LIST.TXT")), "other list");
  EXPECT_EQ(told, (std::vector<bool>{true, false, false, true}));
}

}  // namespace
}  // namespace quorax
