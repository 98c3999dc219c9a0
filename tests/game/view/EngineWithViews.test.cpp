// The board engine over the real views and animations: moves, removals, falls and arrivals run
// to their end in the game's own timing, and detaching mid-animation leaves nothing running.
#include <gtest/gtest.h>

#include "game/view/BoardView.h"
#include "game/view/CellView.h"
#include "tests/game/view/ViewFixture.h"
#include "tests/game/view/ViewLevel.h"

namespace view_test {
namespace {

// The test runs the board engine with real cell views, stepping the level by hand, while a
// listener counts how often the engine reports idle. A detach in the middle of the animations must
// silence them, and a second attach must finish the work on the same board. At the end full checks
// that no cell with flags set lacks a kind; cells whose flags are zero do not count.
bool full(const Board& board) {
  for (const Cell& cell : board.cells()) {
    if (cell.flags != 0 && cell.kind == kind_none) return false;
  }
  return true;
}

class EngineWithViews : public ViewSkinFixture {
 protected:
  CellSkin skin{"test", "simple", {0, 0}, {0, 0}};
  rules_test::TestGame game;
};

TEST_F(EngineWithViews, DetachingWhileCellsFallArriveAndVanishLeavesNothingRunning) {
  ViewLevel level(game, make_board({"A.C", "D.F", "GHA"}), skin);
  level.generator.set({7, 6});
  rules_test::EngineJournal counter;
  game.events().add_listener(&counter);
  BoardController& engine = level.attach();
  engine.remove(0, 2, remove_fade);
  ASSERT_GT(engine.arriving_count() + engine.falling_count(), 0);
  ASSERT_EQ(engine.removing_count(), 1);
  level.step(0.032f);
  level.detach();
  for (int i = 0; i < 6; ++i) level.step(0.032f);
  EXPECT_EQ(counter.idle, 0);
  EXPECT_TRUE(level.controllers().empty());

  level.attach();
  // Waits for the engine and the finder together, for at most 200 steps (6.4 s).
  for (int i = 0; i < 200 && !(level.board_controller()->is_idle() && level.board_controller()->finder().is_empty());
       ++i) {
    level.step(0.032f);
  }
  EXPECT_TRUE(full(level.board()));
  EXPECT_EQ(counter.idle, 1);
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 3; ++c) {
      const CellView& view = *level.board_view().cell_view(c, r);
      EXPECT_FALSE(view.is_busy()) << c << "," << r;
      EXPECT_EQ(view.scale(), 1.0f);
      EXPECT_EQ(view.alpha(), 1.0f);
      EXPECT_EQ(view.position().x, skin.cell_screen_position(c, r).x);
    }
  }
  // The listener is local while the game belongs to the fixture and outlives it.
  game.events().remove_listener(&counter);
}

}  // namespace
}  // namespace view_test
