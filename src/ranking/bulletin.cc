#include "ranking/bulletin.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "lists/shown_text.h"
#include "platform/cp437.h"
#include "platform/environment.h"
#include "platform/terminal/console.h"
#include "platform/terminal/pc_colors.h"

namespace quorax {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kUserNameCapacity = 36;
constexpr size_t kRankTextCapacity = 25;

// Code page 437 box pieces of the frame.
constexpr char kVertical = static_cast<char>(0xBA);
constexpr char kHorizontal = static_cast<char>(0xCD);
constexpr char kTopLeft = static_cast<char>(0xC9);
constexpr char kTopRight = static_cast<char>(0xBB);
constexpr char kBottomLeft = static_cast<char>(0xC8);
constexpr char kBottomRight = static_cast<char>(0xBC);
constexpr char kTeeDown = static_cast<char>(0xCB);
constexpr char kTeeUp = static_cast<char>(0xCA);
constexpr char kTeeRight = static_cast<char>(0xCC);
constexpr char kTeeLeft = static_cast<char>(0xB9);
constexpr char kCross = static_cast<char>(0xCE);

// Widths of the four columns between the vertical lines: place, name, rank, points.
constexpr std::array<size_t, 4> kColumnWidths = {5, 35, 26, 6};

// The console message while the bulletin is written.
constexpr int kMessageColumn = 25;
constexpr int kMessageRow = 17;
constexpr int kMessageColor = 12;

// A frame line: the left piece, the four columns of double lines parted by `tee`, the right
// piece.
std::string FrameLine(char left, char tee, char right) {
  std::string line(1, left);
  for (size_t i = 0; i < kColumnWidths.size(); ++i) {
    if (i > 0) line += tee;
    line.append(kColumnWidths[i], kHorizontal);
  }
  line += right;
  return line;
}

// A text of user data cut to its capacity and shown as stored in the colour `cell_sgr`: every
// control byte written as '?', so that no caller's terminal receives escape sequences from it,
// and no Renegade code left in it. Bytes from 0x80 up are code page 437 characters and stay.
// What follows it in the file is an escape sequence.
std::string SafeText(const std::string& text, size_t capacity, const std::string& cell_sgr) {
  return AnsiShownText(std::string_view(text).substr(0, capacity), cell_sgr);
}

// The year of the plain subtitle: the year less 1900 up to 1999, as the board's DOS tools wrote
// it, and from 2000 on its last two digits, zero-padded ("00", "26"), never "126".
std::string BulletinYear(int year) {
  if (year < 2000) return std::to_string(year - 1900);
  const int digits = year % 100;
  return std::string(1, static_cast<char>('0' + digits / 10)) +
         static_cast<char>('0' + digits % 10);
}

// The four file lines of entry `i` of the list, drawn on screen row i + 7.
std::string EntryLines(const TopEntry& entry, int i, const BulletinColors& colors) {
  const std::string row = std::to_string(i + 7);
  const std::string border = Sgr(colors.border_sgr);
  std::string out;
  out += kVertical + Sgr(colors.rank_sgr) + std::to_string(i) + ".\x1b[" + row + ";7H" + border +
         kVertical + Sgr(colors.user_sgr) +
         SafeText(entry.user_name, kUserNameCapacity, Sgr(colors.user_sgr)) + "\x1b[s";
  out += kLineEnd;
  out += "\x1b[u\x1b[" + row + ";43H\x1b[s";
  out += kLineEnd;
  out += "\x1b[u" + border + kVertical + Sgr(colors.rank_name_sgr) +
         SafeText(entry.rank_text, kRankTextCapacity, Sgr(colors.rank_name_sgr)) + "\x1b[" + row +
         ";70H" + border + kVertical + "\x1b[s";
  out += kLineEnd;
  out += "\x1b[u" + Sgr(colors.points_sgr) + std::to_string(entry.points) + "\x1b[" + row + ";77H" +
         border + kVertical + " ";
  out += kLineEnd;
  return out;
}

}  // namespace

int ContestDayCount(const AwardRecord& award, bool contest_restarted) {
  const int days = award.contest_days - award.days_left;
  if (days >= 0) return days;
  return contest_restarted ? award.contest_days + 1 : 0;
}

std::string Sgr(const std::string& params) { return "\x1b[" + params + "m"; }

std::string ColorToSgr(uint8_t color) {
  const int pc_color = color & 0x0F;
  const std::string prefix = pc_color >= 8 ? "1;" : "0;";
  return prefix + std::to_string(30 + AnsiColorOf(pc_color));
}

BulletinColors BuildBulletinColors(const ConfigRecord& config) {
  BulletinColors colors;
  colors.points_sgr = ColorToSgr(config.points_color);
  colors.border_sgr = ColorToSgr(config.border_color);
  colors.user_sgr = ColorToSgr(config.user_color);
  colors.rank_name_sgr = ColorToSgr(config.rank_name_color);
  colors.rank_sgr = ColorToSgr(config.rank_color);
  return colors;
}

std::string BulletinSubtitle(const Context& ctx, bool contest_restarted, const Date& today) {
  if (ctx.state.run_mode == RunMode::kAward) {
    return "Userbase Rankings for the past " +
           std::to_string(ContestDayCount(ctx.state.award, contest_restarted)) + " days";
  }
  return std::string(kPlainSubtitleLead) + BulletinDate(today);
}

std::string BulletinDate(const Date& today) {
  return std::to_string(today.month) + "/" + std::to_string(today.day) + "/" +
         BulletinYear(today.year);
}

std::string BuildAnsiBulletin(const Context& ctx, const TopList& list, int count,
                              bool contest_restarted, const Date& today) {
  const bool award_variant = ctx.state.run_mode == RunMode::kAward;
  const BulletinColors colors = BuildBulletinColors(ctx.state.config);
  const std::string border = Sgr(colors.border_sgr);
  count = std::clamp(count, 0, kTopListSize);

  std::string out;
  out += "\x1b[40m\x1b[2J\x1b[0;1;31m\x1b[2;1H\x1b[20C" + ctx.edition.BulletinTitle();
  out += kLineEnd;

  out +=
      "\x1b[3;1H\x1b[21C\x1b[34m" + BulletinSubtitle(ctx, contest_restarted, today) + "\x1b[4;1H";
  out += kLineEnd;

  out += border + FrameLine(kTopLeft, kTeeDown, kTopRight);
  out += kLineEnd;

  out += kVertical + Sgr(colors.rank_sgr) + "Rank " + border + kVertical + "\x1b[10C" +
         Sgr(colors.user_sgr) + "User Name\x1b[16C" + border + kVertical + "\x1b[s";
  out += kLineEnd;

  out += award_variant ? "\x1b[u\x1b[8C" + Sgr(colors.rank_name_sgr) + "Current Rank"
                       : "\x1b[u\x1b[11C" + Sgr(colors.rank_name_sgr) + "Rank Name";
  out += "\x1b[6C" + border + kVertical + Sgr(colors.points_sgr) + "Points" + border + kVertical;
  out += kLineEnd;

  out += FrameLine(kTeeRight, kCross, kTeeLeft);
  out += kLineEnd;

  for (int i = 1; i <= count; ++i) out += EntryLines(list[i], i, colors);

  out += FrameLine(kBottomLeft, kTeeUp, kBottomRight);
  out += kLineEnd;
  return out;
}

std::string WriteAnsiBulletin(Context& ctx, const TopList& list, int count, bool contest_restarted,
                              const Date& today) {
  Screen& screen = ctx.console.screen();
  screen.GotoXY(kMessageColumn, kMessageRow);
  screen.SetColor(kMessageColor);
  screen.WriteLine("Creating ANSI Bulletin");
  std::string bytes = BuildAnsiBulletin(ctx, list, count, contest_restarted, today);
  ctx.publisher.WriteFile(ctx.state.config.bulletin_name.str(), bytes);
  return bytes;
}

}  // namespace quorax
