// How the results of a start reach the board: one interface through which every file that the
// programs put in place, write anew or change in place goes, chosen once at the start.
#ifndef QUORAX_DATA_PUBLISHER_H_
#define QUORAX_DATA_PUBLISHER_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace quorax {

// What the start found of the commit that a run stopped inside left (its intent file QUORAX.JNL),
// and what became of it.
enum class LeftCommit {
  kNone,       // there is none
  kCompleted,  // the renames not made yet were made
  kWithdrawn,  // USERS.DAT changed since: the run's new files went, nothing else changed
  kBusy,       // another start holds a folder of its files: nothing was done
  kKept,       // left as it is (a dry run changes nothing; the next real start completes it)
};

// What a ranking run does with a backup copy once it was placed: nothing more (USERS.RNK), or it
// reads the last run's records back from it (QUORAX.BK).
enum class BackupUse { kKept, kReadBack };

// The board's files as the run leaves them. The programs read through Files, and make their new
// files as pending files of Files (temporary files beside their targets, which change nothing
// of the board); whatever changes a file of the board goes through the Publisher of the
// Context. Its two forms (ranking/publishers.h) are chosen once, at the start: the board's,
// which puts everything in place, and a dry run's, which puts nothing in place, removes what it
// made and changes nothing in place, so that the run goes its whole way and the board stays as
// it was. The code of the run does not know which form it has.
class Publisher {
 public:
  // Whether the file there already holds the new bytes (compared with `there`, its content).
  using SameContent = std::function<bool(std::string_view there, std::string_view bytes)>;
  // Told, before a file is written or found to need no writing, whether it will be written.
  using BeforeWrite = std::function<void(bool writes)>;

  virtual ~Publisher() = default;

  // The start, before any file is read: takes up the commit that a run stopped inside left in
  // QUORAX.JNL. The board's form first locks every folder the intent file names with `lock`
  // (false when another start holds it: kBusy), then completes the commit or withdraws it.
  virtual LeftCommit TakeUpLeftCommit(const std::function<bool(const std::string&)>& lock) = 0;
  // Removes from the host folder `folder` what killed runs left there (the temporary files of
  // pending writes that the intent file does not name).
  virtual void ClearLeftovers(const std::string& folder) = 0;

  // Writes `bytes` as the whole new content of `name`, replacing it atomically (a settings file,
  // a bulletin).
  virtual void WriteFile(std::string_view name, std::string_view bytes) = 0;
  // The same, unless `name` holds `bytes` already (as `same` compares them, byte for byte when
  // it is empty): a file whose content did not change keeps its time. `before`, when given, is
  // told first whether the file will be written. True when it was.
  bool WriteFileIfChanged(std::string_view name, std::string_view bytes,
                          const SameContent& same = {}, const BeforeWrite& before = {}) {
    return WriteIfChanged(name, bytes, same, before);
  }
  // Opens an existing file to change bytes of it in place (MULTNODE.DAT), as Files::OpenInPlace
  // does in either form; nullptr when there is none.
  virtual std::unique_ptr<InPlaceFile> OpenInPlace(std::string_view name) = 0;
  // Writes `bytes` at `offset` of a file that OpenInPlace opened; a form that changes nothing in
  // place leaves the file as it is.
  virtual void WriteInPlace(InPlaceFile& file, std::string_view bytes, int64_t offset) = 0;

  // The backup copy `copy` of a file of the board, whole, that a ranking run made before its
  // pass: put in place unsynced (the commit syncs it before anything relies on it), and nullptr
  // returned; or handed back, still a temporary file, to go to CommitRunFiles with the run's files.
  // A copy that the run reads back (`use`, QUORAX.BK) is read by the name it has then: the
  // target's once in place, the temporary file's when handed back.
  virtual std::unique_ptr<PendingFile> PlaceBackup(std::unique_ptr<PendingFile> copy,
                                                   BackupUse use) = 0;
  // After a ranking pass that stopped on a failure before its commit: `finish` completes the
  // backup copy of USERS.DAT and hands it back whole (or throws), and the copy is put in place
  // synced, as no commit follows to sync it. A form that puts nothing in place calls nothing.
  virtual void PlaceBackupAfterStop(
      const std::function<std::unique_ptr<PendingFile>()>& finish) = 0;
  // Puts the run's finished files in place as one unit, in the order given, as
  // ranking/run_commit.h CommitRunFiles describes (`started_from`: the file USERS.DAT, the first,
  // was when the run copied it), or removes them. Either way FileChanged is thrown, with nothing
  // put in place, when USERS.DAT is no longer the file it was.
  virtual void CommitRunFiles(const std::vector<PendingFile*>& files,
                              const std::optional<FileIdentity>& started_from) = 0;
  // Makes the files that follow from the committed ones (`outputs`: the bulletins and the lists)
  // once the run's files are in place; a form that put none in place makes none of them.
  virtual void AfterCommit(const std::function<void()>& outputs) = 0;

  // The screen's words for the form: the notice under the mode message at the start ("" for
  // none), and of the two messages that tell of a settings file saved with its defaults, the one
  // that says what this form does with it: `saved`, or `not_saved`.
  virtual std::string_view Notice() const = 0;
  virtual std::string_view SaveMessage(std::string_view saved,
                                       std::string_view not_saved) const = 0;

 private:
  // WriteFileIfChanged, whose defaults a virtual function cannot carry.
  virtual bool WriteIfChanged(std::string_view name, std::string_view bytes,
                              const SameContent& same, const BeforeWrite& before) = 0;
};

}  // namespace quorax

#endif  // QUORAX_DATA_PUBLISHER_H_
