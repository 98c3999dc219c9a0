// The level's smaller parts: the arrival mask, the factory, the whirl and the local bonus
// generator.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "LevelFakes.h"
#include "game/rules/CellMask.h"
#include "game/rules/LevelFactory.h"
#include "game/rules/LocalBonusGenerator.h"
#include "game/rules/SurvivalLevel.h"
#include "platform/base/Rand.h"
#include "support/FileFixtures.h"

namespace {

using namespace dravo::vindels;
using rules_test::LevelFixture;
using rules_test::TestKind;

// In the top row words 1 and 5 are set and 0 is not. Below it the 4 bit decides: 5 and 4 in the
// middle row are set, while its leading 1, enough in the top row, is not.
TEST(CellMask, TopRowCellsAndArrivalFlagsBelow) {
  BoardRecord board;
  board.width = 3;
  board.height = 3;
  board.cells = {1, 0, 5, 1, 5, 4, 0, 1};  // one word short: the last cell is a hole
  const CellMask mask(board);
  const std::vector<std::string> expected = {"X.X", ".XX", "..."};
  for (int32_t r = 0; r < 3; ++r) {
    std::string row;
    for (int32_t c = 0; c < 3; ++c) row += mask.at(c, r) ? 'X' : '.';
    EXPECT_EQ(row, expected[static_cast<std::size_t>(r)]) << r;
  }
  // A column or row off the board, and a board with no cells at all, answer false instead of
  // reading past the list.
  EXPECT_FALSE(mask.at(-1, 0));
  EXPECT_FALSE(mask.at(0, 3));
  EXPECT_FALSE(CellMask(BoardRecord()).at(0, 0));
}

// The middle is the origin plus half a cell each way: 100 + 40 / 2 = 120 and 50 + 30 / 2 = 65 for
// position (0, 0).
TEST(CellsCentre, OfOnePositionIsItsCellsMiddle) {
  rules_test::TestGame game;
  rules_test::TestLevel level(game, rules_test::make_board({"AB", "BA"}));
  BoardController& engine = level.attach();
  // Fake geometry: origin (100, 50), cells 40 x 30.
  const ScreenPoint centre = cells_centre(engine, {{0, 0}});
  EXPECT_EQ(rules_test::point_text(centre), "120,65");
}

struct FactoryTest : testing::Test {
  FactoryTest() {
    EXPECT_TRUE(kite_test::WriteFile("levels.xml", R"(<root><boards/>
      <adventure><meadow><level mode="survival"/><level mode="Survival"/></meadow></adventure></root>)"));
  }

  kite_test::InTempFolder folder;
  rules_test::FakeGamePresentation presentation;
};

// Failures come in two forms: a mode in the wrong case or an index equal to the count yields null,
// while a negative index or an unknown location throws.
TEST_F(FactoryTest, MakesTheKindOfTheModeNamedExactly) {
  Game game("adventure", presentation, "levels.xml");
  const std::unique_ptr<Level> level = create_level(game, "meadow", 0);
  ASSERT_NE(dynamic_cast<SurvivalLevel*>(level.get()), nullptr);
  EXPECT_EQ(level->index(), 0);
  EXPECT_EQ(level->location_name(), "meadow");
  EXPECT_EQ(create_level(game, "meadow", 1), nullptr);  // "Survival"
  EXPECT_EQ(create_level(game, "meadow", 2), nullptr);  // index = count
  EXPECT_THROW(create_level(game, "meadow", -1), std::runtime_error);
  EXPECT_THROW(create_level(game, "nowhere", 0), std::runtime_error);
  // A failed change does not leave the previous level in place: after the refused index 1 the game
  // has no current level.
  EXPECT_TRUE(game.make_level_current("meadow", 0));
  EXPECT_FALSE(game.make_level_current("meadow", 1));
  EXPECT_EQ(game.level(), nullptr);
}

using WhirlTest = LevelFixture;

TEST_F(WhirlTest, TakesEachVindelWithinReachOnceAndEndsAtTheCorner) {
  dravo::kite::PositionsPath walk;
  walk.add({0, 0});
  presentation.paths["root/bonuses/whirl_walk_path"] = walk;
  // Cell centres: (0,0) 120,65; (1,0) 160,65; (2,0) 200,65; (0,1) 140,95; (1,1) 180,95.
  TestKind& level = make_level({"AB#", "#C_", "DEF"});
  // The whirl takes a vindel as a chain of one cell, so counting one-cell chains per position
  // shows what it took and how often.
  struct Chains : GameEventsListener {
    void on_chain_submitted(BoardController&, const PositionSet& cells) override {
      if (cells.size() == 1) ++taken[*cells.begin()];
    }
    std::map<Position, int> taken;
  } chains;
  // The game is handed a pointer to a local object and outlives it, so the listener has to be
  // removed before the test returns.
  game.events().add_listener(&chains);
  level.board_controller()->set_arrival_limit(1);  // no new vindels to take again
  level.attach_visualizers();
  step();
  EXPECT_EQ(view().drawing_changes, 0) << "an idle whirl asks for no redraw";
  level.start_whirl({120, 65});
  int steps = 0;
  // The cap turns a whirl that never ends into a failed check on steps instead of a hanging test.
  while (level.whirl().is_active() && steps < 1000) {
    step();
    ++steps;
  }
  // Its stars move at every step; the step that ends it takes the last ones off the screen.
  EXPECT_EQ(view().drawing_changes, steps);
  step();
  EXPECT_EQ(view().drawing_changes, steps);
  game.events().remove_listener(&chains);
  EXPECT_FALSE(level.whirl().is_active());
  EXPECT_LT(steps, 1000);
  // The walk starts at (0,0), with (1,0) 40 px away, and crosses the board towards (400, 300):
  // every vindel once; grass and the hole never.
  EXPECT_EQ(chains.taken,
            (std::map<Position, int>{{{0, 0}, 1}, {{1, 0}, 1}, {{1, 1}, 1}, {{0, 2}, 1}, {{1, 2}, 1}, {{2, 2}, 1}}));
}

// Entries are ordered by attribute name (bomb, none, x2), not as the file writes them, and none
// gets the empty name. The weights 1, 8 and 1 sum to 10, so about eight draws in ten give no
// bonus.
TEST(LocalBonusGenerator, DrawsByTheWeightsOfTheAllowedEntries) {
  kite_test::InTempFolder folder;
  ASSERT_TRUE(kite_test::WriteFile("levels.xml", R"(<root><bonuses x2="1" none="8" bomb="1"/></root>)"));
  const LocalBonusGenerator generator("levels.xml");
  ASSERT_EQ(generator.entries().size(), 3u);
  EXPECT_EQ(generator.entries()[0]->name, "bomb");
  EXPECT_EQ(generator.entries()[1]->name, "");
  EXPECT_EQ(generator.entries()[2]->name, "x2");

  const auto all = [](const std::string&) { return true; };
  crt::srand(1);
  std::vector<std::string> drawn;
  for (int i = 0; i < 12; ++i) drawn.push_back(generator.generate(all).name);
  std::vector<std::string> expected(12, "");
  expected[0] = "bomb";
  EXPECT_EQ(drawn, expected);

  const auto none = [](const std::string&) { return false; };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(generator.generate(none).name, "");
  crt::set_rand_state(rules_test::rand_state_giving(32767, 0));
  EXPECT_EQ(generator.generate(all).name, "");  // f at the full sum matches no range
  EXPECT_EQ(LocalBonusGenerator("missing.xml").generate(all).name, "");
}

TEST_F(LevelFixture, LocalBonusesAreAvailableByCatalogueModeAndLevel) {
  game.bonus_catalog().add_prototype(CutBonus());
  // Adding the prototype is not enough, its name must be enabled too. After that cut is available
  // even without a level.
  EXPECT_FALSE(game.is_local_bonus_available("cut"));
  game.bonus_catalog().enable("cut");
  EXPECT_TRUE(game.is_local_bonus_available("cut"));
  EXPECT_FALSE(game.is_local_bonus_available("bomb"));  // no level
  // Set before make_level(), which builds the level from the record. Both names are enabled in the
  // game below, so x2 is refused by the level's deny list alone, and sota because it was not
  // enabled.
  record.deny_local_bonus = {"x2"};
  make_level();
  game.enabled_local_bonuses() = {"bomb", "x2"};
  EXPECT_TRUE(game.is_local_bonus_available("bomb"));
  EXPECT_FALSE(game.is_local_bonus_available("x2"));
  EXPECT_FALSE(game.is_local_bonus_available("sota"));
  // The mode decides here: with no level made and nothing enabled, a survival game still offers
  // sota.
  Game survival("survival", presentation, "missing-levels.xml");
  EXPECT_TRUE(survival.is_local_bonus_available("sota"));
}

}  // namespace
