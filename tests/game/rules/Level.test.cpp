#include "game/rules/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LevelFakes.h"
#include "framework/graphics/Graphics.h"

namespace {

using namespace dravo::vindels;
using rules_test::LevelFixture;
using rules_test::TestKind;

using LevelTest = LevelFixture;

// Turns the positions once through the engine and runs the board to rest.
void turn(LevelFixture& f, const PositionList& positions) {
  f.game.level()->board_controller()->rotate(positions);
  f.settle();
}

const PositionList kTriangle{{0, 0}, {1, 0}, {0, 1}};

TEST_F(LevelTest, MovedVindelsAgeAndTheCounterLowersTheThreshold) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    PositionList move;
    int32_t turns_after;
  };
  // dec_turns 3: a triangle moves three vindels (one step down), a ring six (two steps).
  const Case cases[] = {
      {"triangle", {"ABC", "DEF", "GAB"}, kTriangle, 9},
      {"ring", {"ABCD", "EFGH", "ABCD"}, {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 1}}, 8},
  };
  for (const Case& c : cases) {
    record.dec_turns = 3;
    TestKind& level = make_level(c.rows);
    turn(*this, c.move);
    EXPECT_EQ(level.turns_to_ill(), c.turns_after) << c.name;
    EXPECT_EQ(level.turn_counter(), 0) << c.name;
    EXPECT_EQ(level.board().at(c.move[1]).age, 1) << c.name;
    game.clear_current_level();
  }
}

TEST_F(LevelTest, ThresholdNeverGoesBelowOne) {
  record.dec_turns = 1;
  record.turns_to_ill = 2;
  TestKind& level = make_level({"ABC", "DEF", "GAB"});
  turn(*this, kTriangle);
  EXPECT_EQ(level.turns_to_ill(), 1);
}

TEST_F(LevelTest, AVindelFallsIllAtTheThresholdAndDiesAtTheNextMove) {
  record.turns_to_ill = 2;
  TestKind& level = make_level({"ABC", "DEF", "GAB"});
  level.board().at(2, 2).kind = kind_grass;
  const PositionList there{{0, 0}, {1, 0}, {0, 1}};
  const std::vector<int32_t> states{state_healthy, state_ill, state_dead};
  // The vindel that starts at (0, 1) goes round the triangle: it is at (0, 0) after one turn.
  const Position where[] = {{0, 0}, {1, 0}, {0, 1}};
  for (int move = 0; move < 3; ++move) {
    turn(*this, there);
    EXPECT_EQ(level.board().at(where[move]).state, states[static_cast<std::size_t>(move)]) << move;
  }
  EXPECT_EQ(level.dead_count(), 3);  // all three vindels of the triangle moved three times
  EXPECT_EQ(view().gauge->count(), 3);
  EXPECT_EQ(level.board().at(2, 2).age, 0);  // grass does not age
  EXPECT_EQ(level.loss_reason(), LossReason::dead_limit);  // the gauge is full at the limit 3
  const auto& played = presentation.played;
  EXPECT_EQ(std::count(played.begin(), played.end(), "/board/ill"), 3);
  EXPECT_EQ(std::count(played.begin(), played.end(), "/board/dead"), 3);

  // A removed dead vindel lowers the count; a healthy one does not.
  level.board_controller()->remove(0, 0, remove_at_once);
  level.board_controller()->remove(2, 1, remove_at_once);
  settle();
  EXPECT_EQ(level.dead_count(), 2);
  EXPECT_EQ(view().gauge->count(), 2);
}

TEST_F(LevelTest, TheBoardSlidesInAndReportsReadyOnce) {
  struct Ready : GameEventsListener {
    void on_board_ready(BoardController&) override { ++count; }
    int count = 0;
  } ready;
  game.events().add_listener(&ready);
  TestKind& level = make_level();
  EXPECT_EQ(view().board->position().x, 800);  // waits right of the screen
  level.play_board_arrive();
  EXPECT_TRUE(presentation.log.has("board shown"));
  int steps = 0;
  while (level.slide_in_running() && steps < 20) {
    step();
    ++steps;
  }
  // 800 - 100 per step: left of the origin 100 at the eighth step, then placed at the origin.
  EXPECT_EQ(steps, 8);
  EXPECT_EQ(view().board->position().x, 100);
  EXPECT_EQ(ready.count, 1);
  EXPECT_EQ(level.slides.size(), 8u);
  game.events().remove_listener(&ready);
}

TEST_F(LevelTest, WithoutSlidingTheBoardIsReadyAtTheFirstStep) {
  TestKind& level = make_level();
  level.disable_slide_in();
  level.play_board_arrive();
  step();
  EXPECT_FALSE(level.slide_in_running());
  EXPECT_EQ(view().board->position().x, 100);
}

TEST_F(LevelTest, AWonFinishRunsItsActionAndTheBoardSlidesOutAfterTheEffect) {
  game.bonus_catalog().enable("cut");
  TestKind& level = make_level();
  ASSERT_NE(view().select, nullptr);
  level.goal = true;
  level.lost = true;  // both in one step: won
  int won = 0, lost = 0, completed = 0;
  EXPECT_TRUE(level.poll_end([&] { ++won; }, [&] { ++lost; }));
  EXPECT_FALSE(level.poll_end([&] { ++won; }, [&] { ++lost; }));
  EXPECT_TRUE(presentation.log.has("gauge gone"));
  EXPECT_TRUE(view().select->closing);  // a won level's panel slides out
  step();
  EXPECT_EQ(won, 1);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(level.lost_by(), LossReason::none);
  // Its back board reaches 120 pixels further left: all of it leaves the screen.
  view().board->reach_left = 120;
  level.complete([&] { ++completed; });
  for (int i = 0; i < 30 && completed == 0; ++i) step();
  EXPECT_EQ(completed, 1);
  EXPECT_GE(view().board->position().x, 920);
}

TEST_F(LevelTest, ALostFinishDropsTheSelectBonusPanelAtOnce) {
  game.bonus_catalog().enable("cut");
  TestKind& level = make_level();
  level.lost = true;
  int lost = 0;
  EXPECT_TRUE(level.poll_end([] {}, [&] { ++lost; }));
  EXPECT_EQ(level.select_bonus_control(), nullptr);
  EXPECT_EQ(level.lost_by(), LossReason::dead_limit);
  step();
  EXPECT_EQ(lost, 1);
}

TEST_F(LevelTest, AWonLevelWaitsForTheBouquetsPanelToGo) {
  record.combs = 2;
  TestKind& level = make_level();
  ASSERT_NE(level.bouquets_control(), nullptr);
  level.goal = true;
  int won = 0;
  EXPECT_FALSE(level.poll_end([&] { ++won; }, [] {}));
  level.finish([] {}, true);  // closing slides the panel right 10 a step from 600
  for (int i = 0; i < 25; ++i) step();
  EXPECT_EQ(level.bouquets_control(), nullptr);
  EXPECT_TRUE(presentation.log.has("bouquets close"));
}

TEST_F(LevelTest, TheFlyingLayerDrawsTheWhirlAndRunsTheBouquetsEffects) {
  dravo::kite::PositionsPath star;
  star.add({0, 0});
  star.add({0, 500});
  presentation.paths["root/bonuses/whirl_path"] = star;
  for (const int32_t combs : {0, 1}) {
    SCOPED_TRACE(combs);
    record.combs = combs;
    TestKind& level = make_level();
    level.attach_visualizers();
    ASSERT_FALSE(view().drawings.empty());
    boost::shared_ptr<LevelDrawing> whirl = view().drawings.back().lock();
    ASSERT_TRUE(whirl);
    Kite::Graphics g;
    whirl->draw(g);
    EXPECT_EQ(view().star_draws, 0) << "an idle whirl shows nothing";
    level.start_whirl({400, 300});
    step();
    whirl->draw(g);
    EXPECT_EQ(view().star_draws, 10);
    whirl.reset();
    // With a bouquets panel: the comb flights and the gold effect run in the level's list.
    EXPECT_EQ(view().flights != nullptr, combs == 1);
    EXPECT_EQ(level.gold_effect() != nullptr, combs == 1);
    if (combs == 1) {
      EXPECT_TRUE(view().gold->attached);
      EXPECT_EQ(std::count(level.controllers().begin(), level.controllers().end(),
                           boost::shared_ptr<Controller>(view().gold)),
                1);
    }
    level.detach_controls();
    EXPECT_TRUE(view().drawings.back().expired()) << "the drawing goes with the level's controls";
    game.clear_current_level();
  }
}

TEST_F(LevelTest, AVetoedActionRunsAtTheFirstStepWithoutAVeto) {
  TestKind& level = make_level();
  level.vetoes = 2;
  int runs = 0;
  level.finish([&] { ++runs; }, false);
  step();
  step();
  EXPECT_EQ(runs, 0);
  step();
  EXPECT_EQ(runs, 1);
  // An action storing a new one leaves it for a later step.
  level.finish([&] { level.finish([&] { runs += 10; }, false); }, false);
  step();
  EXPECT_EQ(runs, 1);
  step();
  EXPECT_EQ(runs, 11);
}

TEST_F(LevelTest, TutorialsComeOncePerTriggerInTheirOrder) {
  record.location = "fairy_wood";
  record.index = 0;
  record.dead_limit = 7;
  TestKind& level = make_level();
  TutorialRequest t;
  ASSERT_TRUE(level.tutorial_to_show(t));
  EXPECT_EQ(t.identifier, "first_screen");
  EXPECT_FALSE(level.tutorial_to_show(t));  // only on the first call

  // Several triggers at once: one screen per call, ill before butterfly before dead.
  level.on_cell_moved(*level.board_controller(), {0, 0});  // age 1 of 10: nothing
  level.on_butterfly_arrived(*level.board_controller(), {1, 1});
  level.board().at(2, 2).state = state_ill;
  level.board().at(2, 2).age = 20;
  level.on_cell_moved(*level.board_controller(), {2, 2});  // dies: dead trigger
  level.board().at(1, 0).age = 20;
  level.on_cell_moved(*level.board_controller(), {1, 0});  // falls ill
  std::vector<std::string> order;
  while (level.tutorial_to_show(t)) {
    order.push_back(t.identifier);
    if (t.identifier == "dead_vindel") {
      EXPECT_EQ(t.text, "left 6");
      EXPECT_EQ(rules_test::point_text(t.point), "100,200");
    }
    if (t.identifier == "ill_vindel") {
      EXPECT_EQ(rules_test::point_text(t.point), "160,65");
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"ill_vindel", "butterfly", "dead_vindel"}));

  // A trigger whose tutorial was seen is cleared without a screen.
  presentation.shown_tutorials.insert("ill_vindel");
  level.board().at(0, 1).age = 20;
  level.on_cell_moved(*level.board_controller(), {0, 1});
  EXPECT_FALSE(level.tutorial_to_show(t));
}

TEST_F(LevelTest, BuyerTutorialsWaitForABuyerAndSkipWithoutAPanel) {
  record.combs = 1;
  TestKind& level = make_level();
  TutorialRequest t;
  EXPECT_FALSE(level.tutorial_to_show(t));
  view().bouquets->rewarding = true;
  ASSERT_TRUE(level.tutorial_to_show(t));
  EXPECT_EQ(t.identifier, "bouquets_gold");
  view().bouquets->ordering = true;
  ASSERT_TRUE(level.tutorial_to_show(t));
  EXPECT_EQ(t.identifier, "bouquets_buers_comb");
  EXPECT_FALSE(level.tutorial_to_show(t));
}

TEST_F(LevelTest, TheFirstTutorialNeedsTheFirstLevelAndANewUser) {
  record.location = "fairy_wood";
  record.index = 0;
  presentation.shown_tutorials.insert("first_screen");
  TestKind& level = make_level();
  TutorialRequest t;
  EXPECT_FALSE(level.tutorial_to_show(t));
}

}  // namespace
