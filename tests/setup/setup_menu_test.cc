/*
 * Scripted keys run the main setup menu, and the tests check where it draws, which keys it ignores
 * and how it comes back from the software configuration. Menu() starts the menu and plays the
 * script prepared by then. Its result tells whether the menu was left by X or still waited when
 * the keys ended.
 */
#include "setup/setup_menu.h"

#include <gtest/gtest.h>

#include "setup/config_editor_fixture.h"

namespace quorax {
namespace {

class SetupMainMenuTest : public testing::SetupEditorTest {
 protected:
  SetupMainMenuTest() {
    // Start from the whole screen, as the start-up leaves it.
    screen().SetWindow(1, 1, 80, 25);
    screen().GotoXY(15, 1);
    screen().SetColor(9);
    screen().WriteLine("banner");
  }

  bool Menu() {
    return Run([&] { SetupMainMenu(ctx()); });
  }
};

TEST_F(SetupMainMenuTest, MenuDrawsInTheSetupWindowAndKeepsTheRowsAbove) {
  EXPECT_FALSE(Menu());
  EXPECT_EQ(screen().WindowTop(), 10);
  EXPECT_EQ(screen().WindowBottom(), 25);
  EXPECT_EQ(screen().WindowLeft(), 1);
  EXPECT_EQ(screen().WindowRight(), 80);
  ExpectText(5, 1, 14, "A. Modify Software Configuration");
  ExpectText(5, 3, 14, "B. Modify Rank Levels");
  ExpectText(5, 5, 14, "C. Modify Award Configuration");
  ExpectText(5, 7, 14, "X. Exit the program");
  ExpectText(5, 8, 14, "Enter Choice: ");
  EXPECT_EQ(Cursor(), std::make_pair(20, 8));
  // TextAt counts from the corner of the screen, not of the window, so it reaches the banner above
  // the window's first row, which is screen row 10.
  EXPECT_EQ(screen().TextAt(15, 1, 6), "banner");
  EXPECT_EQ(RowFrom(1, 2) + RowFrom(1, 9), "");
}

TEST_F(SetupMainMenuTest, OtherKeysAreIgnoredAndXLeaves) {
  Keys("5\r\x1b z D x");
  EXPECT_TRUE(Menu());
  EXPECT_TRUE(console_.Done());
  EXPECT_FALSE(ConfigSaved());
}

TEST_F(SetupMainMenuTest, AOpensTheSoftwareConfigurationAndComesBackToTheMenu) {
  Keys("a");
  Check([&] {
    ExpectText(18, 1, 10, "A. Rank Configuration Filename: QUORAX.RNK");
    EXPECT_EQ(Cursor(), std::make_pair(52, 15));
  });
  Keys("b\\BBS\\\rx");
  Check([&] {
    // Redrawn from a cleared window.
    ExpectText(5, 1, 14, "A. Modify Software Configuration");
    EXPECT_EQ(RowFrom(1, 2) + RowFrom(1, 15) + RowFrom(1, 16), "");
    EXPECT_EQ(Cursor(), std::make_pair(20, 8));
  });
  Keys("X");
  EXPECT_TRUE(Menu());
  EXPECT_EQ(state_.config.renegade_path.str(), "\\BBS\\");
  // The software configuration saved when its own x left it; X in the main menu alone writes no
  // settings.
  EXPECT_EQ(SavedConfig(), state_.config);
}

}  // namespace
}  // namespace quorax
