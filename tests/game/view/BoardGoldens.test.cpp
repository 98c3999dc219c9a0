// What a player sees of the board in the game's own art: per vindel set every kind in every
// state, grass, each cover, highlighted ill and dead vindels, a hole, a fading vindel, one
// arriving at 1.2, one falling between two rows and a bonus icon; per size set the selection
// frames, plain and with the "cut" and "whirl" bonuses armed; the shoot level's rain.
#include <gtest/gtest.h>

#include "game/rules/Board.h"
#include "game/rules/Bonus.h"
#include "game/view/BoardControl.h"
#include "game/view/BoardView.h"
#include "game/view/CellSkin.h"
#include "game/view/CellView.h"
#include "game/view/ShootControllers.h"
#include "game/view/SlidingBoardControls.h"
#include "platform/base/Rand.h"
#include "tests/game/view/DataSkin.h"
#include "tests/game/rules/BoardFixture.h"
#include "tests/game/view/ViewLevel.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"

namespace view_test {
namespace {

using namespace dravo::vindels;

using BoardGoldens = DataSkinTest;

// Eight columns, six rows; the layout of the scene, row by row.
Board scene_board() {
  Board board;
  board.resize(8, 6);
  for (int32_t c = 0; c < 8; ++c) {
    for (int32_t state = state_healthy; state <= state_dead; ++state) board.set(c, state, Cell(c, state));
  }
  board.set(0, 3, Cell(kind_grass));
  const int32_t covers[] = {cover_weed, cover_web, cover_ice, cover_born_ice, cover_butterfly};
  for (int32_t i = 0; i < 5; ++i) {
    board.set(i + 1, 3, Cell(i));
    board.at(i + 1, 3).cover = covers[i];
  }
  board.at(6, 3).flags = 0;  // a hole
  board.set(7, 3, Cell(5));
  board.at(7, 3).bonus_name = "bomb";
  const int32_t row4[] = {6, 7, 0, 1, 2, 3, 4, 5};
  const int32_t row5[] = {6, 7, 0, 1, kind_none, 2, 3, 4};
  for (int32_t c = 0; c < 8; ++c) {
    board.set(c, 4, Cell(row4[c]));
    board.set(c, 5, Cell(row5[c]));
  }
  board.at(0, 4).state = state_ill;
  board.at(1, 4).state = state_dead;
  board.at(0, 4).highlighted = board.at(1, 4).highlighted = true;
  board.set(3, 4, Cell(1));  // the newest cell, arriving
  return board;
}

TEST_F(BoardGoldens, EveryVindelSetInEveryStateWithCoversAndAnimations) {
  for (const char* vindels : {"classic", "sad"}) {
    const CellSkin skin(vindels, "simple", {0, 0}, {425, 280});
    Board board = scene_board();
    BoardView view(board, skin);
    for (int32_t c = 0; c < 8; ++c) view.cell_view(c, 4)->update_image();
    view.cell_view(2, 4)->set_alpha(0.5f);
    view.cell_view(3, 4)->set_scale(1.2f);
    // Halfway from row 4 to row 5.
    const ScreenPoint from = skin.cell_screen_position(4, 4), to = skin.cell_screen_position(4, 5);
    view.cell_view(4, 4)->set_float_position(0.5f * static_cast<float>(from.x + to.x),
                                             0.5f * static_cast<float>(from.y + to.y));
    kite_test::Canvas canvas(450, 310, 0xFF284038u);
    canvas.graphics().Translate(10, 10);
    view.draw(canvas.graphics());
    EXPECT_TRUE(matches_golden(canvas.image(), std::string("board_") + vindels)) << vindels;
  }
}

// Columns: plain, "cut", "whirl"; rows: the up and down triangles and the ring of seven.
TEST_F(BoardGoldens, SelectionFramesOfTheSizeSetPlainAndWithBonuses) {
  const CellSkin skin("classic", "simple", {0, 0}, {175, 140});
  kite_test::Canvas canvas(3 * 240, 3 * 230, 0xFF284038u);
  const boost::shared_ptr<Bonus> bonuses[] = {boost::shared_ptr<Bonus>(), boost::make_shared<CutBonus>(),
                                              boost::make_shared<WhirlBonus>()};
  for (int row = 0; row < 3; ++row) {
    const bool ring = row == 2;
    rules_test::TestGame game;
    ViewLevel level(game, rules_test::make_board({"ABC", "DEF", "GHA"}), skin);
    BoardController& engine = level.attach();
    dravo::kite::Control root;
    SlidingBoardControls board(root, engine, skin, ring, false);
    board.show();
    BoardControl& control = board.board_control();
    // The cursor on the up triangle under (1, 0), the down one over (0, 0), the ring of (1, 1).
    ScreenPoint cursor = skin.cell_screen_position(1, 1);
    cursor = {cursor.x + 25, cursor.y + 25};
    for (const Candidate& c : build_candidates(skin, 3, 3)) {
      if (!ring && c.type == row && c.first == Position(row == selection_up ? 1 : 0, 0)) cursor = c.point;
    }
    for (int column = 0; column < 3; ++column) {
      control.arm_bonus(bonuses[column], boost::function<void()>());
      control.selection().reset();
      control.on_cursor_moved(cursor);
      EXPECT_TRUE(control.selection().has_current()) << row << "," << column;
      control.draw_to(&canvas.graphics(), 240 * column + 35, 230 * row + 45);
    }
  }
  EXPECT_TRUE(matches_golden(canvas.image(), "selection_frames_simple"));
}

// Falling vindels of several depths, fading lower down, and the points of two shots in a row.
TEST_F(BoardGoldens, TheShootLevelsRain) {
  const CellSkin skin("classic", "simple", {150, 55}, {425, 500});
  rules_test::TestGame game;
  rules_test::TestLevel level(game, rules_test::make_board({"A"}));
  level.generator.set({0, 1, 2, 3, 4});
  crt::srand(5);
  ArriveCellForShootController rain(level, skin, boost::make_shared<RedrawLink>(), 0.033f);
  std::vector<ShootFlightPtr> shot;
  for (const ShootFlightPtr& flight : rain.flights()) {
    if (shot.size() < 2 && !flight->fall->is_finished() && flight->view->position().y > 100) shot.push_back(flight);
  }
  ASSERT_EQ(shot.size(), 2u);
  for (const ShootFlightPtr& flight : shot) {
    flight->fall->finish();
    rain.shoot(*flight);
  }
  for (int i = 0; i < 5; ++i) {
    tick_controllers(level.controllers(), 0.033f);
    rain.update(0.033f);
  }
  kite_test::Canvas canvas(800, 600, 0xFF284038u);
  rain.draw(canvas.graphics());
  EXPECT_TRUE(matches_golden(canvas.image(), "shoot_rain"));
}

}  // namespace
}  // namespace view_test
