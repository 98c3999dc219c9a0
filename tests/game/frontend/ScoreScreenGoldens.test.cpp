// Frames of the high scores, user and game over screens over the game's own data, against
// goldens: each pushed modal over the main menu's background and fully arrived.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dravo/kite/gui/Skin.h"
#include "game/frontend/GameOverScreen.h"
#include "game/frontend/HighScoresScreen.h"
#include "game/frontend/ScoreTable.h"
#include "game/rules/EngineFakes.h"
#include "game/rules/GameStat.h"
#include "support/TempDir.h"
#include "tests/game/frontend/ScreenAppFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::kite::BasicScreen;

class ScoreScreenGoldensTest : public PackScreensFixture {
 protected:
  void SetUp() override {
    PackScreensFixture::SetUp();
    if (IsSkipped()) return;
    dravo::kite::Skin::instance()->load_resources("Common");
    reset_score_tables(profiles.path(), "xml/en/default_scores_en.xml");
    menu.reset(new BasicScreen(screens(), "root/main_menu"));
    screens().request_push_screen(*menu);
    screens().update();
  }
  void TearDown() override { reset_score_tables(); }
  // Pushed modal over the menu and arrived.
  void show(BasicScreen& screen) {
    screens().request_push_modal_screen(screen);
    screens().update();
    for (int i = 0; i < 10; ++i) frame();
    draw();
  }

  kite_test::TempDir profiles;
  std::unique_ptr<BasicScreen> menu;
};

TEST_F(ScoreScreenGoldensTest, HighScores) {
  HighScoresScreen defaults(*app, "", -1, -1);
  show(defaults);
  EXPECT_TRUE(matches("high_scores_defaults"));
  screens().request_pop_screen();
  screens().update();

  const int32_t index = score_table("survival").enter(ScoreEntry{"Ann", 15000, false});
  HighScoresScreen highlight(*app, "survival", index, 15000);
  show(highlight);
  EXPECT_TRUE(matches("high_scores_highlight"));
  screens().request_pop_screen();
  screens().update();

  score_table("adventure").enter(ScoreEntry{"Bob", 45000, true});
  score_table("survival").enter(ScoreEntry{"Cid", 2600, true});
  HighScoresScreen out_line(*app, "adventure", -1, 1500);
  show(out_line);
  EXPECT_TRUE(matches("high_scores_out_line_and_icons"));
}

TEST_F(ScoreScreenGoldensTest, GameOver) {
  rules_test::TestGame game;
  GameStat stat(game);
  LevelStat level;
  level.points = 12340;
  level.moves = 256;
  level.best_chain = 4;
  level.combs = 7;
  level.butterflies = 3;
  stat.add_level_stat(level);
  stat.set_play_time(1234.5f);
  GameOverScreen over(*app, stat);
  show(over);
  EXPECT_TRUE(matches("game_over"));
}

}  // namespace
}  // namespace frontend_test
