#include "ranking/ascii_bulletin.h"

#include <algorithm>
#include <array>

#include "lists/shown_text.h"
#include "platform/cp437.h"
#include "platform/environment.h"
#include "platform/files/file_errors.h"
#include "platform/run_error.h"
#include "platform/terminal/console.h"
#include "ranking/bulletin.h"

namespace quorax {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kUserNameCapacity = 36;
constexpr size_t kRankTextCapacity = 25;

// Widths between the bars: place, name, rank, points. Each text cell starts with a blank, so that
// no bar is ever followed by digits, which Renegade would read as a colour code ("|10"); the
// points are right-aligned for the same reason. 79 columns in all.
constexpr std::array<size_t, 4> kColumnWidths = {5, 37, 26, 6};

// Where the title and the subtitle start, as in the ANSI bulletin (columns 21 and 22).
constexpr size_t kTitleIndent = 20;
constexpr size_t kSubtitleIndent = 21;

// Where the heads start inside their columns, as in the ANSI bulletin.
constexpr size_t kUserHeadIndent = 10;
constexpr size_t kRankHeadIndent = 11;
constexpr size_t kAwardRankHeadIndent = 8;

// The console message, on the row below the ANSI bulletin's.
constexpr int kMessageColumn = 25;
constexpr int kMessageRow = 18;
constexpr int kMessageColor = 12;

// A text of user data in 7 bits, in `capacity` columns: control bytes as '?', code page 437
// characters by their stand-ins (a box piece may so become a '|'), and no Renegade code left in
// it (a blank after the '|', '^' or '%' that would begin one). What follows it is a blank or a bar.
std::string PlainText(const std::string& text, size_t capacity) {
  std::string plain = text.substr(0, capacity);
  for (char& c : plain) {
    const auto byte = static_cast<uint8_t>(c);
    c = IsControlByte(byte) ? '?' : Cp437ToAscii(byte);
  }
  return PlainShownCell(plain, capacity);
}

// `text` left-aligned in `width` columns.
std::string Cell(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string FrameLine() {
  std::string line = "+";
  for (size_t width : kColumnWidths) line += std::string(width, '-') + "+";
  return line;
}

std::string Row(const std::array<std::string, 4>& cells) {
  std::string line = "|";
  for (size_t i = 0; i < cells.size(); ++i) line += Cell(cells[i], kColumnWidths[i]) + "|";
  return line;
}

std::string Heads(bool award_variant) {
  const std::string rank_head = award_variant
                                    ? std::string(kAwardRankHeadIndent, ' ') + "Current Rank"
                                    : std::string(kRankHeadIndent, ' ') + "Rank Name";
  return Row({"Rank ", std::string(kUserHeadIndent, ' ') + "User Name", rank_head, "Points"});
}

std::string EntryLine(const TopEntry& entry, int place) {
  std::string points = std::to_string(entry.points);
  points.insert(0, kColumnWidths[3] - std::min(points.size(), kColumnWidths[3]), ' ');
  return Row({" " + std::to_string(place) + ".",
              " " + PlainText(entry.user_name, kUserNameCapacity),
              " " + PlainText(entry.rank_text, kRankTextCapacity), points});
}

// The bulletin without the date of a plain subtitle: a run whose list is the same as the last
// one's leaves the file as it is, date and all, and the board does not announce it as new.
std::string WithoutDate(std::string_view bytes) {
  std::string text(bytes);
  const std::string lead =
      std::string(kLineEnd) + std::string(kSubtitleIndent, ' ') + std::string(kPlainSubtitleLead);
  const size_t date = text.find(lead);
  if (date == std::string::npos) return text;
  const size_t begin = date + lead.size();
  const size_t end = text.find(kLineEnd, begin);
  if (end != std::string::npos) text.erase(begin, end - begin);
  return text;
}

// True when the file there holds the plain bulletin `bytes`, up to the date.
bool HoldsTheSameList(std::string_view there, std::string_view bytes) {
  return WithoutDate(there) == WithoutDate(bytes);
}

}  // namespace

std::string AsciiBulletinName(std::string_view bulletin_name) {
  // Blanks after the name are no part of it, as the bulletin is found without them: a bulletin
  // "QUORAXS.ASC " is a .ASC file.
  bulletin_name = bulletin_name.substr(0, bulletin_name.find_last_not_of(' ') + 1);
  const size_t folder_end = bulletin_name.find_last_of("\\/:") + 1;  // 0 when there is none
  size_t dot = bulletin_name.find_last_of('.');
  if (dot == std::string_view::npos || dot < folder_end) dot = bulletin_name.size();
  const std::string_view extension = bulletin_name.substr(dot);
  if (SameInCapitals(extension, ".ASC")) return "";
  const bool lower =
      std::any_of(extension.begin(), extension.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  return std::string(bulletin_name.substr(0, dot)) + (lower ? ".asc" : ".ASC");
}

void CheckAsciiBulletinTarget(Context& ctx) {
  const std::string bulletin = ctx.state.config.bulletin_name.str();
  const std::string name = AsciiBulletinName(bulletin);
  if (name.empty()) {
    throw RunError(kErrorAccessDenied,
                   ShownName(bulletin) +
                       ": the bulletin is itself a .ASC file, which --ascii-bulletin would "
                       "overwrite with the plain text; name the bulletin .ANS (setup A, F, C)");
  }
  ctx.files.CheckCanCreate(name);
}

std::string BuildAsciiBulletin(const Context& ctx, const TopList& list, int count,
                               bool contest_restarted, const Date& today) {
  count = std::clamp(count, 0, kTopListSize);
  std::string out;
  auto line = [&out](const std::string& text) {
    out += text;
    out += kLineEnd;
  };
  line("");
  line(std::string(kTitleIndent, ' ') + ctx.edition.BulletinTitle());
  line(std::string(kSubtitleIndent, ' ') + BulletinSubtitle(ctx, contest_restarted, today));
  line("");
  line(FrameLine());
  line(Heads(ctx.state.run_mode == RunMode::kAward));
  line(FrameLine());
  for (int i = 1; i <= count; ++i) line(EntryLine(list[i], i));
  line(FrameLine());
  return out;
}

void WriteAsciiBulletin(Context& ctx, const TopList& list, int count, bool contest_restarted) {
  const std::string name = AsciiBulletinName(ctx.state.config.bulletin_name.str());
  if (name.empty()) CheckAsciiBulletinTarget(ctx);
  const std::string bytes =
      BuildAsciiBulletin(ctx, list, count, contest_restarted, ctx.clock.Today());
  ctx.publisher.WriteFileIfChanged(name, bytes, HoldsTheSameList, [&](bool writes) {
    Screen& screen = ctx.console.screen();
    screen.GotoXY(kMessageColumn, kMessageRow);
    screen.SetColor(kMessageColor);
    screen.WriteLine(writes ? "Creating ASCII Bulletin" : "ASCII Bulletin Unchanged");
  });
}

}  // namespace quorax
