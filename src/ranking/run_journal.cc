#include "ranking/run_journal.h"

#include <charconv>

namespace quorax {
namespace {

// The file is text that a sysop can read: a title line, the count, then per entry the two paths
// (length-prefixed, since a path may hold any byte), the new file's size and checksum and, for the
// user file, the identity of the file the run started from ("start") and of the new one ("new").
// The title's number tells the checksums: 2 for the word sums, 1 (earlier releases) for the
// chained ones.
constexpr std::string_view kTitle = "QUORAX commit journal 2\n";
constexpr std::string_view kFirstTitle = "QUORAX commit journal 1\n";
constexpr std::string_view kEnd = "end\n";
// A commit puts at most a few files in place; more means the file is not ours.
constexpr uint64_t kMaxEntries = 16;

void AppendText(std::string& out, std::string_view key, std::string_view text) {
  out += key;
  out += ' ';
  out += std::to_string(text.size());
  out += ':';
  out += text;
  out += '\n';
}

// Reads the file front to back; every Take... fails once anything does not fit.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}

  bool Take(std::string_view literal) {
    if (rest_.substr(0, literal.size()) != literal) return false;
    rest_.remove_prefix(literal.size());
    return true;
  }
  // A decimal number followed by `end`.
  template <typename Number>
  bool TakeNumber(Number* value, char end) {
    const char* begin = rest_.data();
    auto [stop, error] = std::from_chars(begin, begin + rest_.size(), *value);
    if (error != std::errc() || stop == begin) return false;
    rest_.remove_prefix(static_cast<size_t>(stop - begin));
    return Take(std::string_view(&end, 1));
  }
  // "key LENGTH:TEXT\n"
  bool TakeText(std::string_view key, std::string* text) {
    uint64_t length = 0;
    if (!Take(key) || !Take(" ") || !TakeNumber(&length, ':') || length > rest_.size()) {
      return false;
    }
    *text = std::string(rest_.substr(0, length));
    rest_.remove_prefix(length);
    return Take("\n");
  }
  bool AtEnd() const { return rest_.empty(); }
  bool Sees(std::string_view literal) const { return rest_.starts_with(literal); }

 private:
  std::string_view rest_;
};

// "start DEVICE INODE SIZE MODIFIED CHANGED BY_CONTENT CHECKSUM\nnew DEVICE INODE\n"
bool TakeStartedFrom(Reader& in, JournalEntry* entry) {
  FileIdentity from;
  int by_content = 0;
  if (!in.Take("start ") || !in.TakeNumber(&from.device, ' ') || !in.TakeNumber(&from.inode, ' ') ||
      !in.TakeNumber(&from.size, ' ') || !in.TakeNumber(&from.modified_ns, ' ') ||
      !in.TakeNumber(&from.changed_ns, ' ') || !in.TakeNumber(&by_content, ' ') ||
      !in.TakeNumber(&from.checksum, '\n') || !in.Take("new ") ||
      !in.TakeNumber(&entry->new_device, ' ') || !in.TakeNumber(&entry->new_inode, '\n')) {
    return false;
  }
  if (by_content != 0 && by_content != 1) return false;
  from.by_content = by_content == 1;
  entry->started_from = from;
  return true;
}

}  // namespace

std::string EncodeJournal(const std::vector<JournalEntry>& entries) {
  std::string out(kTitle);
  out += "entries " + std::to_string(entries.size()) + "\n";
  for (const JournalEntry& entry : entries) {
    AppendText(out, "temp", entry.temp_path);
    AppendText(out, "target", entry.target_path);
    out += "file " + std::to_string(entry.size) + " " + std::to_string(entry.checksum) + "\n";
    if (const std::optional<FileIdentity>& from = entry.started_from) {
      out += "start " + std::to_string(from->device) + " " + std::to_string(from->inode) + " " +
             std::to_string(from->size) + " " + std::to_string(from->modified_ns) + " " +
             std::to_string(from->changed_ns) + " " + (from->by_content ? "1" : "0") + " " +
             std::to_string(from->checksum) + "\n";
      out +=
          "new " + std::to_string(entry.new_device) + " " + std::to_string(entry.new_inode) + "\n";
    }
  }
  out += kEnd;
  return out;
}

std::optional<std::vector<JournalEntry>> DecodeJournal(std::string_view bytes) {
  Reader in(bytes);
  uint64_t count = 0;
  ChecksumForm form = ChecksumForm::kWordSum;
  if (in.Take(kFirstTitle)) {
    form = ChecksumForm::kChained;
  } else if (!in.Take(kTitle)) {
    return std::nullopt;
  }
  if (!in.Take("entries ") || !in.TakeNumber(&count, '\n') || count > kMaxEntries) {
    return std::nullopt;
  }
  std::vector<JournalEntry> entries(count);
  for (JournalEntry& entry : entries) {
    if (!in.TakeText("temp", &entry.temp_path) || !in.TakeText("target", &entry.target_path) ||
        !in.Take("file ") || !in.TakeNumber(&entry.size, ' ') ||
        !in.TakeNumber(&entry.checksum, '\n')) {
      return std::nullopt;
    }
    if (entry.temp_path.empty() || entry.target_path.empty() || entry.size < 0) {
      return std::nullopt;
    }
    if (in.Sees("start ") && !TakeStartedFrom(in, &entry)) return std::nullopt;
    entry.checksum_form = form;
    if (entry.started_from) entry.started_from->checksum_form = form;
  }
  if (!in.Take(kEnd) || !in.AtEnd()) return std::nullopt;
  return entries;
}

}  // namespace quorax
