#include "game/rules/SurvivalLevel.h"

#include <gtest/gtest.h>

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
  game.update(0.1f);
  EXPECT_EQ(lost, 1);
}

TEST_F(SurvivalTest, EveryChainCellScoresFullPoints) {
  EXPECT_FALSE(level().cell_scores_one({0, 0}));
  EXPECT_FALSE(level().cell_scores_one({3, 2}));
}

}  // namespace
