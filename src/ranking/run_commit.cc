#include "ranking/run_commit.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/checksum.h"
#include "platform/files/file_errors.h"
#include "platform/files/host_paths.h"
#include "platform/run_error.h"
#include "platform/stop_signals.h"
#include "platform/test_pause.h"
#include "ranking/run_journal.h"

namespace quorax {
namespace {

std::string UpperBaseOf(const std::string& path) {
  std::string base = BaseOf(path);
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return base;
}

// The copy that the run made, before its pass, of the file that `target` held; "" for a file
// that has none.
std::string BackupOf(const std::string& target) {
  std::string folder = target.substr(0, target.find_last_of('/') + 1);
  std::string base = UpperBaseOf(target);
  if (base == "USERS.DAT") return folder + "USERS.RNK";
  if (base == "QUORAX.USR") return folder + "QUORAX.BK";
  return "";
}

// Where one rename of the commit stands: the finished temporary file waits to be renamed, the
// target is the new file already, or the new file is gone.
enum class Step { kToRename, kDone, kGone };

Step StepOf(HostFiles& host, const JournalEntry& entry) {
  FileInfo info;
  if (host.Stat(entry.temp_path, &info) == 0) {
    return !info.is_directory && info.size == entry.size ? Step::kToRename : Step::kGone;
  }
  if (host.Stat(entry.target_path, &info) != 0 || info.is_directory) return Step::kGone;
  // The user file is the new one once it was renamed (the same file on the disk), whatever the
  // board wrote into it since; the others are known by their size and content.
  if (entry.started_from) {
    return info.device == entry.new_device && info.inode == entry.new_inode ? Step::kDone
                                                                            : Step::kGone;
  }
  return info.size == entry.size &&
                 FileChecksum(host, entry.target_path, entry.checksum_form) == entry.checksum
             ? Step::kDone
             : Step::kGone;
}

// Thrown inside PutInPlace when the user file is no longer the one the run started from.
struct StartFileChanged {};

// The board wrote the user file after the run copied it, or put another file in its place: the
// run must not replace it. (A user file that is gone holds no writes to lose.)
bool WrittenSince(Files& files, const JournalEntry& entry) {
  FileInfo info;
  return entry.started_from && files.host().Stat(entry.target_path, &info) == 0 &&
         !files.IsUnchanged(entry.target_path, *entry.started_from);
}

// The user file was written since the run copied it, and not replaced by the run yet.
bool StartedElsewhere(Files& files, const JournalEntry& entry) {
  return entry.started_from && StepOf(files.host(), entry) != Step::kDone &&
         WrittenSince(files, entry);
}

// The report for a commit that cannot be completed because the new file of entry `gone` is
// missing: which files are new already, which are not, and how to go back.
std::string GoneReport(HostFiles& host, const std::vector<JournalEntry>& entries, size_t gone,
                       const std::string& journal) {
  std::string done;
  std::string old;
  std::string restore;
  for (const JournalEntry& entry : entries) {
    if (StepOf(host, entry) != Step::kDone) {
      old += (old.empty() ? "" : ", ") + entry.target_path;
      continue;
    }
    done += (done.empty() ? "" : ", ") + entry.target_path;
    std::string backup = BackupOf(entry.target_path);
    restore += (restore.empty() ? "" : ", ") +
               (backup.empty() ? "restore " + entry.target_path + " from a backup of your own"
                               : "copy " + backup + " over " + entry.target_path);
  }
  std::string report = journal +
                       ": the last run stopped while putting its new files in place, and the new " +
                       entries[gone].target_path + " it left (" + entries[gone].temp_path +
                       ") is gone or changed, so the commit cannot be completed; nothing was "
                       "changed. ";
  if (!done.empty()) report += "Already new: " + done + ". ";
  report += "Still as before that run: " + old + ". ";
  if (restore.empty()) {
    report += "To keep the files as they are, delete " + journal + " and start again.";
  } else {
    report += "To go back to the files from before that run, " + restore + ", then delete " +
              journal + " and start again.";
  }
  return report;
}

// Makes the renames not done yet, in order, syncs the folders of the targets, then removes the
// intent file. Counts the renames made in `*renamed`.
//
// The removal is not synced: the renames are on the disk by then, and an intent file that a crash
// brings back names only files in place, which the next start finds so and removes it.
void PutInPlace(Files& files, const std::vector<JournalEntry>& entries, const std::string& journal,
                int* renamed) {
  HostFiles& host = files.host();
  std::vector<std::string> folders;
  for (size_t k = 0; k < entries.size(); ++k) {
    const JournalEntry& entry = entries[k];
    switch (StepOf(host, entry)) {
      case Step::kToRename:
        // The user file goes first, and only while the board has not written it since the run
        // copied it: looked at right before the rename, with nothing slow between.
        if (k == 0 && WrittenSince(files, entry)) throw StartFileChanged{};
        host.Rename(entry.temp_path, entry.target_path, entry.target_path);
        ++*renamed;
        if (k == 0) PauseForTest(files.env(), "renamed");
        break;
      case Step::kDone:
        break;
      case Step::kGone:
        throw RunError(kErrorFileNotFound, GoneReport(host, entries, k, journal));
    }
    std::string folder = FolderOf(entry.target_path);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  }
  for (const std::string& folder : folders) host.SyncFolder(folder, folder);
  host.Remove(journal, journal);
}

// Takes back an intent file before any of its renames was made; true when it is surely gone.
bool WithdrawJournal(HostFiles& host, const std::string& journal) {
  int error = host.TryRemove(journal);
  if (error == ENOENT) return true;
  return error == 0 && host.TrySyncFolder(FolderOf(journal));
}

// Withdraws an interrupted run before any of its renames: its temporary files and its intent
// file are removed, nothing else.
void WithdrawInterruptedRun(HostFiles& host, const std::vector<JournalEntry>& entries,
                            const std::string& journal) {
  for (const JournalEntry& entry : entries) host.Remove(entry.temp_path, entry.temp_path);
  host.Remove(journal, journal);
  host.SyncFolder(FolderOf(journal), journal);
}

std::string ChangedDetail(const std::string& target) {
  return target +
         " changed after the run copied it (the board wrote it meanwhile); it was left "
         "as the board wrote it";
}

// The entries of the intent file, or nullopt when there is none or it is damaged.
std::optional<std::vector<JournalEntry>> ReadJournalIfAny(Files& files) {
  FileInfo info;
  if (files.StatName(kJournalName, &info) != 0) return std::nullopt;
  return DecodeJournal(files.ReadAll(kJournalName, FileSystem::Access::kRead));
}

// The temporary files handed over by the run: removed at the end unless they are kept, because
// they are in place or an intent file may name them.
class HandedOverFiles {
 public:
  HandedOverFiles(HostFiles& host, const std::vector<JournalEntry>& entries)
      : host_(host), entries_(entries) {}
  ~HandedOverFiles() { Remove(); }
  HandedOverFiles(const HandedOverFiles&) = delete;
  HandedOverFiles& operator=(const HandedOverFiles&) = delete;

  void Keep() { keep_ = true; }
  // Removes them now, unless they are kept.
  void Remove() {
    if (keep_) return;
    for (const JournalEntry& entry : entries_) host_.TryRemove(entry.temp_path);
    keep_ = true;
  }

 private:
  HostFiles& host_;
  const std::vector<JournalEntry>& entries_;
  bool keep_ = false;
};

}  // namespace

void CommitRunFiles(Files& files, const std::vector<PendingFile*>& pending,
                    const std::optional<FileIdentity>& started_from) {
  HostFiles& host = files.host();
  const std::string journal = files.HostPath(kJournalName);
  // Everything is on the disk before anything is put in place: the backups the run made first
  // (USERS.RNK, QUORAX.BK, in place already), so that the board keeps a good copy of every file
  // whatever a crash leaves, and their names, which the intent file's own folder sync covers in
  // its folder; then the new files.
  for (const std::string& folder : host.SyncDeferredFiles()) {
    if (folder == FolderOf(journal)) continue;
    host.SyncFolder(folder, folder);
  }
  for (PendingFile* file : pending) file->Finish();

  // From here the temporary files are the commit's own: once the intent file names them, neither
  // a failure nor a stop signal may remove them.
  std::vector<JournalEntry> entries;
  for (PendingFile* file : pending) {
    file->Release();
    entries.push_back(JournalEntry{file->temp_path(), file->target_path()});
    // The new user file is known by its inode once it is in place (StepOf): its checksum, which
    // nothing reads, is not asked for.
    if (file != pending.front() || !started_from) entries.back().checksum = file->checksum();
  }
  HandedOverFiles temps(host, entries);
  for (JournalEntry& entry : entries) {
    const FileInfo info = host.InfoOf(entry.temp_path);
    entry.size = info.size;
    if (&entry == &entries.front() && started_from) {
      entry.started_from = started_from;
      entry.new_device = info.device;
      entry.new_inode = info.inode;
    }
  }

  // A stop signal waits until the run has put everything in place or nothing. (Declared after
  // `temps`, so that it ends first: temporary files to remove are removed before it ends.)
  StopSignalsHeld held;
  try {
    files.WriteNew(kJournalName, EncodeJournal(entries));
  } catch (...) {
    if (WithdrawJournal(host, journal)) {
      temps.Remove();
    } else {
      temps.Keep();
    }
    throw;
  }
  PauseForTest(files.env(), "commit");

  int renamed = 0;
  try {
    PutInPlace(files, entries, journal, &renamed);
  } catch (const StartFileChanged&) {
    if (!WithdrawJournal(host, journal)) {
      // The next start withdraws the run: USERS.DAT is not the file it started from.
      temps.Keep();
      FailWrite(journal, EIO);
    }
    temps.Remove();
    throw FileChanged(kErrorDiskWrite, ChangedDetail(entries.front().target_path));
  } catch (const RunError& error) {
    if (renamed == 0 && WithdrawJournal(host, journal)) {
      temps.Remove();
      throw;
    }
    temps.Keep();
    // The intent file holds the rest of the commit; a fault that passed lets it end now.
    std::string outcome;
    try {
      int more = 0;
      PutInPlace(files, entries, journal, &more);
      outcome = "; the run's new files were put in place all the same";
      SetCommitStage(CommitStage::kCommitted);
    } catch (...) {
      outcome = "; " + journal + " keeps the rest of the commit, and the next start completes it";
      SetCommitStage(CommitStage::kLeftToNextStart);
    }
    throw RunError(error.code(), error.detail() + outcome);
  } catch (...) {
    temps.Keep();
    SetCommitStage(CommitStage::kLeftToNextStart);
    throw;
  }
  temps.Keep();
  SetCommitStage(CommitStage::kCommitted);
}

void DiscardRunFiles(Files& files, const std::vector<PendingFile*>& pending,
                     const std::optional<FileIdentity>& started_from) {
  DiscardAll(pending);
  if (pending.empty() || !started_from) return;
  // As WrittenSince looks at it: a user file that is gone holds no writes to lose.
  const std::string& target = pending.front()->target_path();
  FileInfo info;
  if (files.host().Stat(target, &info) == 0 && !files.IsUnchanged(target, *started_from)) {
    throw FileChanged(kErrorDiskWrite, ChangedDetail(target));
  }
}

InterruptedCommit CompleteInterruptedCommit(Files& files) {
  HostFiles& host = files.host();
  const std::string journal = files.HostPath(kJournalName);
  FileInfo info;
  if (host.Stat(journal, &info) == ENOENT) return InterruptedCommit::kNone;

  std::optional<std::vector<JournalEntry>> entries =
      DecodeJournal(files.ReadAll(kJournalName, FileSystem::Access::kRead));
  if (!entries) {
    throw RunError(kErrorDiskRead,
                   journal +
                       ": the intent file of the last run's commit is damaged and does not tell "
                       "which of its new files are left to put in place; nothing was changed. To "
                       "go back to the files from before that run, copy USERS.RNK over USERS.DAT "
                       "in the data folder and QUORAX.BK over QUORAX.USR, then delete " +
                       journal + " and start again.");
  }
  // The board wrote USERS.DAT after the run copied it, and before the run replaced it: completing
  // the commit would throw those writes away. Since USERS.DAT goes first, nothing was renamed.
  if (!entries->empty() && StartedElsewhere(files, entries->front())) {
    WithdrawInterruptedRun(host, *entries, journal);
    return InterruptedCommit::kWithdrawn;
  }
  // Every new file must be there, waiting or in place, before anything is renamed.
  for (size_t k = 0; k < entries->size(); ++k) {
    if (StepOf(host, (*entries)[k]) == Step::kGone) {
      throw RunError(kErrorFileNotFound, GoneReport(host, *entries, k, journal));
    }
  }
  int renamed = 0;
  try {
    PutInPlace(files, *entries, journal, &renamed);
  } catch (const StartFileChanged&) {
    WithdrawInterruptedRun(host, *entries, journal);
    return InterruptedCommit::kWithdrawn;
  }
  return InterruptedCommit::kCompleted;
}

std::vector<std::string> InterruptedCommitFolders(Files& files) {
  std::vector<std::string> folders;
  std::optional<std::vector<JournalEntry>> entries = ReadJournalIfAny(files);
  if (!entries) return folders;
  for (const JournalEntry& entry : *entries) {
    for (const std::string* path : {&entry.temp_path, &entry.target_path}) {
      std::string folder = FolderOf(*path);
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
        folders.push_back(folder);
      }
    }
  }
  return folders;
}

void RemoveLeftoverTemporaries(Files& files, const std::string& folder) {
  HostFiles& host = files.host();
  const std::optional<std::vector<std::string>> names = host.ListFolder(folder);
  if (!names) return;
  // Those of an interrupted commit are its new files.
  std::vector<std::string> named;
  if (std::optional<std::vector<JournalEntry>> entries = ReadJournalIfAny(files)) {
    for (const JournalEntry& entry : *entries) named.push_back(BaseOf(entry.temp_path));
  }
  for (const std::string& name : *names) {
    if (!HostFiles::IsTemporaryName(name)) continue;
    if (std::find(named.begin(), named.end(), name) != named.end()) continue;
    std::string path = JoinPath(folder, name);
    FileInfo info;
    if (host.Stat(path, &info) != 0 || info.is_directory) continue;
    host.TryRemove(path);  // one that cannot be removed now is tried again by the next start
  }
}

}  // namespace quorax
