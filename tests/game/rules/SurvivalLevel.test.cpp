#include "game/rules/SurvivalLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KindGame.h"
#include "LevelFakes.h"
#include "game/rules/LevelFactory.h"
#include "platform/base/Rand.h"
#include "support/FileFixtures.h"

namespace {

using namespace dravo::vindels;

// A survival game over a small board; its clock comes from "root/survival_time".
struct SurvivalTest : testing::Test {
  SurvivalTest() {
    EXPECT_TRUE(kite_test::WriteFile("levels.xml", R"(<root>
      <boards><small width="4" height="3" cells="5;5;5;5;1;1;1;1;1;1;1;1"/></boards>
      <survival_time time="2" enable_min="1"/>
      <survival board="small" vindels_count="4" turns_to_ill="30" dead_limit="5">
        <survival><level mode="survival" time="99"/></survival>
      </survival></root>)"));
    crt::srand(1);
    EXPECT_TRUE(game.make_level_current("survival", 0));
    level().attach_controls();
    rules_test::place_board(game);
  }
  ~SurvivalTest() override { game.clear_current_level(); }
  SurvivalLevel& level() { return static_cast<SurvivalLevel&>(*game.level()); }
  rules_test::FakeLevelView& view() { return *presentation.view; }

  kite_test::InTempFolder folder;
  rules_test::FakeGamePresentation presentation;
  Game game{"survival", presentation, "levels.xml"};
};

TEST_F(SurvivalTest, TheClockRunsDownToALossAndNeverAGoal) {
  EXPECT_EQ(level().board().width(), 4);
  EXPECT_TRUE(view().clock->shown);
  EXPECT_FLOAT_EQ(view().clock->left, 2.0f);  // the survival time, not the record's 99
  EXPECT_EQ(view().select, nullptr);
  EXPECT_TRUE(level().is_timed());
  for (int i = 0; i < 15; ++i) game.update(0.1f);
  EXPECT_NEAR(level().time_left(), 0.5f, 1e-4f);
  EXPECT_FALSE(level().is_lost());
  for (int i = 0; i < 10; ++i) game.update(0.1f);
  EXPECT_FLOAT_EQ(level().time_left(), 0.0f);
  EXPECT_TRUE(level().is_lost());
  EXPECT_FALSE(level().is_goal_reached());
  int lost = 0;
  EXPECT_TRUE(level().poll_end([] {}, [&] { ++lost; }));
  EXPECT_TRUE(view().clock->stopped);
  EXPECT_FALSE(view().clock->shown);
  EXPECT_EQ(level().lost_by(), LossReason::out_of_time) << "kept once the clock has gone";
  game.update(0.1f);
  EXPECT_EQ(lost, 1);
}

TEST_F(SurvivalTest, EveryChainCellScoresFullPoints) {
  EXPECT_FALSE(level().cell_scores_one({0, 0}));
  EXPECT_FALSE(level().cell_scores_one({3, 2}));
}

const char* const kSurvivalInAdventure = R"(<root>
  <boards><small width="4" height="3" cells="1;1;1;1;1;1;1;1;1;1;1;1"/></boards>
  <survival_time time="4" enable_min="1"/>
  <adventure board="small" vindels_count="4" turns_to_ill="30" dead_limit="5">
    <meadow><level mode="survival"/></meadow></adventure></root>)";

TEST(ScriptedGame, Survival) {
  rules_test::KindGame play(kSurvivalInAdventure);
  ASSERT_TRUE(play.start("meadow", 0, 1));
  auto& level = static_cast<SurvivalLevel&>(play.level());
  play.place_board();
  play.step();
  std::vector<int32_t> kinds;
  level.cell_generator().get_kinds(kinds);
  ASSERT_EQ(kinds, (std::vector<int32_t>{0, 1, 2, 4}));  // as in the gather game
  EXPECT_FLOAT_EQ(level.time_left(), 3.9f);              // "survival_time" 4, one step gone

  struct Move {
    int32_t points;  // the game's and the level's
    float time_left;
    bool lost;
  };
  // Each move turns the top-left triangle over the same laid kinds, lining up three on the top
  // row. First move: the first chain of three scores (5 x 1 - 5) / 3 + 0.5 = 0.5, truncated 0,
  // + 5 x 3 - 10 = 5 a cell, every cell in full: 15; the arrivals make the move's second chain,
  // (5 x 2 - 5) / 3 + 0.5 = 2.17, truncated 2, + 5 = 7 a cell, 21: 36 in all, in twelve steps of
  // 0.1 s. Later moves make one chain, 15, in seven steps. The fifth runs the clock out: it stays
  // at 0 and the level is lost, never won.
  const std::vector<Move> moves{
      {36, 2.7f, false}, {51, 2.0f, false}, {66, 1.3f, false}, {81, 0.6f, false}, {96, 0.0f, true},
  };
  const std::vector<std::string> line{"acad", "abcd", "dbcd"};
  for (size_t i = 0; i < moves.size(); ++i) {
    const Move& m = moves[i];
    play.lay_kinds(kinds, line);
    ASSERT_TRUE(play.turn({{0, 0}, {1, 0}, {0, 1}})) << "move " << i;
    EXPECT_EQ(play.game.game_stat().points(), m.points) << "move " << i;
    EXPECT_EQ(level.statistics().points, m.points) << "move " << i;
    EXPECT_EQ(level.statistics().moves, static_cast<int32_t>(i + 1)) << "move " << i;
    EXPECT_NEAR(level.time_left(), m.time_left, 1e-4f) << "move " << i;
    EXPECT_NEAR(play.view().clock->left, m.time_left, 1e-4f) << "move " << i;
    EXPECT_EQ(level.is_lost(), m.lost) << "move " << i;
    EXPECT_FALSE(level.is_goal_reached()) << "move " << i;
  }
  play.step();
  EXPECT_FLOAT_EQ(level.time_left(), 0.0f);
  int lost = 0;
  EXPECT_TRUE(level.poll_end([] { ADD_FAILURE() << "won"; }, [&] { ++lost; }));
  play.step();
  EXPECT_EQ(lost, 1);
}

}  // namespace
