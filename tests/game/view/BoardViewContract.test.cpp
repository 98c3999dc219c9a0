// What the board engine relies on of a board view, run over the rules' fake and the real view:
// the same promises, so engine tests on the fake hold for the game. The real view uses the
// fixture's "flat" skin, laid out as the fake is (cells 40 x 30, no spacing).
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "game/view/BoardView.h"
#include "tests/game/rules/EngineFakes.h"
#include "tests/game/view/ViewFixture.h"

namespace view_test {
namespace {

struct FakeView {
  static std::unique_ptr<BoardViewPort> make(Board& board, const CellSkin&) {
    return std::make_unique<rules_test::FakeBoardView>(board);
  }
};
struct RealView {
  static std::unique_ptr<BoardViewPort> make(Board& board, const CellSkin& skin) {
    return make_board_view(board, skin);
  }
};

// Each test runs once per Maker and gets its own skin, board and view, so locks, names and kinds
// changed in one test don't reach the next.
template <class Maker>
class BoardViewContract : public ViewSkinFixture {
 protected:
  CellSkin skin{"flat", "flat", {100, 50}, {400, 300}};
  Board board = make_board({"AB_C", "DEFG", "_HAB"});
  // Declared after skin and board because it is built from both; the view is also destroyed before
  // the board it refers to.
  std::unique_ptr<BoardViewPort> view = Maker::make(board, skin);
};

using Views = ::testing::Types<FakeView, RealView>;
TYPED_TEST_SUITE(BoardViewContract, Views);

TYPED_TEST(BoardViewContract, EachViewIsItsBoardSlotAndHolesStayBusy) {
  // The base class depends on the type parameter, so fixture members are found only through
  // this->.
  BoardViewPort& view = *this->view;
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 4; ++c) {
      EXPECT_EQ(&view.cell({c, r}), &this->board.at(c, r)) << c << "," << r;
      // A slot with flags 0 is a hole, here (2, 0) and (0, 2), and is busy from the start.
      EXPECT_EQ(view.is_busy({c, r}), this->board.at(c, r).flags == 0) << c << "," << r;
      EXPECT_FALSE(view.is_vacating({c, r}));
    }
  }
  this->board.at(1, 1).kind = 6;
  EXPECT_EQ(view.cell({1, 1}).kind, 6) << "the view reads the slot, not a copy";
}

TYPED_TEST(BoardViewContract, LocksNestAndVacatingIsAFlagOfItsOwn) {
  BoardViewPort& view = *this->view;
  const Position p(1, 1);
  view.lock(p);
  view.lock(p);
  view.unlock(p);
  // Two locks need two unlocks: after the first unlock one lock is still held.
  EXPECT_TRUE(view.is_busy(p));
  view.unlock(p);
  EXPECT_FALSE(view.is_busy(p));
  view.set_vacating(p, true);
  EXPECT_TRUE(view.is_vacating(p));
  EXPECT_FALSE(view.is_busy(p));
  view.set_vacating(p, false);
  EXPECT_FALSE(view.is_vacating(p));
  const Position hole(2, 0);
  view.lock(hole);
  view.unlock(hole);
  // One lock and one unlock cancel out, so what keeps the hole busy was there before the test
  // touched it.
  EXPECT_TRUE(view.is_busy(hole)) << "the hole's own lock remains";
}

TYPED_TEST(BoardViewContract, ViewsStandOnTheGridWithTheirPicturesSize) {
  BoardViewPort& view = *this->view;
  for (const Position p : {Position(0, 0), Position(3, 0), Position(1, 1), Position(3, 2)}) {
    const ScreenPoint at = view.view_position(p);
    // Odd rows shift right by half a cell: (1, 1) stands at 1 * 40 + 20 = 60, 30, and (3, 2) at
    // 120, 60.
    EXPECT_EQ(at.x, p.column * 40 + (p.row % 2 ? 20 : 0)) << p.column << "," << p.row;
    EXPECT_EQ(at.y, p.row * 30) << p.column << "," << p.row;
    view.refresh_position(p);
    // Refreshing a cell that hasn't moved must leave its x alone.
    EXPECT_EQ(view.view_position(p).x, at.x);
  }
  EXPECT_EQ(view.image_size({1, 1}).width, 40);
  EXPECT_EQ(view.image_size({1, 1}).height, 30);
}

TYPED_TEST(BoardViewContract, AnIconShowsForACellWithABonus) {
  BoardViewPort& view = *this->view;
  // Set after the view was built, so the refresh has to read the name from the slot; its result
  // tells whether an icon shows.
  this->board.at(0, 1).bonus_name = "bomb";
  EXPECT_TRUE(view.refresh_bonus_icon({0, 1}));
  EXPECT_FALSE(view.refresh_bonus_icon({1, 1}));
  this->board.at(0, 1).bonus_name.clear();
  EXPECT_FALSE(view.refresh_bonus_icon({0, 1}));
}

TYPED_TEST(BoardViewContract, PositionsOffTheVectorThrow) {
  BoardViewPort& view = *this->view;
  // With 4 columns and 3 rows, (0, 3) is the first position below the last row; the others have a
  // negative column or row.
  for (const Position p : {Position(0, 3), Position(-1, 0), Position(0, -1)}) {
    EXPECT_THROW(view.is_busy(p), std::out_of_range) << p.column << "," << p.row;
    EXPECT_THROW(view.lock(p), std::out_of_range) << p.column << "," << p.row;
  }
}

}  // namespace
}  // namespace view_test
