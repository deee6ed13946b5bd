#include "data/renegade_files.h"

#include <string>

#include "data/board_release.h"
#include "data/endian.h"
#include "data/text_field.h"
#include "platform/files/file_errors.h"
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
  if (const std::optional<Release> forced = ctx.state.options.layout) {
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
  ctx.state.data_path = data_path;
  ctx.state.node_file = NodeFileOf(record, board, data_path);
}

void CheckUserFileSize(Context& ctx) {
  const UserLayout& users = ctx.state.users();
  const std::string name = ctx.state.data_path + "USERS.DAT";
  const int64_t size = ctx.files.FileSize(name);
  const auto record_size = static_cast<int64_t>(users.record_size);
  if (size >= record_size && size % record_size == 0) return;
  Refuse(ctx.files.DisplayName(name) + " is " + Bytes(size) + ", " +
         (size < record_size ? "less than one " : "not a whole number of ") +
         std::to_string(record_size) + "-byte user records (" +
         std::string(ctx.state.board().description) + "); nothing was changed");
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
  reader_->Close();
  reader_.reset();
  ctx_.state.user_file_copy = ctx_.files.CheckCopy(source_, *copy_, backup_name_);
  if (ctx_.state.options.dry_run) return std::move(copy_);
  copy_->Commit(Durability::kDeferred);
  return nullptr;
}

}  // namespace quorax
