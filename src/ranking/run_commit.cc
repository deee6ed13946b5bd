#include "ranking/run_commit.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/run_error.h"
#include "ranking/file_checksum.h"
#include "ranking/run_journal.h"

namespace quorax {
namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string UpperBaseOf(const std::string& path) {
  std::string base = path.substr(path.find_last_of('/') + 1);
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

[[noreturn]] void FailPlacing(const std::string& target, int error) {
  if (error == EACCES || error == EPERM || error == EROFS || error == EISDIR || error == EBUSY) {
    throw RunError(kErrorAccessDenied,
                   target + ": access denied (" + std::string(std::strerror(error)) + ")");
  }
  Files::FailWrite(target, error);
}

// Where one rename of the commit stands: the finished temporary file waits to be renamed, the
// target is the new file already (its size and checksum say so), or the new file is gone.
enum class Step { kToRename, kDone, kGone };

Step StepOf(Files& files, const JournalEntry& entry) {
  FileSystem& fs = files.fs();
  FileInfo info;
  if (fs.Stat(entry.temp_path, &info) == 0) {
    return !info.is_directory && info.size == entry.size ? Step::kToRename : Step::kGone;
  }
  if (fs.Stat(entry.target_path, &info) == 0 && !info.is_directory && info.size == entry.size &&
      FileChecksum(files, entry.target_path) == entry.checksum) {
    return Step::kDone;
  }
  return Step::kGone;
}

// The report for a commit that cannot be completed because the new file of entry `gone` is
// missing: which files are new already, which are not, and how to go back.
std::string GoneReport(Files& files, const std::vector<JournalEntry>& entries, size_t gone,
                       const std::string& journal) {
  std::string done;
  std::string old;
  std::string restore;
  for (const JournalEntry& entry : entries) {
    if (StepOf(files, entry) != Step::kDone) {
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
// intent file and syncs its folder. Counts the renames made in `*renamed`.
void PutInPlace(Files& files, const std::vector<JournalEntry>& entries, const std::string& journal,
                int* renamed) {
  FileSystem& fs = files.fs();
  std::vector<std::string> folders;
  for (size_t k = 0; k < entries.size(); ++k) {
    const JournalEntry& entry = entries[k];
    switch (StepOf(files, entry)) {
      case Step::kToRename:
        if (int error = fs.Rename(entry.temp_path, entry.target_path)) {
          FailPlacing(entry.target_path, error);
        }
        ++*renamed;
        break;
      case Step::kDone:
        break;
      case Step::kGone:
        throw RunError(kErrorFileNotFound, GoneReport(files, entries, k, journal));
    }
    std::string folder = FolderOf(entry.target_path);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  }
  for (const std::string& folder : folders) {
    if (int error = fs.SyncDirectory(folder)) Files::FailWrite(folder, error);
  }
  if (int error = fs.Remove(journal); error != 0 && error != ENOENT) {
    Files::FailWrite(journal, error);
  }
  if (int error = fs.SyncDirectory(FolderOf(journal))) Files::FailWrite(journal, error);
}

// Takes back an intent file before any of its renames was made; true when it is surely gone.
bool WithdrawJournal(FileSystem& fs, const std::string& journal) {
  int error = fs.Remove(journal);
  if (error == ENOENT) return true;
  return error == 0 && fs.SyncDirectory(FolderOf(journal)) == 0;
}

// The temporary files handed over by the run: removed at the end unless they are kept, because
// they are in place or an intent file may name them.
class HandedOverFiles {
 public:
  HandedOverFiles(FileSystem& fs, const std::vector<JournalEntry>& entries)
      : fs_(fs), entries_(entries) {}
  ~HandedOverFiles() {
    if (keep_) return;
    for (const JournalEntry& entry : entries_) fs_.Remove(entry.temp_path);
  }
  HandedOverFiles(const HandedOverFiles&) = delete;
  HandedOverFiles& operator=(const HandedOverFiles&) = delete;

  void Keep() { keep_ = true; }

 private:
  FileSystem& fs_;
  const std::vector<JournalEntry>& entries_;
  bool keep_ = false;
};

}  // namespace

void CommitRunFiles(Files& files, const std::vector<PendingFile*>& pending) {
  FileSystem& fs = files.fs();
  // Everything is on the disk before anything is put in place.
  for (PendingFile* file : pending) file->Finish();

  // From here the temporary files are the commit's own: once the intent file names them, neither
  // a failure nor a stop signal may remove them.
  std::vector<JournalEntry> entries;
  for (PendingFile* file : pending) {
    file->Release();
    entries.push_back(JournalEntry{file->temp_path(), file->target_path()});
  }
  HandedOverFiles temps(fs, entries);
  for (JournalEntry& entry : entries) {
    FileInfo info;
    if (int error = fs.Stat(entry.temp_path, &info)) {
      files.FailOpen(entry.temp_path, entry.temp_path, error);
    }
    entry.size = info.size;
    entry.checksum = FileChecksum(files, entry.temp_path);
  }

  const std::string journal = files.HostPath(kJournalName);
  try {
    files.WriteNew(kJournalName, EncodeJournal(entries));
  } catch (...) {
    if (!WithdrawJournal(fs, journal)) temps.Keep();
    throw;
  }

  int renamed = 0;
  try {
    PutInPlace(files, entries, journal, &renamed);
  } catch (const RunError& error) {
    if (renamed == 0 && WithdrawJournal(fs, journal)) throw;
    temps.Keep();
    // The intent file holds the rest of the commit; a fault that passed lets it end now.
    std::string outcome;
    try {
      int more = 0;
      PutInPlace(files, entries, journal, &more);
      outcome = "; the run's new files were put in place all the same";
    } catch (const RunError&) {
      outcome = "; " + journal + " keeps the rest of the commit, and the next start completes it";
    }
    throw RunError(error.code(), error.detail() + outcome);
  } catch (...) {
    temps.Keep();
    throw;
  }
  temps.Keep();
}

bool CompleteInterruptedCommit(Files& files) {
  FileSystem& fs = files.fs();
  const std::string journal = files.HostPath(kJournalName);
  FileInfo info;
  if (fs.Stat(journal, &info) == ENOENT) return false;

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
  // Every new file must be there, waiting or in place, before anything is renamed.
  for (size_t k = 0; k < entries->size(); ++k) {
    if (StepOf(files, (*entries)[k]) == Step::kGone) {
      throw RunError(kErrorFileNotFound, GoneReport(files, *entries, k, journal));
    }
  }
  int renamed = 0;
  PutInPlace(files, *entries, journal, &renamed);
  return true;
}

}  // namespace quorax
