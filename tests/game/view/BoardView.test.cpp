/*
 * Checks that a board view follows its board: where the views stand, which lies on top, when
 * overlays and bonus icons show, and when the board counts as at rest. Each view refers to the
 * board's own cell, so the tests change the board and then ask for a new image or position.
 * Drawing is checked on small canvases, mostly by single pixels whose colour tells which picture
 * was drawn there.
 */
#include "game/view/BoardView.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <sstream>

#include "dravo/stream.h"
#include "game/rules/BoardRecords.h"
#include "game/view/CellView.h"
#include "tests/game/view/ViewFixture.h"
#include "tests/game/view/ViewLevel.h"

namespace view_test {
namespace {

// The skin's origin is zero, so positions come from the cell pitch alone: 40 + 2 = 42 across and
// 40 - 5 = 35 down.
class BoardViewTest : public ViewSkinFixture {
 protected:
  // Cells 40 x 40, 2 apart across, overlapping by 5 down.
  CellSkin skin{"test", "simple", {0, 0}, {0, 0}};
};

TEST_F(BoardViewTest, OneViewPerPositionPlacedByTheSkin) {
  Board board = make_board({"ABC_", "DEFG"});
  BoardView view(board, skin);
  ASSERT_EQ(view.view_count(), 8u);
  // Compares addresses: the view looks at the board's cell itself and holds no copy.
  EXPECT_EQ(&view.cell_view(2, 1)->cell(), &board.at(2, 1));
  // Row 1 is shifted right by half a cell, so column 2 stands at 84 + 20 = 104.
  EXPECT_EQ(view.cell_view(2, 1)->position().x, 2 * 42 + 20);
  EXPECT_EQ(view.cell_view(2, 1)->position().y, 35);
  EXPECT_EQ(view.cell_view(1, 0)->image(), skin.image_for(1, state_healthy));
  EXPECT_TRUE(view.cell_view(3, 0)->is_busy()) << "the hole is locked for good";
  EXPECT_EQ(view.cell_view(3, 0)->busy_count(), 1);
  EXPECT_FALSE(view.cell_view(3, 1)->is_busy());
}

TEST_F(BoardViewTest, IndexesOutsideTheVectorThrow) {
  Board nine = make_board(std::vector<std::string>(9, "AAAAAAAAA"));
  BoardView view(nine, skin);
  EXPECT_EQ(&view.cell_view(8, 8)->cell(), &nine.at(8, 8));
  // The index is row * 9 + column and there are 81 views. These four give 81, -1, -9 and 81, all
  // outside.
  for (const Position p : {Position(0, 9), Position(-1, 0), Position(0, -1), Position(81, 0)}) {
    try {
      view.cell_view(p);
      ADD_FAILURE() << p.column << "," << p.row << " has a view";
    } catch (const std::out_of_range& e) {
      // The text is checked too, so a replacement for the range check has to throw with this same
      // message.
      EXPECT_STREQ(e.what(), "vector");
    }
  }
  // Like the board, only the flat index is checked: (9, 0) is the first cell of row 1.
  EXPECT_EQ(&view.cell_view(9, 0)->cell(), &nine.at(0, 1));
}

TEST_F(BoardViewTest, AnEmptyBoardHasNoViewsAndDrawsNothing) {
  // Five rows without columns and no rows at all are different inputs; both must give zero views.
  for (const auto& rows : {std::vector<std::string>(5, ""), std::vector<std::string>()}) {
    Board board = make_board(rows);
    BoardView view(board, skin);
    EXPECT_EQ(view.view_count(), 0u);
    kite_test::Canvas canvas(50, 50);
    view.draw(canvas.graphics());
    EXPECT_TRUE(canvas.untouched());
    EXPECT_FALSE(view.update(0.1f));
  }
}

// Where two views overlap, the blue of the pixel tells which lies on top: kind 0 has little,
// kind 2 much.
TEST_F(BoardViewTest, NewerCellsLieOverOlderOnesAndEqualSerialsKeepIndexOrder) {
  struct Case {
    const char* name;
    int newer;  // the column given a newer cell, -1 for equal serials
    int grown;  // the column of the view scaled to 1.2
    // The pictures cover 0 to 39 and 42 to 81. At 1.2 a picture is 48 wide and grows 4 to each
    // side, so the right one reaches back to 38 and the left one up to 44. Hence 39 is shared when
    // the right one grows, and 42 when the left one does.
    int x;      // a pixel both pictures cover
    bool right_on_top;
  } cases[] = {
      {"an arrival at 1.2 over its older neighbour", 1, 1, 39, true},
      {"an older vindel at 1.2 under its newer neighbour", 0, 1, 39, false},
      {"equal serials: the right one over the grown left", -1, 0, 42, true},
      {"equal serials: the grown right one on top", -1, 1, 39, true},
  };
  for (const Case& c : cases) {
    Board board = make_board({"AC"});  // one serial for both
    // A freshly made cell has a newer serial. It gets the kind it had before, 0 or 2, so only the
    // stacking changes and not the picture.
    if (c.newer >= 0) board.set(c.newer, 0, Cell(c.newer == 0 ? 0 : 2));
    BoardView view(board, skin);
    view.cell_view(c.grown, 0)->set_scale(1.2f);
    kite_test::Canvas canvas(90, 50, 0);
    view.draw(canvas.graphics());
    // Blue is the lowest byte of the pixel; above 0x90 it comes from kind 2, the right-hand
    // vindel.
    const uint32_t blue = canvas.pixel(c.x, 25) & 0xFF;
    EXPECT_EQ(blue > 0x90, c.right_on_top) << c.name << std::hex << " blue " << blue;
  }
}

TEST_F(BoardViewTest, OverlaysOnlyOnHighlightedIllAndDeadVindels) {
  Board board = make_board({"AAAAA"});
  const int states[] = {state_healthy, state_ill, state_dead, state_ill, state_dead};
  const bool highlighted[] = {true, true, true, false, false};
  const bool marked[] = {false, true, true, false, false};
  for (int c = 0; c < 5; ++c) {
    board.at(c, 0).state = states[c];
    board.at(c, 0).highlighted = highlighted[c];
  }
  BoardView view(board, skin);
  for (int c = 0; c < 5; ++c) view.cell_view(c, 0)->update_image();
  kite_test::Canvas drawn(220, 40), bare(220, 40);
  view.draw(drawn.graphics());
  // The second drawing differs only in the highlight, so a pixel that changes between the two
  // belongs to an overlay.
  for (int c = 0; c < 5; ++c) board.at(c, 0).highlighted = false;
  view.draw(bare.graphics());
  for (int c = 0; c < 5; ++c) {
    // The same spot in each cell, 30 across and 10 down, with the columns 42 apart. The
    // highlighted healthy vindel must show no change there.
    EXPECT_EQ(drawn.pixel(c * 42 + 30, 10) != bare.pixel(c * 42 + 30, 10), marked[c]) << "column " << c;
  }
}

TEST_F(BoardViewTest, TheSeamMovesTheViewsOfItsPositions) {
  Board board = make_board({"AB", "CD"});
  board.at(1, 1).bonus_name = "bomb";
  BoardView view(board, skin);
  BoardViewPort& port = view;
  const Position p(1, 1);
  port.lock(p);
  port.lock(p);
  // Locks are counted: after two locks and one unlock the position is still busy.
  port.unlock(p);
  EXPECT_TRUE(port.is_busy(p));
  port.set_vacating(p, true);
  EXPECT_TRUE(view.cell_view(p)->is_vacating());
  port.set_alpha(p, 0.25f);
  port.set_scale(p, 1.5f);
  EXPECT_FLOAT_EQ(view.cell_view(p)->alpha(), 0.25f);
  EXPECT_FLOAT_EQ(view.cell_view(p)->scale(), 1.5f);
  view.cell_view(p)->set_float_position(3.5f, 4.5f);
  // Puts the view back on its board place and ends the floating one: 42 for column 1 plus 20 for
  // the shifted row gives 62.
  port.refresh_position(p);
  EXPECT_EQ(port.view_position(p).x, 62);
  EXPECT_FALSE(view.cell_view(p)->uses_float_position());
  // Emptying the cell takes its picture, hence the width of 0, but not its bonus name, so an icon
  // is still found for it below.
  board.at(p).kind = kind_none;
  port.refresh_image(p);
  EXPECT_EQ(port.image_size(p).width, 0);
  EXPECT_EQ(port.image_size({0, 0}).height, 40);
  EXPECT_TRUE(port.refresh_bonus_icon(p));
  EXPECT_FALSE(port.refresh_bonus_icon({0, 1}));
  kite_test::Canvas canvas(10, 10);
  view.draw(canvas.graphics());  // picture less: the icon stays but nothing is drawn
  EXPECT_TRUE(view.update(0.1f)) << "the icon's next frame";
}

TEST_F(BoardViewTest, ABoardReadOverALiveViewIsDrawnFromTheSameSlots) {
  Board board = make_board({"ABC", "DEF"});
  BoardView view(board, skin);
  Board read = make_board({"HGF", "EDC"});
  // Opened for reading and writing, so the board written into it can be read back from the same
  // buffer.
  std::stringbuf bytes(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
  dravo::io::OStream out(&bytes);
  write_board(out, read);
  dravo::io::IStream in(&bytes);
  // The board read has the same three columns and two rows, so the views made earlier still match
  // its cells one for one.
  read_board(in, board);
  ASSERT_TRUE(in.good());
  for (int32_t r = 0; r < 2; ++r) {
    for (int32_t c = 0; c < 3; ++c) view.cell_view(c, r)->update_image();
  }
  // Letters count from A as 0, so the H now in the first cell is kind 7.
  EXPECT_EQ(view.cell_view(0, 0)->cell().kind, 7);
  kite_test::Canvas canvas(150, 90);
  view.draw(canvas.graphics());
  EXPECT_FALSE(canvas.untouched());
}

TEST_F(BoardViewTest, AtRestWhileNoVindelsViewIsBusy) {
  rules_test::TestGame game;
  ViewLevel level(game, make_board({"ABAB", "CDC_", "BABA"}), skin);
  BoardController& engine = level.attach();
  // The hole at (3, 1) is locked from the start, yet the board is at rest, so holes do not count.
  EXPECT_TRUE(board_at_rest(engine));
  level.board_view().lock({3, 0});
  EXPECT_FALSE(board_at_rest(engine));
  level.board_view().unlock({3, 0});
  level.board().at(1, 1).kind = kind_none;
  // The same kind of lock that broke the rest at (3, 0) has no effect here, because the kind was
  // cleared first.
  level.board_view().lock({1, 1});
  EXPECT_TRUE(board_at_rest(engine)) << "an empty position's view does not count";
}

}  // namespace
}  // namespace view_test
