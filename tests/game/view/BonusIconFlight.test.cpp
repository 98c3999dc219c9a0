/*
 * Checks how a picked-up bonus icon leaves the board view and flies to a screen point. The view
 * first makes the icon from the board's bonus name; the float strings then take it over as a
 * chain, and updates run that chain until it is idle and the arrival callback has fired. Without
 * an icon no chain starts.
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "dravo/kite/gui/AnimationSpot.h"
#include "game/rules/EngineFakes.h"
#include "game/view/BoardView.h"
#include "game/view/CellView.h"
#include "game/view/FloatStringForSubmitController.h"
#include "game/view/SpotEffects2.h"

namespace view_test {
namespace {

class BonusIconFlight : public ViewSkinFixture {
 protected:
  CellSkin skin{"test", "simple", {100, 50}, {400, 300}};
  Board board = make_board({"AAA", "AAA", "AAA"});
  FloatStringForSubmitController strings{skin};
};

TEST_F(BonusIconFlight, ThePickedUpIconFliesFromItsCellToTheButtonOnce) {
  board.at(1, 1).bonus_name = "bomb";
  BoardView view(board, skin);
  ASSERT_TRUE(view.refresh_bonus_icon({1, 1}));
  int arrived = 0;
  strings.fly_bonus_icon(view, {1, 1}, {700, 500}, [&arrived] { ++arrived; });
  ASSERT_EQ(strings.chains().size(), 1u);
  const auto& flight = dynamic_cast<const dravo::vindels::FlyGatherBonusController2&>(*strings.chains().front());
  EXPECT_FALSE(view.cell_view(1, 1)->icon()) << "the view handed its icon over";
  // Board origin + the odd row's cell (62, 35) + the icon offset (26, 26): now on the screen.
  EXPECT_EQ(flight.spot()->position(), dravo::math::Point2<int>(188, 111));
  // The cap of 100 steps, 3.2 seconds, makes an endless flight fail instead of hang.
  for (int i = 0; i < 100 && !strings.is_idle(); ++i) strings.update(0.032f);
  EXPECT_TRUE(strings.is_idle());
  EXPECT_EQ(arrived, 1);
}

TEST_F(BonusIconFlight, NoIconNoFlight) {
  BoardView view(board, skin);
  strings.fly_bonus_icon(view, {0, 0}, {700, 500}, [] { FAIL(); });
  rules_test::FakeBoardView other(board);
  strings.fly_bonus_icon(other, {0, 0}, {700, 500}, [] { FAIL(); });
  EXPECT_TRUE(strings.is_idle());
}

}  // namespace
}  // namespace view_test
