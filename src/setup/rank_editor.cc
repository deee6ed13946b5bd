/*
 * Runs the setup screens that list, edit, add and dump ranks, all working on the table in
 * ctx.state.rank_table, whose slots count from 1. RankLevelsMenu loops over the choices; ListRanks
 * and AddRank hand a slot number to EditRank, which changes that slot in place, and sort the table
 * afterwards, so a rank's number can change. SaveRanks writes the result once, when the menu is
 * left, whereas the text dump shows the table as it stands in memory.
 */
#include "setup/rank_editor.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "data/flag_sets.h"
#include "data/settings_files.h"
#include "platform/terminal/entry.h"
#include "setup/field_entries.h"
#include "setup/flag_screen.h"

namespace quorax {

namespace {

constexpr std::string_view kRankListFile = "RANKLIST.TXT";
constexpr int kRanksPerPage = 10;
constexpr size_t kRankNumberLength = 255;
// The list prints names from column 13, so 36 characters end at column 48 and stay clear of the
// points at column 50.
constexpr size_t kRankNameLength = 36;
// The typed-letters dialogue of the edit screen asks and reports on the same row.
constexpr int kFlagDialogueRow = 14;

// The menu's choice key and where the notice of a refused addition goes.
constexpr int kMenuChoiceColumn = 38;
// The menu's prompt sits on this row: its 13 characters from column 25 end just before the key's
// column 38.
constexpr int kMenuChoiceRow = 9;
constexpr int kNoticeColumn = 25;
constexpr int kNoticeRow = 11;
constexpr int kNoticeColor = 14;

// The number of ranks in use; the table never reaches beyond its last slot, whatever a damaged
// configuration says.
int RankCount(const State& state) { return std::min<int>(state.config.rank_count, kMaxRanks); }

void DrawRankLevelsMenu(Screen& screen) {
  screen.ClearWindow();
  screen.SetColor(12);
  WriteLineAt(screen, 5, 2, "A. List/Edit/Delete Current Ranks");
  WriteLineAt(screen, 5, 4, "B. Add a Rank");
  WriteLineAt(screen, 5, 6, "C. Dump Ranks to a Text File (RANKLIST.TXT)");
  screen.SetColor(10);
  WriteLineAt(screen, 25, 8, "Hit X to Exit");
  screen.SetColor(11);
  WriteLineAt(screen, 25, 9, "Your Choice: ");
}

// Writes QUORAX.CFG, then the rank file with ranks 1 to RankCount in table order.
void SaveRanks(Context& ctx) {
  // The rank count and the rank file's name belong to the configuration record, the ranks to a
  // file of their own, so both are written.
  SaveConfigFile(ctx.files, ctx.state.config);
  SaveRankFile(ctx.files, ctx.state.config.rank_file_name.str(), ctx.state.rank_table,
               RankCount(ctx.state));
}

void DrawRankList(Context& ctx, int offset) {
  Screen& screen = ctx.console.screen();
  screen.ClearWindow();
  screen.SetColor(14);
  screen.GotoXY(1, 1);
  screen.Write("Number:     Rank Name:                          Points For Rank:");
  // `offset` is the number of ranks before the page: 10 shows ranks 11 to 20 on rows 3 to 12, and
  // a short last page ends at RankCount.
  for (int k = 1; k <= kRanksPerPage && offset + k <= RankCount(ctx.state); ++k) {
    const RankRecord& rank = ctx.state.rank_table[offset + k];
    screen.GotoXY(1, k + 2);
    screen.Write(std::to_string(offset + k));
    screen.GotoXY(13, k + 2);
    screen.Write(rank.name.str());
    screen.GotoXY(50, k + 2);
    screen.Write(std::to_string(rank.points_needed));
  }
  WriteLineAt(screen, 16, 13, "Hit C to Continue Through Ranks or X to Exit back");
  screen.SetColor(10);
  WriteLineAt(screen, 20, 14, "What Rank Number Do You Want to Edit ?");
}

// A plain comparison also suits bytes above 127, which std::isdigit may not be given as negative
// char values.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the rank list's entry at its spot until the line starts with a digit, C or X.
std::string ReadRankListChoice(Console& console) {
  for (;;) {
    console.screen().GotoXY(60, 14);
    std::string line = ReadText(console, kRankNumberLength);
    // An empty line is asked again, so callers may read line[0] of the result. Only the first
    // character is judged here; ListRanks checks the rest of a number.
    if (line.empty()) continue;
    char first = line[0];
    if (IsDigit(first) || first == 'C' || first == 'c' || first == 'X' || first == 'x') {
      return line;
    }
  }
}

// EditRank reads new values exactly where these lines show the old ones: "D. Name of Rank: " is 17
// characters from column 5, so the name starts at column 22. Change a label and its input position
// together.
void DrawEditRank(Screen& screen, const RankRecord& rank) {
  screen.ClearWindow();
  screen.SetColor(10);
  WriteLineAt(screen, 5, 2, "A. Users with this rank have SL: " + std::to_string(rank.sl));
  WriteLineAt(screen, 33, 3, "DSL: " + std::to_string(rank.dsl));
  WriteLineAt(screen, 5, 5, "B. Provide users with flags: ");
  ShowAccessFlags(screen, rank.access_flags);
  screen.SetColor(10);
  WriteLineAt(screen, 5, 6, "C. Provide users with status flags: ");
  ShowStatusFlags(screen, rank.status_flags);
  screen.SetColor(10);
  WriteLineAt(screen, 5, 8, "D. Name of Rank: " + rank.name.str());
  WriteLineAt(screen, 5, 10, "E. Points Needed for Rank: " + std::to_string(rank.points_needed));
  screen.SetColor(10);
  WriteLineAt(screen, 25, 12, "Hit X to Exit");
  screen.SetColor(13);
  WriteLineAt(screen, 25, 13, "Your Choice: ");
}

// The five lines of one rank in RANKLIST.TXT.
std::string RankListEntry(const RankRecord& rank) {
  constexpr std::string_view kLineEnd = "\r\n";
  std::string text;
  text += "Rank Name: " + rank.name.str() +
          "    Points Required: " + std::to_string(rank.points_needed);
  text += kLineEnd;
  text += "     SL/DSL: " + std::to_string(rank.sl) + "/" + std::to_string(rank.dsl);
  text += kLineEnd;
  text += "Access Flags:  " + AccessLetters(rank.access_flags);
  text += kLineEnd;
  text += "Status Flags:  " + StatusLetters(rank.status_flags);
  text += kLineEnd;
  // A line holding a single blank parts this rank from the next.
  text += " ";
  text += kLineEnd;
  return text;
}

}  // namespace

void RankLevelsMenu(Context& ctx) {
  Screen& screen = ctx.console.screen();
  bool table_was_full = false;
  for (;;) {
    DrawRankLevelsMenu(screen);
    // The notice has to wait for the redraw, which clears the window; drawn right after AddRank it
    // would vanish at once. It stays for one round of the menu.
    if (table_was_full) {
      screen.SetColor(kNoticeColor);
      WriteLineAt(screen, kNoticeColumn, kNoticeRow, "The rank table is full (100 ranks).");
    }
    table_was_full = false;
    char choice = ReadChoiceKey(ctx.console, kMenuChoiceColumn, kMenuChoiceRow, "ABCX");
    if (choice == 'X') break;
    if (choice == 'A') ListRanks(ctx);
    if (choice == 'B') table_was_full = !AddRank(ctx);
    if (choice == 'C') DumpRankList(ctx);
  }
  screen.SetColor(15);
  WriteLineAt(screen, 25, 16, "Saving Configuration Changes");
  SaveRanks(ctx);
}

void ListRanks(Context& ctx) {
  int offset = 0;
  for (;;) {
    // Wraps to the first page after the last: with 25 ranks the offsets run 0, 10, 20, and 30
    // becomes 0.
    if (offset > RankCount(ctx.state)) offset = 0;
    DrawRankList(ctx, offset);
    std::string line = ReadRankListChoice(ctx.console);
    char first = line[0];
    bool done = first == 'X' || first == 'x';
    if (first == 'C' || first == 'c') {
      offset += kRanksPerPage;
    } else if (IsDigit(first)) {
      // The whole line is the number; anything else on it makes it no number at all.
      int32_t number = ParseInteger(line).value_or(0);
      // The range is checked before the number is narrowed to uint8_t, where 257 would turn into
      // 1. Text that is no number counts as 0, fails here and just redraws the list.
      if (number >= 1 && number <= RankCount(ctx.state)) {
        EditRank(ctx, static_cast<uint8_t>(number));
      }
    }
    // Sorting comes before the exit test, so leaving with X also leaves a sorted table, and the
    // next page already shows the new numbering.
    SortRanks(ctx.state.rank_table, ctx.state.config.rank_count);
    if (done) return;
  }
}

void EditRank(Context& ctx, uint8_t index) {
  // The upper bound is the table's size, not RankCount, because AddRank opens the slot just past
  // the ranks in use.
  if (index < 1 || index > kMaxRanks) return;
  Screen& screen = ctx.console.screen();
  // A reference into the table: each entry takes effect at once, and X leaves the screen without
  // undoing anything.
  RankRecord& rank = ctx.state.rank_table[index];
  for (;;) {
    DrawEditRank(screen, rank);
    char choice = ReadChoiceKey(ctx.console, 38, 13, "ABCDEX");
    screen.SetColor(13);
    switch (choice) {
      case 'A':
        rank.sl = ReadIntegerFieldAt<uint8_t>(ctx.console, 38, 2);
        rank.dsl = ReadIntegerFieldAt<uint8_t>(ctx.console, 38, 3);
        break;
      case 'B':
        ToggleAccessFlags(rank.access_flags,
                          ReadFlagText(ctx.console, kFlagDialogueRow, kFlagDialogueRow));
        break;
      case 'C':
        ToggleStatusFlags(rank.status_flags,
                          ReadFlagText(ctx.console, kFlagDialogueRow, kFlagDialogueRow));
        break;
      case 'D':
        screen.GotoXY(22, 8);
        rank.name.Set(ReadText(ctx.console, kRankNameLength));
        break;
      case 'E':
        rank.points_needed = ReadIntegerFieldAt<int16_t>(ctx.console, 32, 10);
        break;
      default:
        return;
    }
  }
}

bool AddRank(Context& ctx) {
  int k = RankCount(ctx.state) + 1;
  if (k > kMaxRanks) return false;
  // The new slot is edited before the count includes it. With 7 ranks, slot 8 is edited, the count
  // becomes 8, and the sort then moves the rank to its place. Leaving with X still adds it.
  EditRank(ctx, static_cast<uint8_t>(k));
  ctx.state.config.rank_count = static_cast<uint8_t>(k);
  SortRanks(ctx.state.rank_table, ctx.state.config.rank_count);
  return true;
}

void DumpRankList(Context& ctx) {
  Screen& screen = ctx.console.screen();
  screen.SetColor(15);
  WriteLineAt(screen, 30, 11, "Creating RANKLIST.TXT");
  std::string text;
  // The whole text is built first and written in one call; with no ranks it is empty.
  for (int k = 1; k <= RankCount(ctx.state); ++k) text += RankListEntry(ctx.state.rank_table[k]);
  ctx.files.WriteNew(kRankListFile, text);
}

}  // namespace quorax
