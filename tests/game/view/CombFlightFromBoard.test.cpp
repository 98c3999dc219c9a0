// A formed comb leaves the board as its cells show: the picture of their views flies from
// their top left to the buyer's point, shrinking to 0.4 of its size.
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "ViewLevel.h"
#include "game/rules/BoardController.h"
#include "game/view/CellsPicture.h"
#include "game/view/FlyCombController.h"

namespace view_test {
namespace {

class CombFlightFromBoard : public ViewSkinFixture {
 protected:
  CellSkin skin{"test", "simple", {100, 50}, {400, 300}};
  rules_test::TestGame game;
};

TEST_F(CombFlightFromBoard, ThePictureOfTheCellsFliesToTheBuyerAtFourTenthsItsSize) {
  ViewLevel level(game, make_board({"ABC", "BCA", "CAB"}), skin);
  level.attach();
  // (0, 0) and (1, 0): 42 apart, 40 x 40 each; (1, 1) lies half a cell (20) right, 35 lower.
  const PositionList cells{{0, 0}, {1, 0}, {1, 1}};
  const auto picture = make_cells_picture(level.board_view(), cells);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetWidth(), 42 + 20 + 40);
  EXPECT_EQ(picture->GetHeight(), 35 + 40);
  EXPECT_EQ(make_cells_picture(level.board_view(), {}), nullptr);

  FlyCombController flights(ControlHandle(), &level);
  int landed = 0;
  flights.start_flight(boost::shared_ptr<Comb>(), cells, {100, 50}, {700, 100}, [&landed] { ++landed; });
  dravo::math::Point2<float> last;
  for (int i = 0; i < 200 && landed == 0; ++i) {
    last = flights.first_position();
    flights.update(0.032f);
  }
  EXPECT_EQ(landed, 1);
  // Final size 41 x 30: the picture ends with its top left half of that before the point.
  EXPECT_FLOAT_EQ(last.x, 700.0f - 20.0f);
  EXPECT_FLOAT_EQ(last.y, 100.0f - 15.0f);
}

}  // namespace
}  // namespace view_test
