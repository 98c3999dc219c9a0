/*
 * The board and its back board are moved as one here, and the left edge that decides when they are
 * off the screen is checked. Moves are relative and add up, while place_at_rest() returns both
 * parts to the skin's positions whatever came before.
 */
#include "game/view/SlidingBoardControls.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/view/BackBoardControl.h"
#include "game/view/BoardControl.h"
#include "tests/game/view/ViewFixture.h"
#include "tests/game/view/ViewLevel.h"

namespace view_test {
namespace {

using Point = dravo::math::Point2<int>;

// The board at (100, 50), its back board where the skin puts it: (30, 40).
class SlidingBoardTest : public ViewSkinFixture {
 protected:
  SlidingBoardTest() : ViewSkinFixture("", "", "30, 40") {
    engine = &level.attach();
    board = std::make_unique<SlidingBoardControls>(root, *engine, skin, false, true);
  }
  ~SlidingBoardTest() override { board.reset(); }

  CellSkin skin{"test", "simple", {100, 50}, {300, 200}};
  rules_test::TestGame game;
  ViewLevel level{game, make_board({"ABCD", "EFGH", "ABCD"}), skin};
  BoardController* engine = nullptr;
  dravo::kite::Control root;
  std::unique_ptr<SlidingBoardControls> board;
};

TEST_F(SlidingBoardTest, BothPartsSlideTogetherAndComeToRestWhereTheSkinPutsThem) {
  ASSERT_NE(board->back_board(), nullptr);
  EXPECT_EQ(board->back_board()->position(), Point(30, 40));
  // The first move is 800 - 100 = 700 to the right, taking the back board from 30 to 730. The
  // second adds (-13, 7) to both, which gives 787 and 717.
  board->move_by(800 - board->position().x, 0);
  board->move_by(-13, 7);
  EXPECT_EQ(board->board_control().position(), Point(787, 57));
  EXPECT_EQ(board->back_board()->position(), Point(717, 47));
  board->place_at_rest();
  EXPECT_EQ(board->board_control().position(), Point(100, 50));
  EXPECT_EQ(board->back_board()->position(), Point(30, 40));
}

// The back board's frame reaches left of the cells: the board is off the screen only once that
// frame is too.
TEST_F(SlidingBoardTest, ItsLeftEdgeIsTheBackBoardsFrameWhereThatReachesFurther) {
  const int32_t painted = board->back_board()->painted_left();
  EXPECT_LT(painted, 100) << "the frame reaches left of the first cells";
  board->move_by(800 - board->position().x, 0);
  // painted_left() is measured from the back board's own corner, hence the 730 added to it. The
  // frame decides the edge only when it starts less than 70 pixels into the back board.
  EXPECT_EQ(board->left_edge(), std::min(800, 730 + painted));
  // A board without a back board reports its own x. It starts at the skin's 100 although the first
  // board has been moved to 800.
  SlidingBoardControls bare(root, *engine, skin, false, false);
  EXPECT_EQ(bare.left_edge(), 100);
}

}  // namespace
}  // namespace view_test
