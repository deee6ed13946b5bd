#include "data/renegade_files.h"

#include <string>

#include "data/endian.h"
#include "data/text_field.h"

namespace quorax {

namespace {

// RENEGADE.DAT holds one record; only its leading text, the data folder, is used.
constexpr size_t kGeneralRecordSize = 9471;
constexpr size_t kDataPathCapacity = 35;

constexpr int kBackupColor = 15;
constexpr int kFirstMessageRow = 18;
constexpr int kSecondMessageRow = 19;
constexpr int kLastClearedRow = 21;

}  // namespace

void ReadDataPath(Context& ctx) {
  // The name is the configured folder followed directly by the file name: nothing is inserted.
  std::string name = ctx.state.config.renegade_path.str() + "RENEGADE.DAT";
  std::string record = ctx.files.ReadRecord(name, kGeneralRecordSize, FileSystem::Access::kRead);
  ctx.state.data_path = ReadTextField(ByteData(record), kDataPathCapacity);
}

void BackupUserFile(Context& ctx) {
  Screen& screen = ctx.screen();
  screen.GotoXY(1, kFirstMessageRow);
  screen.SetColor(kBackupColor);
  screen.Write("Performing DOS operation");
  screen.GotoXY(1, kSecondMessageRow);
  screen.Write("Backing up USERS.DAT to USERS.RNK");

  // The ranking pass rebuilds USERS.DAT from this copy, so it must be the same bytes: a missing
  // USERS.DAT or a copy that differs stops the run here, before USERS.DAT is touched.
  const std::string& data_path = ctx.state.data_path;
  ctx.console.Present();  // the copy of a large user file takes a while
  ctx.state.user_file_copy =
      ctx.files.CopyChecked(data_path + "USERS.DAT", data_path + "USERS.RNK");

  for (int row = kFirstMessageRow; row <= kLastClearedRow; ++row) {
    screen.GotoXY(1, row);
    screen.ClearToEndOfLine();
  }
}

}  // namespace quorax
