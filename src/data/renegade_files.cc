#include "data/renegade_files.h"

#include <cctype>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "data/board_release.h"
#include "data/endian.h"
#include "data/text_field.h"
#include "platform/files/dos_names.h"
#include "platform/files/file_errors.h"
#include "platform/files/host_paths.h"
#include "platform/run_error.h"

namespace quorax {

namespace {

// The data path of Y2K and later boards holds up to 40 characters, and so does MultPath.
constexpr size_t kPathCapacity = 40;

constexpr char kLayoutAdvice[] =
    "; if the board runs another release, name it with --layout=r1567, --layout=y2k or "
    "--layout=r562";

// A board whose files QUORAX does not understand stops as a record that cannot be read, before
// any file is touched.
[[noreturn]] void Refuse(const std::string& detail) { throw RunError(kErrorDiskRead, detail); }

std::string Bytes(int64_t size) { return std::to_string(size) + " bytes"; }

// The release of the board: the one --layout names, or the one the size of RENEGADE.DAT tells.
Release ReleaseOfBoard(Context& ctx, const std::string& name, int64_t size) {
  const std::string who = ctx.files.DisplayName(name);
  if (const std::optional<Release> forced = ctx.state.named_release) {
    const BoardLayout& board = BoardLayoutOf(*forced);
    if (size < static_cast<int64_t>(board.general_size)) {
      Refuse(who + " is " + Bytes(size) + ", shorter than the " +
             std::to_string(board.general_size) + "-byte record of " +
             std::string(board.description) + " that --layout=" + std::string(board.option) +
             " names");
    }
    return *forced;
  }
  if (size < kEarlyGeneralSize) FailShortRead(who);
  std::optional<Release> release = ReleaseOfGeneralSize(size);
  if (!release) {
    Refuse(who + " is " + Bytes(size) +
           ": not a Renegade release QUORAX can read; it reads boards of " +
           std::string(SupportedReleases()) +
           ". If a newer release padded the file, name the board's release with --layout=r1567, "
           "--layout=y2k or --layout=r562");
  }
  return *release;
}

// The data folder as the release keeps it. Releases before 1996 read the leading text as it is,
// an empty one included; later ones must hold a folder name where they keep it.
std::string DataPathOf(Context& ctx, const std::string& name, const std::string& record,
                       const BoardLayout& board) {
  const uint8_t* field = ByteData(record) + board.data_path_offset;
  if (board.release != Release::kR1567 && !IsPlausiblePath(field, kPathCapacity)) {
    Refuse(ctx.files.DisplayName(name) + ", a RENEGADE.DAT of " + std::string(board.description) +
           ", holds no folder name where that release keeps the data folder (offset " +
           std::to_string(board.data_path_offset) + ", length byte " + std::to_string(field[0]) +
           ")" + kLayoutAdvice);
  }
  return ReadTextField(field, board.data_path_capacity);
}

// MULTNODE.DAT of the board, or "" for a release that keeps none, or an empty or unreadable
// MultPath.
std::string NodeFileOf(const std::string& record, const BoardLayout& board,
                       const std::string& data_path) {
  constexpr char kNodeFile[] = "MULTNODE.DAT";
  switch (board.node_folder) {
    case NodeFileFolder::kNone:
      return "";
    case NodeFileFolder::kDataFolder:
      return data_path + kNodeFile;
    case NodeFileFolder::kMultPath: {
      const uint8_t* field = ByteData(record) + board.mult_path_offset;
      if (!IsPlausiblePath(field, kPathCapacity)) return "";
      return ReadTextField(field, kPathCapacity) + kNodeFile;
    }
  }
  return "";
}

// The file-points edition pays into FilePoints, which the Y2K alphas' user records do not have.
void CheckCurrencyField(Context& ctx, const BoardLayout& board) {
  if (ctx.edition.currency != Currency::kFilePoints || board.users.file_points_width != 0) return;
  Refuse("the user records of " + std::string(board.description) +
         " boards have no file points, which the file-points edition (quorax-fp) pays the "
         "contest in; rank this board with quorax, which pays Renegade credits");
}

// Where USERS.DAT's size leaves the layouts open, and on every board of a later release, record
// 1 must read as a user of the layout: a user file of another release is never rewritten.
void CheckFirstUser(Context& ctx, const BoardLayout& board, const std::string& data_path) {
  const std::string name = data_path + "USERS.DAT";
  FileInfo info;
  // A user file that is not there, or no file, is the size check's to report.
  if (ctx.files.StatName(name, &info) != 0 || info.is_directory) return;
  const auto record_size = static_cast<int64_t>(board.users.record_size);
  if (info.size < 2 * record_size) return;  // no record 1
  const bool open = info.size % record_size == 0 && FitsAnotherLayout(info.size, board.release);
  if (board.release == Release::kR1567 && !open) return;
  const std::string head =
      ctx.files.ReadRecord(name, board.users.record_size * 2, FileSystem::Access::kRead);
  const std::string problem = FirstUserProblem(ByteData(head) + record_size, board.users);
  if (problem.empty()) return;
  Refuse(ctx.files.DisplayName(name) + ": record 1 is no user of " +
         std::string(board.description) + " (" + std::to_string(record_size) +
         "-byte records): its " + problem + ". QUORAX changes no user file that it cannot read" +
         kLayoutAdvice);
}

// What to add to a failure of the user file when --layout names another release than the size of
// RENEGADE.DAT does: the data path and the record size were taken from the release named. "" when
// --layout was not given or agrees.
std::string ForcedLayoutNote(const Context& ctx) {
  if (!ctx.state.named_release) return "";
  const BoardLayout& named = BoardLayoutOf(*ctx.state.named_release);
  const int64_t size = ctx.state.general_size;
  const BoardLayout* found = nullptr;
  if (size >= kEarlyGeneralSize) {
    if (std::optional<Release> sized = ReleaseOfGeneralSize(size)) found = &BoardLayoutOf(*sized);
  }
  if (found == &named) return "";
  std::string note = "; the data folder \"" + ctx.state.data_path + "\" was read from offset " +
                     std::to_string(named.data_path_offset) +
                     " of RENEGADE.DAT, as --layout=" + std::string(named.option) + " (" +
                     std::string(named.description) + ") asks, but the size of RENEGADE.DAT (" +
                     Bytes(size) + ") ";
  if (!found) return note + "is that of no release QUORAX reads";
  return note + "points to " + std::string(found->description) +
         " (--layout=" + std::string(found->option) + ", or no --layout)";
}

// What to add to a failure of the user file when RENEGADE.DAT names its folder relatively: it is
// taken relative to the working folder, which on DOS was Renegade's own. "" for a full path.
std::string RelativeDataPathNote(const Context& ctx) {
  const std::string& data_path = ctx.state.data_path;
  if (!IsRelativeDosName(data_path)) return "";
  std::string general_folder;
  try {
    general_folder = AbsoluteHostPath(
        FolderOf(ctx.files.HostPath(ctx.state.config.renegade_path.str() + "RENEGADE.DAT")));
  } catch (const RunError&) {
    return "";  // read a moment ago, so its name maps
  }
  // Started in the folder of RENEGADE.DAT, QUORAX finds what Renegade finds.
  const std::string working = WorkingFolder();
  if (general_folder == working) return "";
  const std::string from =
      data_path.empty() ? "; RENEGADE.DAT names no data folder, so USERS.DAT is looked for in"
                        : "; the data folder \"" + data_path +
                              "\" comes from RENEGADE.DAT and, given relatively, is taken "
                              "relative to";
  return from + " the working folder " + ShownHostName(working) +
         ", not the folder of RENEGADE.DAT (" + ShownHostName(general_folder) +
         "): start QUORAX in the folder the data folder belongs to, or name it in full in "
         "Renegade's setup";
}

}  // namespace

void ReadDataPath(Context& ctx) {
  // The name is the configured folder followed directly by the file name: nothing is inserted.
  const std::string name = ctx.state.config.renegade_path.str() + "RENEGADE.DAT";
  // Enough of the file to tell every known size from the next larger one.
  const std::string record = ctx.files.ReadPrefix(
      name, static_cast<size_t>(kLargestKnownGeneralSize) + 1, FileSystem::Access::kRead);
  int64_t size = static_cast<int64_t>(record.size());
  if (size > kLargestKnownGeneralSize) size = ctx.files.FileSize(name);

  const BoardLayout& board = BoardLayoutOf(ReleaseOfBoard(ctx, name, size));
  CheckCurrencyField(ctx, board);
  const std::string data_path = DataPathOf(ctx, name, record, board);
  CheckFirstUser(ctx, board, data_path);

  ctx.state.release = board.release;
  ctx.state.general_size = size;
  ctx.state.data_path = data_path;
  ctx.state.node_file = NodeFileOf(record, board, data_path);
}

void CheckUserFileSize(Context& ctx) {
  const UserLayout& users = ctx.state.users();
  const std::string name = ctx.state.data_path + "USERS.DAT";
  int64_t size = 0;
  try {
    size = ctx.files.FileSize(name);
  } catch (const RunError& error) {
    // A user file that is not there: where the data path came from tells what to do.
    if (error.code() != kErrorFileNotFound && error.code() != kErrorPathNotFound) throw;
    std::string why = ForcedLayoutNote(ctx);
    if (why.empty()) why = RelativeDataPathNote(ctx);
    if (why.empty()) throw;
    throw RunError(error.code(), error.detail() + why);
  }
  const auto record_size = static_cast<int64_t>(users.record_size);
  if (size >= record_size && size % record_size == 0) return;
  const std::string records = std::to_string(record_size) + "-byte user record";
  Refuse(
      ctx.files.DisplayName(name) + " is " + Bytes(size) + ", " +
      (size < record_size ? "less than one " + records : "not a whole number of " + records + "s") +
      " (" + std::string(ctx.state.board().description) + ")" + ForcedLayoutNote(ctx) +
      "; nothing was changed");
}

UserFileBackup::UserFileBackup(Context& ctx)
    : ctx_(ctx), backup_name_(ctx.state.data_path + "USERS.RNK") {
  // The pass rebuilds USERS.DAT from the bytes it reads here, and USERS.RNK gets the same bytes:
  // a missing USERS.DAT, or a USERS.DAT written while it is read, stops before USERS.DAT is
  // touched. The copy is synced by the commit, before USERS.DAT is replaced.
  const std::string name = ctx.state.data_path + "USERS.DAT";
  source_ = ctx.files.WatchCopySource(name);
  reader_ = ctx.files.OpenRecords(name, ctx.state.users().record_size, FileSystem::Access::kRead);
  copy_ = ctx.files.CreatePending(backup_name_, name);
  // The copy's checksum tells only where the times cannot.
  if (!source_.identity.by_content) copy_->ForgoChecksum();
  reader_->CopyTo(copy_.get());
}

bool UserFileBackup::Next(uint8_t* record) {
  try {
    return reader_->Next(record);
  } catch (const RunError&) {
    read_failed_ = true;
    // A record cut short by a write of the board, or a file put in USERS.DAT's place, is no fault
    // of the disk: the run starts over.
    if (SourceChanged()) {
      throw FileChanged(kErrorDiskWrite, ctx_.files.DisplayName(source_.name) +
                                             " changed while it was read; " + backup_name_ +
                                             " was left as it was");
    }
    throw;
  }
}

bool UserFileBackup::SourceChanged() {
  // By its times alone: the checksum of what was read is not complete yet.
  FileIdentity by_times = source_.identity;
  by_times.by_content = false;
  return !ctx_.files.IsUnchanged(source_.host, by_times);
}

std::unique_ptr<PendingFile> UserFileBackup::Finish() {
  finished_ = true;
  reader_->Close();
  reader_.reset();
  ctx_.state.user_file_copy = ctx_.files.CheckCopy(source_, *copy_, backup_name_);
  return ctx_.publisher.PlaceBackup(std::move(copy_), BackupUse::kKept);
}

void UserFileBackup::SaveAfterStop() noexcept {
  if (finished_ || read_failed_ || !reader_ || !copy_) return;
  finished_ = true;
  try {
    ctx_.publisher.PlaceBackupAfterStop([&] {
      // Every record read from here on goes to the copy, as the pass's records did.
      std::vector<uint8_t> record(ctx_.state.users().record_size);
      while (reader_->Next(record.data())) {
      }
      reader_->Close();
      reader_.reset();
      ctx_.files.CheckCopy(source_, *copy_, backup_name_);
      return std::move(copy_);
    });
  } catch (const std::exception&) {
    // The unfinished copy goes with this object; USERS.RNK stays as it was.
  }
}

}  // namespace quorax
