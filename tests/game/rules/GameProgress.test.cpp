// The player's progress kept by the game: open and waiting locations, levels passed, and what
// completing a location applies.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "game/rules/Level.h"

namespace {

using namespace dravo::vindels;
using Names = std::set<std::string>;

struct GameProgressTest : testing::Test {
  rules_test::ProgressWorld world;
  Game& game = world.game;
};

// The meadow record opens forest and lake, closes meadow itself and leaves cave waiting. Lake was
// open already and stays so.
TEST_F(GameProgressTest, CompletingALocationAppliesItsRecordAndSavesLast) {
  game.open_location("meadow");
  game.open_location("lake");
  ASSERT_TRUE(world.start("meadow", 0, 1));
  // A value of its own, so that the money prize of 10 would show if it were also added to the
  // level.
  game.level()->statistics().extra_points = 4;

  game.complete_location("meadow");

  EXPECT_EQ(game.open_locations(), (Names{"forest", "lake"}));
  EXPECT_EQ(game.pending_locations(), std::vector<std::string>{"cave"});
  EXPECT_TRUE(game.bonus_catalog().is_enabled("cut"));
  EXPECT_TRUE(game.bonus_catalog().is_enabled("nonsense"));  // enabled, though nothing can give it
  ASSERT_EQ(game.bonus_stock().entries().count("cut"), 1u);
  EXPECT_EQ(game.bonus_stock().entries().at("cut").count, 1);  // the prize; enabling gave none
  EXPECT_EQ(game.bonus_stock().entries().count("nonsense"), 0u);
  EXPECT_TRUE(game.new_bonuses());
  EXPECT_EQ(game.game_stat().money(), 10);
  EXPECT_EQ(game.level()->statistics().extra_points, 4) << "the prize is not the level's money";
  EXPECT_EQ(game.enabled_local_bonuses(), Names{"bomb"});
  // The save comes after the mode is enabled, so that it can hold all that the completion changed.
  EXPECT_EQ(world.host.calls, (std::vector<std::string>{"mode survival", "save"}));
}

// The forest record both disables "all" and enables hills. In the other order hills would be
// closed again and nothing would be left open.
TEST_F(GameProgressTest, DisableAllClosesEveryLocationBeforeTheEnabledOnesOpen) {
  for (const char* name : {"meadow", "forest", "lake"}) game.open_location(name);
  game.complete_location("forest");
  EXPECT_EQ(game.open_locations(), Names{"hills"});
  EXPECT_FALSE(game.new_bonuses());
  EXPECT_EQ(world.host.calls, std::vector<std::string>{"save"});
}

// The lookup has to fail before anything is applied: meadow stays open, and the host is asked for
// neither a mode nor a save.
TEST_F(GameProgressTest, AnUnknownLocationThrowsAndChangesNothing) {
  game.open_location("meadow");
  EXPECT_THROW(game.complete_location("nowhere"), std::runtime_error);
  EXPECT_EQ(game.open_locations(), Names{"meadow"});
  EXPECT_TRUE(world.host.calls.empty());
}

TEST_F(GameProgressTest, PendingLocationsOpenOnceInOneGo) {
  EXPECT_FALSE(game.open_pending_locations());
  EXPECT_TRUE(game.open_locations().empty());
  // Cave's record is empty, so completing it leaves nothing waiting; it is meadow that puts cave
  // on the waiting list.
  game.complete_location("cave");
  game.complete_location("meadow");
  game.complete_location("meadow");  // "cave" waits twice
  // Closes the forest and lake that meadow opened, but leaves the waiting list alone, so cave is
  // the only location open afterwards.
  game.close_location("all");
  EXPECT_TRUE(game.open_pending_locations());
  EXPECT_EQ(game.open_locations(), Names{"cave"});
  EXPECT_TRUE(game.pending_locations().empty());
  EXPECT_FALSE(game.open_pending_locations());
}

TEST_F(GameProgressTest, LevelsPassedCountFromZero) {
  EXPECT_EQ(game.levels_passed("meadow"), 0);
  game.pass_level("meadow");
  game.pass_level("meadow");
  EXPECT_EQ(game.levels_passed("meadow"), 2);
  EXPECT_EQ(game.levels_passed("forest"), 0);
  // Asking about forest above must not have added an entry for it: only meadow is in the map.
  EXPECT_EQ(game.levels_passed_map().size(), 1u);
}

TEST_F(GameProgressTest, ATutorialStopsTheLevelAndThePlayTime) {
  game.update(0.5f);
  EXPECT_FLOAT_EQ(game.game_stat().play_time(), 0.5f) << "no level: the time still runs";
  ASSERT_TRUE(world.start("meadow", 0, 1));
  game.level()->play_board_arrive();
  // Without a slide under way the board would stand still anyway, and the position check below
  // would prove nothing.
  ASSERT_TRUE(game.level()->slide_in_running());
  game.set_in_tutorial(true);
  // A copy taken before the update, to compare with the position after it.
  const ScreenPoint board = game.level()->sliding_board()->position();
  game.update(0.5f);
  EXPECT_FLOAT_EQ(game.game_stat().play_time(), 0.5f);
  EXPECT_EQ(game.level()->sliding_board()->position().x, board.x) << "the board slid in a tutorial";
  game.clear_in_tutorial();
  // Of the three updates with half a second each, the one in the tutorial is not counted: 0.5 + 0
  // + 0.5 = 1.0.
  game.update(0.5f);
  EXPECT_FLOAT_EQ(game.game_stat().play_time(), 1.0f);
}

}  // namespace
