// The puzzle's target miniature and its zoom onto the board.
#include "game/view/PuzzleSampleControl.h"

#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "game/view/CellSkin.h"

namespace dravo {
namespace vindels {
namespace {

using view_test::Point2;

const uint32_t kBack = 0xFF202020u;

// The board 425 x 500 at (150, 55), the miniature 85 x 100 at (620, 40): a fifth of the board.
// Cells 40 x 40, spacing (2, -5): cell (c, r) at (42 c + 20 (odd rows), 35 r) on the board.
class PuzzleSampleTest : public view_test::CellPanelTest {
 protected:
  PuzzleSampleTest()
      : view_test::CellPanelTest(R"(<puzzle_sample_control position="620, 40" dimensions="85, 100"/>)"),
        skin("test", "simple", {150, 55}, {425, 500}) {}
  static BoardRecord map(int32_t width, int32_t height, std::vector<int32_t> cells) {
    BoardRecord m;
    m.width = width;
    m.height = height;
    m.cells = std::move(cells);
    return m;
  }
  // Whether the canvas shows something other than the background at the point.
  static bool painted(kite_test::Canvas& canvas, int x, int y) { return !view_test::PixelNear(canvas.pixel(x, y), kBack); }
  CellSkin skin;
};

TEST_F(PuzzleSampleTest, TheMiniatureShowsTheTargetKindsOnly) {
  // (0, 0) kind 0, (1, 0) empty, (0, 1) 9: empty, (1, 1) kind 2.
  PuzzleSampleControl sample("root/puzzle_sample_control", map(2, 2, {1, 0, 9, 3}), skin);
  kite_test::Canvas canvas(85, 100, kBack);
  sample.draw(&canvas.graphics());
  EXPECT_TRUE(painted(canvas, 5, 5)) << "(0, 0) at (0, 0), 8 x 8";
  EXPECT_FALSE(painted(canvas, 8, 4)) << "8 pixels wide";
  EXPECT_FALSE(painted(canvas, 10, 4)) << "(1, 0) is empty";
  EXPECT_FALSE(painted(canvas, 5, 10)) << "(0, 1) holds 9: empty";
  EXPECT_TRUE(painted(canvas, 12 + 5, 7 + 5)) << "(1, 1) at nearest(62 / 5), nearest(35 / 5)";
  EXPECT_FALSE(painted(canvas, 11, 10));
}

TEST_F(PuzzleSampleTest, TheZoomMovesEachPictureOntoItsCellInOneSecond) {
  view_test::Control screen;
  PuzzleSampleControl sample("root/puzzle_sample_control", map(2, 2, {1, 0, 9, 3}), skin);
  screen.add_child(sample);
  EXPECT_EQ(sample.position().x, 620);
  EXPECT_EQ(sample.size().height, 100);
  EXPECT_FALSE(sample.update(0.1f)) << "no zoom before it is shown";
  sample.show_sample();
  EXPECT_EQ(sample.position().x, 0) << "spread over the screen";
  EXPECT_EQ(sample.size().width, 800);
  EXPECT_TRUE(sample.update(0.5f));

  kite_test::Canvas half(800, 600, kBack);
  sample.draw(&half.graphics());
  // (0, 0): from (620, 40) to (150, 55), halfway (385, 48), 24 x 24 (between 8 and 40).
  EXPECT_TRUE(painted(half, 385 + 20, 48 + 20));
  EXPECT_FALSE(painted(half, 385 + 25, 48 + 20));
  EXPECT_FALSE(painted(half, 384, 60));
  // (1, 1): from (632, 47) to (212, 90), halfway (422, 69).
  EXPECT_TRUE(painted(half, 422 + 20, 69 + 20));
  // Nothing flies for the empty cells: (1, 0) would pass (426, 40).
  EXPECT_FALSE(painted(half, 430, 41));

  EXPECT_FALSE(sample.update(5.0f)) << "a large step ends the zoom";
  EXPECT_EQ(sample.phase(), 1.0f) << "exactly, never beyond";
  kite_test::Canvas done(800, 600, kBack);
  sample.draw(&done.graphics());
  EXPECT_TRUE(painted(done, 170, 75)) << "over the board's cell (0, 0), full size";
  EXPECT_TRUE(painted(done, 189, 94));
  EXPECT_FALSE(painted(done, 190, 60));
}

TEST_F(PuzzleSampleTest, ShortMapsAndEmptyBoardsDrawWhatTheyHave) {
  PuzzleSampleControl short_map("root/puzzle_sample_control", map(3, 3, {2, 2}), skin);
  kite_test::Canvas canvas(85, 100, kBack);
  short_map.draw(&canvas.graphics());
  EXPECT_TRUE(painted(canvas, 5, 5));
  EXPECT_TRUE(painted(canvas, 9, 5)) << "the second cell at nearest(42 / 5) = 8";
  EXPECT_FALSE(painted(canvas, 5, 10)) << "nothing past the end of the list";

  CellSkin empty_board("test", "simple", {150, 55}, {0, 0});
  PuzzleSampleControl nothing("root/puzzle_sample_control", map(2, 2, {1, 1, 1, 1}), empty_board);
  nothing.show_sample();
  nothing.update(0.5f);
  kite_test::Canvas none(800, 600, kBack);
  nothing.draw(&none.graphics());
  EXPECT_TRUE(none.untouched()) << "a board of size 0 draws nothing";
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
