// Frames of the high scores, user and game over screens over the game's own data, against
// goldens: each pushed modal over the main menu's background and fully arrived.
#include <gtest/gtest.h>

#include <string>

#include "game/frontend/GameOverScreen.h"
#include "game/frontend/HighScoresScreen.h"
#include "game/frontend/ScoreTable.h"
#include "support/TempDir.h"
#include "tests/game/frontend/MenuDialogGoldens.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;

class ScoreScreenGoldensTest : public MenuDialogGoldensFixture {
 protected:
  void SetUp() override {
    MenuDialogGoldensFixture::SetUp();
    if (IsSkipped()) return;
    reset_score_tables(profiles.path(), "xml/en/default_scores_en.xml");
  }
  void TearDown() override { reset_score_tables(); }

  kite_test::TempDir profiles;
};

TEST_F(ScoreScreenGoldensTest, HighScores) {
  HighScoresScreen defaults(*app, "", -1, -1);
  show(defaults);
  EXPECT_TRUE(matches("high_scores_defaults"));
  pop();

  const int32_t index = score_table("survival").enter(ScoreEntry{"Ann", 15000, false});
  HighScoresScreen highlight(*app, "survival", index, 15000);
  show(highlight);
  EXPECT_TRUE(matches("high_scores_highlight"));
  pop();

  score_table("adventure").enter(ScoreEntry{"Bob", 45000, true});
  score_table("survival").enter(ScoreEntry{"Cid", 2600, true});
  HighScoresScreen out_line(*app, "adventure", -1, 1500);
  show(out_line);
  EXPECT_TRUE(matches("high_scores_out_line_and_icons"));
}

TEST_F(ScoreScreenGoldensTest, GameOver) {
  GameOverScreen over(*app, one_level_game(12340, 256, 4, 7, 3, 1234.5f));
  show(over);
  EXPECT_TRUE(matches("game_over"));
}

}  // namespace
}  // namespace frontend_test
