// Renegade's RENEGADE.DAT (for the release of the board and its data folder), the size check of
// USERS.DAT and its backup.
#ifndef QUORAX_DATA_RENEGADE_FILES_H_
#define QUORAX_DATA_RENEGADE_FILES_H_

#include <cstdint>
#include <memory>
#include <string>

#include "data/state.h"
#include "platform/files/files.h"

namespace quorax {

// Reads RENEGADE.DAT from the configured Renegade folder and finds out which release's files the
// board holds (its size, or --layout; a data path where that release keeps it; a first user of
// that release where USERS.DAT's size leaves it open), then sets the release, the data path and
// the node file. A board QUORAX cannot read stops with runtime error 100 before anything is
// touched.
void ReadDataPath(Context& ctx);
// Stops with runtime error 100 when the data folder's USERS.DAT is not a whole number of the
// release's user records, at least one, before anything is touched.
void CheckUserFileSize(Context& ctx);
// The data folder's USERS.DAT, read once by the ranking pass record by record and copied to
// USERS.RNK on the way: every block read goes to the new USERS.RNK before the pass takes its
// records. Created before the pass reads anything, it takes the identity of USERS.DAT, opens it
// and starts USERS.RNK: a USERS.DAT that is missing or a USERS.RNK that may not be written stops
// here, with nothing written. A pass that stops before Finish has SaveAfterStop complete the copy.
class UserFileBackup {
 public:
  explicit UserFileBackup(Context& ctx);
  UserFileBackup(const UserFileBackup&) = delete;
  UserFileBackup& operator=(const UserFileBackup&) = delete;

  // Reads the next user record into `record`; false after the last. When a read fails or the
  // file ends inside a record because the board wrote USERS.DAT meanwhile, FileChanged.
  bool Next(uint8_t* record);
  // After the last record: checks that the copy is whole, all of USERS.DAT read and USERS.DAT
  // still the file it was before the first read (FileChanged otherwise, USERS.RNK left as it
  // was), keeps that identity in the state for the commit, and puts USERS.RNK in place unsynced:
  // the run's commit syncs it (HostFiles::SyncDeferredFiles) before USERS.DAT is replaced. A dry
  // run leaves USERS.RNK as it is and hands its copy back, a temporary file, to be removed with
  // the run's others (a real run returns nullptr).
  std::unique_ptr<PendingFile> Finish();
  // For a pass that stopped before Finish on a failure that was not USERS.DAT's own (a points
  // overflow, a damaged tracking file, a failed write of the new files): reads the rest of
  // USERS.DAT into the copy and puts USERS.RNK in place, synced, so that it is a whole copy of
  // the USERS.DAT this run read, as a run that ends leaves it; USERS.DAT itself is only read.
  // Nothing is done in a dry run, after a failed read of USERS.DAT or once Finish was called. A
  // failure of its own (USERS.DAT written meanwhile, a full disk) leaves USERS.RNK as it was:
  // the stop that came first is the one to report.
  void SaveAfterStop() noexcept;

 private:
  // Whether USERS.DAT is no longer the file it was before the first read.
  bool SourceChanged();

  Context& ctx_;
  std::string backup_name_;
  Files::CopySource source_;
  std::unique_ptr<RecordReader> reader_;
  std::unique_ptr<PendingFile> copy_;
  bool read_failed_ = false;
  bool finished_ = false;
};

}  // namespace quorax

#endif  // QUORAX_DATA_RENEGADE_FILES_H_
