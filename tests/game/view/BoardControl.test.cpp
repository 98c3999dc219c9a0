/*
 * Drives a board control with hand-made cursor, press and key events, and checks what they do to
 * the selection, the armed bonus, the engine's counts and the last sound played. The events share
 * one input: a move sets its cursor and a following press carries the same point, so the tests
 * move before they press. The engine comes from the level and the sliding board is built over it,
 * so a press on the control shows up as rotating or removing cells. The later tests put the same
 * control into shooting mode, where presses go to falling flights instead of the board.
 */
#include "game/view/BoardControl.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "dravo/kite/gui/Events.h"
#include "game/rules/Bonus.h"
#include "game/view/BuzzControllers.h"
#include "game/view/ShootControllers.h"
#include "game/view/SlidingBoardControls.h"
#include "tests/game/view/ViewFixture.h"
#include "tests/game/view/ViewLevel.h"

namespace view_test {
namespace {

using dravo::kite::Input;

// The board at (100, 50) with cells 40 x 40; the down triangle over (0, 0), (1, 0), (0, 1) is
// chosen at (139, 92).
class BoardControlTest : public ViewSkinFixture {
 protected:
  // The engine must be attached before the board is built, since the board takes a reference to
  // it.
  BoardControlTest() {
    root.set_size(dravo::math::Dimensions2<int>(800, 600));
    engine = &level.attach();
    board = std::make_unique<SlidingBoardControls>(root, *engine, skin, false, false);
    board->show();
  }
  // The board goes before the other members, while the level, the engine and the root it was built
  // over still exist.
  ~BoardControlTest() override { board.reset(); }

  BoardControl& control() { return board->board_control(); }
  // The cursor stays in the shared input after the call, so a later left() or right() presses at
  // this point. The control reacts to a move but leaves the event unhandled.
  void move_to(int x, int y) {
    input.cursor = {x, y};
    dravo::kite::PositionEvent moved(input, {0, 0});
    EXPECT_FALSE(control().handle(moved).value()) << "never handled";
  }
  void left() {
    dravo::kite::SelectPressEvent press(input);
    EXPECT_FALSE(control().handle(press).value());
  }
  void right() {
    dravo::kite::ContextPressEvent press(input);
    EXPECT_FALSE(control().handle(press).value());
  }

  // Members are built in this order: the level takes both the skin and the game, so they have to
  // stand above it.
  CellSkin skin{"test", "simple", {100, 50}, {300, 200}};
  rules_test::TestGame game;
  ViewLevel level{game, make_board({"ABCD", "EFGH", "ABCD"}), skin};
  BoardController* engine = nullptr;
  dravo::kite::Control root;
  std::unique_ptr<SlidingBoardControls> board;
  Input input;
};

// The order matters as well as the cells: it is the order of a left turn, and a right turn reports
// the same three reversed.
const PositionList kTriangle = {{0, 0}, {1, 0}, {0, 1}};

TEST_F(BoardControlTest, TheCursorChoosesTheNearestTriangleAndAPressTurnsIt) {
  EXPECT_EQ(control().position(), dravo::math::Point2<int>(100, 50));
  EXPECT_EQ(control().size(), dravo::math::Dimensions2<int>(300, 200));
  move_to(139, 92);
  PositionList cells;
  ASSERT_TRUE(control().selection().current_cells(cells));
  EXPECT_EQ(cells, kTriangle);
  EXPECT_TRUE(level.board().at(1, 0).highlighted);
  EXPECT_EQ(control().selection_frame(), skin.selection_frame(selection_down));
  // Across, 139 less the board's left edge at 100 gives 39, and the frame begins 30 to the left of
  // that, at 9.
  EXPECT_EQ(control().frame_position().x, 39 - 30) << "the point, relative to the board, plus the offset";
  left();
  EXPECT_EQ(engine->rotating_count(), 3);
  EXPECT_EQ(game.played.back(), "/board/rotate");
}

TEST_F(BoardControlTest, ARightPressTurnsTheOtherWay) {
  std::vector<PositionList> moves;
  // Keeps the positions in the order the engine reports them, because the order is what shows the
  // direction of the turn.
  struct Recorder : GameEventsListener {
    std::vector<PositionList>* moves;
    void on_rotation_done(BoardController&, const PositionList& p) override { moves->push_back(p); }
  } recorder;
  recorder.moves = &moves;
  game.events().add_listener(&recorder);
  move_to(139, 92);
  right();
  // The press only starts the turn; it has to run to its end before the listener hears of it and
  // the kinds have moved.
  level.settle_all();
  // Removed before the first ASSERT, which would leave the function early with the game still
  // pointing at a local listener.
  game.events().remove_listener(&recorder);
  ASSERT_EQ(moves.size(), 1u);
  // Each vindel goes to the place of the next one in the list, so (1, 0), followed by (0, 0), ends
  // there.
  EXPECT_EQ(moves[0], (PositionList{{0, 1}, {1, 0}, {0, 0}}));
  EXPECT_EQ(level.board().at(0, 0).kind, 1) << "the vindel of (1, 0) went to (0, 0)";
}

TEST_F(BoardControlTest, LeavingTheBoardClearsTheSelection) {
  move_to(139, 92);
  // 50 lies left of the board's edge at 100, so nothing is near enough to choose.
  move_to(50, 92);
  EXPECT_FALSE(control().selection().has_current());
  EXPECT_FALSE(level.board().at(0, 0).highlighted);
  EXPECT_EQ(control().selection_frame(), nullptr);
  left();
  EXPECT_EQ(engine->rotating_count(), 0);
  move_to(139, 92);
  EXPECT_TRUE(control().selection().has_current()) << "back in, the nearest again";
}

TEST_F(BoardControlTest, ArmedBonuses) {
  // The last three fields are what is expected after the press: whether the bonus is still armed,
  // how often its callback ran and how many cells are being removed.
  struct Case {
    const char* name;
    bool right_press;
    bool lock_a_cell;
    bool still_armed;
    int done_calls;
    int removing;
  } cases[] = {
      {"a left press applies it", false, false, false, 1, 3},
      {"a right press disarms it without a move", true, false, false, 0, 0},
      {"a refused bonus stays armed", false, true, true, 0, 0},
  };
  // The cases share one control and one level, so each round has to end disarmed, unlocked,
  // settled and with the cursor off the board.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int done = 0;
    control().arm_bonus(boost::make_shared<CutBonus>(), [&done] { ++done; });
    move_to(139, 92);
    EXPECT_EQ(control().bonus_frame(), skin.selection_image(selection_down, "cut"));
    // (1, 0) is one of the three chosen cells; one busy cell is enough for the bonus to be
    // refused. It is locked after the move, so the selection is already made.
    if (c.lock_a_cell) level.board_view().lock({1, 0});
    c.right_press ? right() : left();
    EXPECT_EQ(static_cast<bool>(control().armed_bonus()), c.still_armed);
    EXPECT_EQ(done, c.done_calls);
    EXPECT_EQ(engine->removing_count(), c.removing);
    // While a bonus is armed neither press turns the triangle, even when the bonus is refused or
    // dropped.
    EXPECT_EQ(engine->rotating_count(), 0);
    if (c.lock_a_cell) level.board_view().unlock({1, 0});
    // An empty pointer disarms. The refused case needs this, as its bonus would otherwise still be
    // armed in the next round.
    control().arm_bonus(boost::shared_ptr<Bonus>(), boost::function<void()>());
    EXPECT_EQ(control().bonus_frame(), nullptr);
    level.settle_all();
    move_to(50, 92);
  }
}

TEST_F(BoardControlTest, TheBeforeMoveCheckIsAskedOnlyForIllVindels) {
  struct Case {
    const char* name;
    bool ill;
    bool answer;
    int asked;
    int rotating;
  } cases[] = {{"healthy vindels: not asked", false, false, 0, 3},
               {"an ill one: asked and allowed", true, true, 1, 3},
               {"an ill one: asked and refused", true, false, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int asked = 0;
    // Set anew in each round, so the counter and the case it refers to are those of the current
    // round.
    control().set_before_move_callback([&](BoardController&, const PositionList& p) {
      ++asked;
      EXPECT_EQ(p, kTriangle);
      return c.answer;
    });
    // One ill vindel among the three is enough for the question. The state is written in each
    // round because the turns before have moved the vindels about.
    level.board().at(0, 1).state = c.ill ? state_ill : state_healthy;
    move_to(139, 92);
    left();
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(engine->rotating_count(), c.rotating);
    level.settle_all();
    move_to(50, 92);
  }
}

TEST_F(BoardControlTest, EventsAnotherControlTookAreIgnoredEntirely) {
  move_to(139, 92);
  dravo::kite::Control other;
  input.cursor = {300, 200};
  dravo::kite::PositionEvent moved(input, {0, 0});
  // A handler on the event marks it as taken; the control then keeps its old cursor, x 139, rather
  // than the new 300.
  moved.set_handler(&other);
  control().handle(moved);
  EXPECT_EQ(control().last_cursor().x, 139);
  dravo::kite::SelectPressEvent press(input);
  press.set_handler(&other);
  control().handle(press);
  EXPECT_EQ(engine->rotating_count(), 0);
  dravo::kite::KeyPressEvent key(input, 13, 0);
  EXPECT_FALSE(control().wants(key).value());
  // wants() goes by the kind of event: this press is wanted although another control holds it. The
  // taken check belongs to handle().
  EXPECT_TRUE(control().wants(press).value());
}

TEST_F(BoardControlTest, FindPairsModeIgnoresTheBoardButKeepsTheCursor) {
  board->set_find_pairs_mode();
  // The same point chooses a triangle in the normal mode, so the missing selection below comes
  // from the mode alone.
  move_to(139, 92);
  EXPECT_EQ(control().last_cursor().y, 92);
  EXPECT_FALSE(control().selection().has_current());
  left();
  right();
  EXPECT_EQ(engine->rotating_count(), 0);
  kite_test::Canvas canvas(300, 200);
  control().draw(&canvas.graphics());
  EXPECT_TRUE(canvas.untouched());
}

class ShootingTest : public BoardControlTest {
 protected:
  ShootingTest() {
    // Stands in for the level's decision: it notes the kind of each vindel shot and answers with
    // the flag the test has set.
    board->start_shooting([this](int32_t kind) {
      asked.push_back(kind);
      return gather;
    });
    shooter = control().shoot_controller().get();
    listener.shots = &shots;
    game.events().add_listener(&listener);
  }
  // Runs before the base class drops the board, and before the listener itself is destroyed, so
  // the game is not left with a dead pointer.
  ~ShootingTest() override { game.events().remove_listener(&listener); }

  // The first flight still falling; the cursor moved to its middle.
  ShootFlightPtr aim() {
    for (const ShootFlightPtr& flight : shooter->flights()) {
      if (flight->fall->is_finished()) continue;
      const ScreenPoint at = flight->view->position();
      // Cells are 40 x 40, so 20 in and 20 down is the middle of the picture.
      move_to(at.x + 20, at.y + 20);
      // Asks the shooter instead of returning the loop's flight, since another flight may cover
      // that point and would be the one hit.
      return shooter->flight_at({at.x + 20, at.y + 20});
    }
    return ShootFlightPtr();
  }

  struct Shots : GameEventsListener {
    std::vector<FlightEntry*>* shots;
    void on_cell_shot(BoardController&, CellView&, FlightEntry& shot) override { shots->push_back(&shot); }
  } listener;
  std::vector<FlightEntry*> shots;
  std::vector<int32_t> asked;
  bool gather = true;
  ArriveCellForShootController* shooter = nullptr;
};

// The run of hits goes 1, 0, 1, 0: a gathered shot adds one, while a shot not gathered and a miss
// both set it back.
TEST_F(ShootingTest, ShotsAreReportedAndMissesResetTheRun) {
  ASSERT_NE(shooter, nullptr);
  EXPECT_FALSE(shooter->flights().empty()) << "the rain ran before the level began";
  EXPECT_EQ(level.controllers().back().get(), shooter) << "in the level's list";
  ShootFlightPtr target = aim();
  ASSERT_TRUE(target);
  left();
  EXPECT_TRUE(target->fall->is_finished());
  EXPECT_EQ(asked, std::vector<int32_t>{target->cell->kind});
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0], target.get());
  EXPECT_EQ(shooter->hits(), 1);
  EXPECT_EQ(game.played.back(), "/board/shoot_vindels/shot_and_gather");

  gather = false;
  target = aim();
  ASSERT_TRUE(target);
  left();
  EXPECT_TRUE(target->fall->is_finished()) << "shot, though not gathered";
  EXPECT_EQ(shots.size(), 2u);
  EXPECT_EQ(shooter->hits(), 0);
  EXPECT_EQ(game.played.back(), "/board/shoot_vindels/shot_not_gather");

  gather = true;
  target = aim();
  left();
  EXPECT_EQ(shooter->hits(), 1);
  move_to(-500, -500);
  left();
  EXPECT_EQ(shooter->hits(), 0) << "a miss ends the run";
  // The miss reports no shot, so the count stays at the three flights that were hit.
  EXPECT_EQ(shots.size(), 3u);
  EXPECT_EQ(game.played.back(), "/board/shoot_vindels/empty_shot");
}

TEST_F(ShootingTest, TheBoardAndTheSelectionRestWhileShooting) {
  move_to(139, 92);
  EXPECT_FALSE(control().selection().has_current());
  kite_test::Canvas canvas(300, 200);
  control().draw(&canvas.graphics());
  EXPECT_TRUE(canvas.untouched());
}

TEST_F(ShootingTest, TheControlFinishesItsRainAndBuzzWhenItGoes) {
  // Copies of the shared pointers keep the flights alive for the checks after the board and its
  // control are gone.
  std::vector<ShootFlightPtr> flights(shooter->flights().begin(), shooter->flights().end());
  board.reset();
  for (const ShootFlightPtr& flight : flights) EXPECT_TRUE(flight->fall->is_finished());
  // A few steps give the level time to drop the finished controllers before its list is searched.
  for (int i = 0; i < 3; ++i) level.step(0.032f);
  for (const boost::shared_ptr<Controller>& left : level.controllers()) {
    EXPECT_EQ(dynamic_cast<FallCellForShootController*>(left.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ArriveCellForShootController*>(left.get()), nullptr);
    EXPECT_EQ(dynamic_cast<BuzzToSelController*>(left.get()), nullptr);
  }
}

}  // namespace
}  // namespace view_test
