/*
 * Two things are covered: a stock that turns steps and progress into whole bonuses, and the
 * bonuses themselves applied to a running engine. The stock tests need properties, since the cost
 * of a bonus can be set there. The others attach a level, apply a bonus to a selection, and look
 * at the engine, the board and the sounds.
 */
#include "game/rules/Bonus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardFixture.h"
#include "EngineFakes.h"
#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "game/rules/BonusStock.h"
#include "support/PropertyFixture.h"

namespace {

using namespace dravo::vindels;
using rules_test::make_board;
using rules_test::TestGame;
using rules_test::TestLevel;

// The base supplies the property manager whose sets the stock reads its costs from.
struct BonusStockTest : kite_test::PropertyTest {
  BonusStock stock;
  CutBonus cut;
  WhirlBonus whirl;
};

TEST_F(BonusStockTest, FiveStepsOfCutMakeOneBonus) {
  // Creates the entry. Without one a step costs a whole bonus, as the whirl shows below.
  stock.set_progress(cut, 0.0f);
  std::vector<float> progress;
  for (int i = 0; i < 5; ++i) {
    stock.add_step(cut);
    progress.push_back(stock.entries().at("cut").progress);
  }
  // At five steps per bonus each step adds 0.2; the fifth becomes a bonus, and both progress and
  // step counter return to 0.
  EXPECT_EQ(progress, (std::vector<float>{0.2f, 0.4f, 0.6f, 0.8f, 0.0f}));
  EXPECT_EQ(stock.entries().at("cut").count, 1);
  EXPECT_EQ(stock.step_counters().at("cut"), 0);

  // A name without entry costs one step: the first step makes a whole bonus.
  stock.add_step(whirl);
  EXPECT_EQ(stock.entries().at("whirl").count, 1);
}

TEST_F(BonusStockTest, HoldingManyRaisesTheCostAndPropertiesTuneIt) {
  stock.add(cut, 9);
  EXPECT_EQ(stock.steps_per_bonus("cut"), 5);
  stock.add(cut, 1);
  // The price rises from the tenth bonus held: 5 steps with nine, 6 with ten, 7 with eleven.
  EXPECT_EQ(stock.steps_per_bonus("cut"), 6);
  stock.add(cut, 1);
  EXPECT_EQ(stock.steps_per_bonus("cut"), 7);

  // Adding none still makes an entry, so the ordinary cost applies.
  stock.add(whirl, 0);
  EXPECT_EQ(stock.steps_per_bonus("whirl"), 20);
  manager.find_set("root/bonuses/inc_bonuses")->find("whirl")->set_value("3");
  // The property is looked up at each question, so the new value counts at once.
  EXPECT_EQ(stock.steps_per_bonus("whirl"), 3);
}

TEST_F(BonusStockTest, ProgressTurnsWholeStepsIntoBonusesAndRefusesNonsense) {
  stock.add(cut, 1);
  stock.set_progress(cut, 2.5f);
  // One held plus the two whole parts of 2.5 makes 3, and the half stays as progress.
  EXPECT_EQ(stock.entries().at("cut").count, 3);
  EXPECT_FLOAT_EQ(stock.entries().at("cut").progress, 0.5f);
  // Negative, infinite and undefined values leave the count alone and set the progress to 0,
  // dropping the half left from above.
  for (const float bad : {-1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    stock.set_progress(cut, bad);
    EXPECT_EQ(stock.entries().at("cut").count, 3);
    EXPECT_EQ(stock.entries().at("cut").progress, 0.0f);
  }
  stock.set_progress(cut, 1e30f);  // ends at once, the count held at its limit
  EXPECT_EQ(stock.entries().at("cut").count, INT32_MAX);
}

TEST_F(BonusStockTest, ACatalogueKnowsThreeAndEnablesNothing) {
  BonusCatalog catalog;
  EXPECT_FALSE(catalog.any_enabled());
  EXPECT_TRUE(catalog.knows("cut"));
  EXPECT_TRUE(catalog.knows("whirl"));
  EXPECT_TRUE(catalog.knows("heal_all"));
  EXPECT_FALSE(catalog.knows("heal_all_ill"));
  // An unknown name gives an empty prototype.
  EXPECT_FALSE(catalog.prototype("heal_all_ill"));
  catalog.enable("cut");
  EXPECT_TRUE(catalog.is_enabled("cut"));
  EXPECT_TRUE(catalog.any_enabled());
}

struct BonusApplyTest : testing::Test {
  TestGame game;
};

TEST_F(BonusApplyTest, CutReportsEachCellAsAChainOfOneAndRemovesIt) {
  TestLevel level(game, make_board({"ABCD", "EFGH", "ABCD"}));
  BoardController& engine = level.attach();
  // Lets the board come to rest first, so none of the selected cells is busy and the journal,
  // added afterwards, holds only what the cut reports.
  level.settle_all();
  rules_test::EngineJournal journal;
  game.events().add_listener(&journal);
  CutBonus cut;
  EXPECT_TRUE(cut.apply_to_selection(engine, {{2, 1}, {0, 0}, {1, 0}}));
  EXPECT_EQ(journal.chains, (std::vector<PositionSet>{{{2, 1}}, {{0, 0}}, {{1, 0}}}));
  EXPECT_EQ(engine.removing_count(), 3);
  EXPECT_EQ(game.played.back(), "/bonuses/cut");

  // A busy cell refuses the whole selection.
  game.played.clear();
  // (2, 1) is still being removed from the first cut, so the free cell (3, 0) is not cut either
  // and no sound is played.
  EXPECT_FALSE(cut.apply_to_selection(engine, {{3, 0}, {2, 1}}));
  EXPECT_TRUE(game.played.empty());
  // The journal is local while the game belongs to the fixture and outlives it, so it must be
  // taken off here.
  game.events().remove_listener(&journal);
}

TEST_F(BonusApplyTest, HealingCuresWhenEachBuzzEnds) {
  for (const bool all : {true, false}) {
    SCOPED_TRACE(all);
    TestLevel level(game, make_board({"AbC", "DEF"}));
    level.board().at(2, 0).state = state_ill;
    level.board().at(0, 1).age = 4;
    BoardController& engine = level.attach();
    HealAllBonus heal_all;
    HealAllIllBonus heal_ill;
    // The cast gives both branches the type Bonus, so the reference binds to the chosen object
    // itself and not to a copy.
    Bonus& bonus = all ? static_cast<Bonus&>(heal_all) : heal_ill;
    EXPECT_TRUE(bonus.works_without_selection());
    EXPECT_TRUE(bonus.apply_to_selection(engine, {}));
    EXPECT_EQ(level.board().at(2, 0).state, state_ill) << "not before the buzz ends";
    level.step();
    level.step();
    EXPECT_EQ(level.board().at(2, 0).state, state_healthy);
    EXPECT_EQ(level.board().at(0, 1).age, 0);
    // Only the bonus for all brings back the dead b at (1, 0); both cure the ill cell and set the
    // age of the healthy one to 0.
    EXPECT_EQ(level.board().at(1, 0).state, all ? state_healthy : state_dead);
    EXPECT_EQ(level.dead_healed, all ? 1 : 0);
  }
}

TEST_F(BonusApplyTest, AWhirlStartsAtTheCentreOfTheSelection) {
  TestLevel level(game, make_board({"ABCD", "EFGH", "ABCD"}));
  BoardController& engine = level.attach();
  WhirlBonus whirl;
  EXPECT_TRUE(whirl.apply_to_selection(engine, {{0, 0}}));
  // Origin (100, 50), cell 40 x 30: the cell spans 100..140 and 50..80.
  ASSERT_EQ(level.whirls.size(), 1u);
  // With one cell selected the centre is that cell's own: 100 + 20 and 50 + 15.
  EXPECT_EQ(level.whirls[0].x, 120);
  EXPECT_EQ(level.whirls[0].y, 65);
}

}  // namespace
