// The adventure complete screen: its headers, the adventure's statistics and closing.
#include "game/frontend/AdventureCompleteScreen.h"

#include <gtest/gtest.h>

#include "dravo/kite/gui/StringTableSpot.h"
#include "game/rules/EngineFakes.h"
#include "game/rules/GameStat.h"
#include "tests/game/frontend/DialogFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::kite::StringTableSpot;
using dravo::math::Point2;

const char kSkin[] =
    "<root><adventure_complete_screen position=\"50, 50\" dimensions=\"700, 500\">"
    "<ok position=\"290, 440\" dimensions=\"120, 44\"/><header_1 position=\"350, 40\"/><header_2 position=\"350, 90\"/>"
    "<table position=\"150, 170\"/></adventure_complete_screen></root>";
// Only three of the six statistics have a label here. The other rows show the path of the text
// that was not found, such as "root/level_stat/@combs", and the first test expects exactly that.
const char kTexts[] =
    "<root><headers adventure_complete_1=\"Well done\" adventure_complete_2=\"The meadow is yours\"/>"
    "<level_stat points=\"Points\" turns=\"Moves\" time_text=\"Time\"/></root>";

class AdventureCompleteTest : public DialogFixture {
 protected:
  AdventureCompleteTest() {
    load_dialog_skin(kSkin, kTexts, {"root/fonts/headers", "root/adventure_complete_screen/table/font"});
    // Just short of a minute, so the table must cut to whole seconds: 59.9 shows as "00:59", where
    // rounding would give "01:00".
    stat.set_play_time(59.9f);
  }

  rules_test::TestGame game;
  // Built from game, so it has to be declared after it.
  GameStat stat{game};
};

TEST_F(AdventureCompleteTest, TheHeadersAndTheTableOfAGameJustBegun) {
  // The screen is not opened in this test: its headers and table are read straight after
  // construction.
  AdventureCompleteScreen screen(*app, stat);
  EXPECT_EQ(screen.header_1().text(), "Well done");
  EXPECT_EQ(screen.header_2().text(), "The meadow is yours");
  EXPECT_EQ(screen.header_2().position(), Point2<int>(350, 90));
  const StringTableSpot& table = screen.table();
  ASSERT_EQ(table.row_count(), 6);
  EXPECT_EQ(table.position(), Point2<int>(150, 170));
  // Rows are compared by index, so their order counts too. The counts are zero because nothing has
  // been played; only the time was set, in the fixture.
  const char* const expected[6][2] = {{"Points", "0"},
                                      {"Moves", "0"},
                                      {"root/level_stat/@max_avalanche", "0"},
                                      {"root/level_stat/@combs", "0"},
                                      {"root/level_stat/@butterflyes", "0"},
                                      {"Time", "00:59"}};
  for (int row = 0; row < 6; ++row) {
    EXPECT_EQ(table.cell(row, 0).text, expected[row][0]) << row;
    EXPECT_EQ(table.cell(row, 1).text, expected[row][1]) << row;
    EXPECT_EQ(table.cell(row, 1).alignment, StringTableSpot::kRight) << row;
    for (int column = 0; column < 2; ++column) {
      EXPECT_EQ(table.cell(row, column).width, 10) << row << " " << column;
      EXPECT_EQ(table.cell(row, column).height, 10) << row << " " << column;
    }
  }
}

TEST_F(AdventureCompleteTest, OkEscapeAndEnterCloseIt) {
  // 0 clicks the button, 1 presses Escape and 2 presses Enter. Each way gets a new screen, as the
  // one before it has been closed.
  for (int how : {0, 1, 2}) {
    AdventureCompleteScreen screen(*app, stat);
    open(screen);
    if (how == 0) click(screen.ok_button());
    if (how == 1) key(w32::VK_ESCAPE);
    if (how == 2) key(w32::VK_RETURN);
    // Waiting pushes and pops are carried out by update(), so the top screen is looked at only
    // after it.
    screens().update();
    EXPECT_EQ(screens().top_screen(), &base) << how;
  }
}

}  // namespace
}  // namespace frontend_test
