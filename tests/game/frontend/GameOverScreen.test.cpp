// The game over screen: the game's statistics in its table, the live layout, closing.
#include "game/frontend/GameOverScreen.h"

#include <gtest/gtest.h>

#include <string>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/properties/Property.h"
#include "game/rules/EngineFakes.h"
#include "game/rules/GameStat.h"
#include "platform/sdl/Keys.h"
#include "platform/sdl/Messages.h"
#include "support/RecordingFont.h"
#include "tests/game/frontend/ScreenAppFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::kite::StringTableSpot;

const char kSkin[] =
    "<root><game_over position=\"50, 50\" dimensions=\"700, 500\">"
    "<ok position=\"290, 440\" dimensions=\"120, 44\"/><header position=\"350, 40\"/><table position=\"150, 170\"/>"
    "</game_over></root>";
const char kTexts[] =
    "<root><headers game_over=\"Game over\"/><level_stat points=\"Points\" turns=\"Moves\" max_avalanche=\"Avalanche\""
    " combs=\"Combs\" butterflyes=\"Butterflies\" time_text=\"Time\"/></root>";

class GameOverTest : public ScreenAppFixture {
 protected:
  // The fonts are added to the resources before the group is loaded, since the skin takes them
  // from there.
  GameOverTest() {
    resources.AddFont("Common", "root/fonts/headers", &header_font);
    resources.AddFont("Common", "root/game_over/table/font", &table_font);
    load_skin(kSkin, kTexts).load_resources("Common");
    LevelStat first;
    first.points = 1200;
    first.moves = 40;
    first.best_chain = 5;
    first.combs = 2;
    first.butterflies = 1;
    // The copy keeps 40 moves, 2 combs and 1 butterfly, so those totals double to 80, 4 and 2.
    // Only the points and the best chain differ.
    LevelStat second = first;
    second.points = -30;
    second.best_chain = 3;
    stat.add_level_stat(first);
    stat.add_level_stat(second);
    // 3725 seconds are 1 x 3600 + 2 x 60 + 5, shown as 01:02:05.
    stat.set_play_time(3725.0f);
  }

  // Declared before stat, which is constructed from it.
  rules_test::TestGame game;
  GameStat stat{game};
  kite_test::RecordingFont header_font;
  kite_test::RecordingFont table_font;
};

TEST_F(GameOverTest, TheTableShowsTheGamesTotalsAndTheLargestAvalanche) {
  GameOverScreen screen(*app, stat);
  const StringTableSpot& table = screen.table();
  ASSERT_EQ(table.row_count(), GameOverScreen::kRows);
  // Points are summed with their sign, 1200 - 30 = 1170. The avalanche is the larger of 5 and 3,
  // not their sum of 8.
  const char* const expected[GameOverScreen::kRows][2] = {{"Points", "1170"},     {"Moves", "80"},
                                                         {"Avalanche", "5"},     {"Combs", "4"},
                                                         {"Butterflies", "2"},   {"Time", "01:02:05"}};
  for (int row = 0; row < GameOverScreen::kRows; ++row) {
    EXPECT_EQ(table.cell(row, 0).text, expected[row][0]) << row;
    EXPECT_EQ(table.cell(row, 1).text, expected[row][1]) << row;
    EXPECT_EQ(table.cell(row, 0).alignment, StringTableSpot::kLeft) << row;
    EXPECT_EQ(table.cell(row, 1).alignment, StringTableSpot::kRight) << row;
    EXPECT_EQ(table.cell(row, 1).font, &table_font) << row;
  }
  EXPECT_EQ(table.position(), dravo::math::Point2<int>(150, 170));
  EXPECT_EQ(screen.header().text(), "Game over");
  EXPECT_EQ(screen.header().position(), dravo::math::Point2<int>(350, 40)) << "centred on that point";

  stat.add_level_stat(LevelStat());
  EXPECT_EQ(screen.table().cell(1, 1).text, "80") << "read once, when the screen was made";
}

TEST_F(GameOverTest, TheColumnsAndRowsFollowTheirProperties) {
  GameOverScreen screen(*app, stat);
  EXPECT_EQ(screen.table().cell(5, 1).width, 10) << "the default";
  // A holder on the screen's own path reaches the same properties the screen listens to, so
  // setting a value here changes the open table at once, without making the screen again.
  dravo::kite::KitePropertyHolder holder("root/game_over");
  holder.find_property("col_1_width", "")->set_value("140");
  holder.find_property("row_height", "")->set_value("34");
  holder.find_property("table_pos", "")->set_value("20; 30");
  // Each value must reach every row, but a width only its own column: column 1 becomes 140 while
  // column 0 stays at 10. The new layout must also leave the alignment set at the start as it was.
  for (int row = 0; row < GameOverScreen::kRows; ++row) {
    EXPECT_EQ(screen.table().cell(row, 1).width, 140) << row;
    EXPECT_EQ(screen.table().cell(row, 0).width, 10) << row;
    EXPECT_EQ(screen.table().cell(row, 1).height, 34) << row;
    EXPECT_EQ(screen.table().cell(row, 1).alignment, StringTableSpot::kRight) << "still right-aligned";
  }
  EXPECT_EQ(screen.table().position(), dravo::math::Point2<int>(20, 30));
}

TEST_F(GameOverTest, EnterClosesIt) {
  dravo::kite::BasicScreen below(screens(), "");
  // Requested before the game over screen, so that it lies beneath and is on top again after the
  // closing. One update carries out both pushes.
  screens().request_push_screen(below);
  GameOverScreen screen(*app, stat);
  screens().request_push_modal_screen(screen);
  screens().update();
  // Plays the arrival, so that the key meets a screen already shown.
  for (int i = 0; i < 10; ++i) frame();
  ASSERT_EQ(screens().top_screen(), &screen);
  // Only the press is sent: the screen closes without waiting for the key's release.
  screens().on_window_message(w32::WM_KEYDOWN, w32::VK_RETURN, 0);
  screens().update();
  screens().update();
  EXPECT_EQ(screens().top_screen(), &below);
}

}  // namespace
}  // namespace frontend_test
