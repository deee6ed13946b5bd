#include "setup/output_editor.h"

#include <cstdint>
#include <string>

#include "platform/terminal/entry.h"
#include "setup/field_entries.h"

namespace quorax {

namespace {

constexpr int kScreenColor = 15;
constexpr int kPromptColor = 9;
constexpr int kEntryColor = 12;
constexpr int kAcceptedColorColor = 11;

constexpr size_t kBulletinNameLength = 35;
constexpr int kMaxTopUsers = 15;
constexpr int kLastSysopString = 3;
constexpr int kLastColor = 15;

// Code page 437 box characters of the preview.
constexpr char kDownRight = '\xC9';
constexpr char kHorizontal = '\xCD';
constexpr char kDownHorizontal = '\xCB';
constexpr char kDownLeft = '\xBB';
constexpr char kVertical = '\xBA';
constexpr char kVerticalRight = '\xCC';
constexpr char kCross = '\xCE';
constexpr char kVerticalLeft = '\xB9';

// A row of the preview box, 77 characters: the column bars of the bulletin's table (after 5, 35,
// 26 and 6 inner characters) with `fill` between them.
std::string BoxRow(char left, char fill, char bar, char right) {
  std::string row(1, left);
  row += std::string(5, fill) + bar;
  row += std::string(35, fill) + bar;
  row += std::string(26, fill) + bar;
  row += std::string(6, fill) + right;
  return row;
}

// The head of the bulletin's table in the colours of `config`, at rows 8 to 10.
void ShowPreview(Screen& screen, const ConfigRecord& config) {
  screen.SetColor(config.border_color);
  screen.GotoXY(1, 8);
  screen.WriteLine(BoxRow(kDownRight, kHorizontal, kDownHorizontal, kDownLeft));
  screen.WriteLine(BoxRow(kVertical, ' ', kVertical, kVertical));
  screen.WriteLine(BoxRow(kVerticalRight, kHorizontal, kCross, kVerticalLeft));
  struct Head {
    int column;
    uint8_t color;
    const char* text;
  };
  for (const Head& head :
       {Head{2, config.rank_color, "Rank"}, Head{8, config.user_color, "User"},
        Head{44, config.rank_name_color, "Rank Name"}, Head{71, config.points_color, "Points"}}) {
    screen.GotoXY(head.column, 9);
    screen.SetColor(head.color);
    screen.Write(head.text);
  }
}

// Draws the editor's screen with the values of `config`.
void ShowOutputConfig(Screen& screen, const ConfigRecord& config) {
  screen.ClearWindow();
  screen.SetColor(kScreenColor);
  screen.GotoXY(5, 1);
  screen.WriteLine("A. Sysop Defined String Number to Use ('0' for City/State):" +
                   std::to_string(config.sysop_string_number));
  screen.GotoXY(5, 3);
  screen.WriteLine("B. Number of Users (Max 15) to list in Top Users Bulletin: " +
                   std::to_string(config.top_user_count));
  screen.GotoXY(5, 5);
  screen.WriteLine("C. Name of Top Users Bulletin: " + config.bulletin_name.str());
  screen.GotoXY(5, 7);
  screen.WriteLine("D. ANSI Bulletin Color Configuration:");
  ShowPreview(screen, config);
  // Written in the colour the preview left in force: the points colour.
  screen.GotoXY(17, 13);
  screen.WriteLine("Hit X to Exit Back");
  screen.SetColor(kPromptColor);
  screen.GotoXY(18, 14);
  screen.WriteLine("Your Choice: ");
}

// The sysop-defined string that receives the rank name: 0 (City/State) to 3. Another number is
// asked for again where the cursor stands, without a message.
int16_t ReadSysopStringNumber(Console& console) {
  return static_cast<int16_t>(ReadIntegerInRange(console, 0, kLastSysopString));
}

// Writes `label` and the colour `color` in that colour at window column x, row y.
void ShowColorLabel(Screen& screen, int x, int y, const std::string& label, uint8_t color) {
  screen.GotoXY(x, y);
  screen.SetColor(color);
  screen.WriteLine(label + std::to_string(color));
}

}  // namespace

void OutputConfigEditor(Context& ctx, ConfigRecord& config) {
  Screen& screen = ctx.console.screen();
  for (;;) {
    ShowOutputConfig(screen, config);
    char choice = ReadChoiceKey(ctx.console, 30, 14, "ABCDX");
    screen.SetColor(kEntryColor);
    switch (choice) {
      case 'A':
        screen.GotoXY(64, 1);
        config.sysop_string_number = ReadSysopStringNumber(ctx.console);
        break;
      case 'B':
        // Any number the field holds is taken, and then kept at most 15.
        config.top_user_count = ReadIntegerFieldAt<int16_t>(ctx.console, 64, 3);
        if (config.top_user_count > kMaxTopUsers) config.top_user_count = kMaxTopUsers;
        break;
      case 'C':
        screen.GotoXY(36, 5);
        config.bulletin_name.Set(ReadText(ctx.console, kBulletinNameLength));
        break;
      case 'D':
        EditBulletinColors(ctx, config);
        break;
      case 'X':
        return;
    }
  }
}

void EditBulletinColors(Context& ctx, ConfigRecord& config) {
  Screen& screen = ctx.console.screen();
  // The colour labels take the place of the exit hint and the choice prompt.
  for (int row : {13, 14}) {
    screen.GotoXY(1, row);
    screen.ClearToEndOfLine();
  }
  ShowColorLabel(screen, 5, 13, "Border Color: ", config.border_color);
  ShowColorLabel(screen, 30, 13, "User Color: ", config.user_color);
  ShowColorLabel(screen, 55, 13, "Points Color: ", config.points_color);
  ShowColorLabel(screen, 5, 14, "Rank Color: ", config.rank_color);
  ShowColorLabel(screen, 30, 14, "Rank Name Color: ", config.rank_name_color);
  // Each colour is typed right after its label and kept at once.
  config.border_color = static_cast<uint8_t>(ReadColorNumber(ctx, 19, 13, config.border_color));
  config.rank_color = static_cast<uint8_t>(ReadColorNumber(ctx, 17, 14, config.rank_color));
  config.user_color = static_cast<uint8_t>(ReadColorNumber(ctx, 42, 13, config.user_color));
  config.rank_name_color =
      static_cast<uint8_t>(ReadColorNumber(ctx, 47, 14, config.rank_name_color));
  config.points_color = static_cast<uint8_t>(ReadColorNumber(ctx, 69, 13, config.points_color));
}

int ReadColorNumber(Context& ctx, int x, int y, int current) {
  Screen& screen = ctx.console.screen();
  screen.GotoXY(x, y);
  // The other brightness of the present colour, so that the digits show even on black.
  screen.SetColor(current >= 8 ? current - 8 : current + 8);
  int32_t number = ReadIntegerInRange(ctx.console, 0, kLastColor);
  screen.GotoXY(x, y);
  screen.SetColor(kAcceptedColorColor);
  screen.WriteLine(std::to_string(number));
  return number;
}

}  // namespace quorax
