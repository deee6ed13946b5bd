#include "ranking/publishers.h"

#include "platform/terminal/console.h"
#include "ranking/run_commit.h"
#include "ranking/run_journal.h"

namespace quorax {

LeftCommit BoardPublisher::TakeUpLeftCommit(const std::function<bool(const std::string&)>& lock) {
  // Its USERS.DAT may be another working folder's too: no other start may work on its files.
  for (const std::string& folder : InterruptedCommitFolders(files_)) {
    if (!lock(folder)) return LeftCommit::kBusy;
  }
  switch (CompleteInterruptedCommit(files_)) {
    case InterruptedCommit::kNone:
      return LeftCommit::kNone;
    case InterruptedCommit::kCompleted:
      return LeftCommit::kCompleted;
    case InterruptedCommit::kWithdrawn:
      return LeftCommit::kWithdrawn;
  }
  return LeftCommit::kNone;
}

void BoardPublisher::ClearLeftovers(const std::string& folder) {
  RemoveLeftoverTemporaries(files_, folder);
}

void BoardPublisher::WriteFile(std::string_view name, std::string_view bytes) {
  files_.WriteNew(name, bytes);
}

bool BoardPublisher::WriteIfChanged(std::string_view name, std::string_view bytes,
                                    const SameContent& same, const BeforeWrite& before) {
  bool holds = false;
  if (files_.FileExists(name)) {
    const std::string there = files_.ReadAll(name, FileSystem::Access::kRead);
    holds = same ? same(there, bytes) : there == bytes;
  }
  if (before) before(!holds);
  if (holds) return false;
  files_.WriteNew(name, bytes);
  return true;
}

std::unique_ptr<InPlaceFile> BoardPublisher::OpenInPlace(std::string_view name) {
  return files_.OpenInPlace(name);
}

std::unique_ptr<PendingFile> BoardPublisher::PlaceBackup(std::unique_ptr<PendingFile> copy,
                                                         BackupUse) {
  // Read back by the target's name, which it has from now on.
  copy->Commit(Durability::kDeferred);
  return nullptr;
}

void BoardPublisher::PlaceBackupAfterStop(
    const std::function<std::unique_ptr<PendingFile>()>& finish) {
  finish()->Commit(Durability::kNow);
}

void BoardPublisher::CommitRunFiles(const std::vector<PendingFile*>& files,
                                    const std::optional<FileIdentity>& started_from) {
  console_.Present();  // syncing the new files to the disk takes a while
  quorax::CommitRunFiles(files_, files, started_from);
}

LeftCommit DryRunPublisher::TakeUpLeftCommit(const std::function<bool(const std::string&)>&) {
  // Completing it would change the board's files, and ranking the files as they stand would tell
  // what the next run does not do.
  FileInfo info;
  return files_.StatName(kJournalName, &info) == 0 ? LeftCommit::kKept : LeftCommit::kNone;
}

std::unique_ptr<PendingFile> DryRunPublisher::PlaceBackup(std::unique_ptr<PendingFile> copy,
                                                          BackupUse use) {
  // One read back is read by its temporary file's name; it is never put in place.
  if (use == BackupUse::kReadBack) copy->CloseUnsynced();
  return copy;
}

void DryRunPublisher::CommitRunFiles(const std::vector<PendingFile*>& files,
                                     const std::optional<FileIdentity>& started_from) {
  // The run ends as a real one would, or starts over when the board wrote USERS.DAT meanwhile.
  DiscardRunFiles(files_, files, started_from);
}

std::string_view DryRunPublisher::Notice() const {
  return "Dry run: no file of the board is changed.";
}

std::unique_ptr<Publisher> MakePublisher(bool dry_run, Files& files, Console& console) {
  if (dry_run) return std::make_unique<DryRunPublisher>(files);
  return std::make_unique<BoardPublisher>(files, console);
}

}  // namespace quorax
