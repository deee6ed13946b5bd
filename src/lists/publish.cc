#include "lists/publish.h"

#include "platform/run_error.h"
#include "platform/terminal/console.h"

namespace quorax {

namespace {

// Below the messages of the bulletin (rows 17 and 18): the file of the moment, then the counts.
constexpr int kMessageColumn = 25;
constexpr int kFileRow = 19;
constexpr int kCountsRow = 20;
constexpr int kMessageColor = 12;
constexpr size_t kScreenWidth = 80;

void ShowLine(Screen& screen, int row, const std::string& text) {
  screen.GotoXY(kMessageColumn, row);
  screen.SetColor(kMessageColor);
  const size_t room = kScreenWidth - kMessageColumn;
  screen.Write(text.size() <= room ? text : "..." + text.substr(text.size() - (room - 3)));
  screen.ClearToEndOfLine();
}

// The content of the file there, or nullopt when there is none or it cannot be read: it is then
// written anew, and a write that cannot be made stops the run with its error.
std::optional<std::string> ContentThere(Files& files, const std::string& name) {
  FileInfo info;
  if (files.StatName(name, &info) != 0) return std::nullopt;
  try {
    return files.ReadAll(name, FileSystem::Access::kRead);
  } catch (const RunError&) {
    return std::nullopt;
  }
}

}  // namespace

bool HoldsTheSameContent(const std::string& old, const Publication& file) {
  if (file.holds_same) return file.holds_same(old);
  if (old.size() != file.bytes.size()) return false;
  size_t from = 0;
  for (const auto& [offset, length] : file.date_spans) {
    if (old.compare(from, offset - from, file.bytes, from, offset - from) != 0) return false;
    from = offset + length;
  }
  return old.compare(from, std::string::npos, file.bytes, from, std::string::npos) == 0;
}

Published PublishFile(Context& ctx, const Publication& file) {
  if (ctx.state.dry_run) return Published::kNotWritten;
  const std::optional<std::string> old = ContentThere(ctx.files, file.name);
  if (old && HoldsTheSameContent(*old, file)) {
    ShowLine(ctx.console.screen(), kFileRow, file.name + " Unchanged");
    return Published::kUnchanged;
  }
  ShowLine(ctx.console.screen(), kFileRow, "Creating " + file.name);
  ctx.files.WriteNew(file.name, file.bytes);
  return Published::kCreated;
}

void ShowPublishedCounts(Context& ctx, int created, int unchanged) {
  ShowLine(ctx.console.screen(), kCountsRow,
           "Top lists: " + std::to_string(created) + " created, " + std::to_string(unchanged) +
               " unchanged");
}

}  // namespace quorax
