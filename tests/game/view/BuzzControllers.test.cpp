/*
 * Plays buzz animations on small boards with fixed time steps and reads the outcome from the cell
 * views they move. A single entry is swung by itself first, then two controllers that run many of
 * them: one shakes a whole board and reports each position as it ends, the other takes cells one
 * by one and goes idle between buzzes. Controller and test share the views, so their locks and
 * float positions show whether a cell is buzzing or back at rest.
 */
#include "game/view/BuzzControllers.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <set>

#include "game/view/BoardView.h"
#include "tests/game/view/ViewFixture.h"

namespace view_test {
namespace {

class BuzzTest : public ViewSkinFixture {
 protected:
  CellSkin skin{"test", "simple", {0, 0}, {0, 0}};
  RedrawLinkPtr link = boost::make_shared<RedrawLink>();
};

// The speeds a buzz swings at, in order, until it ends.
std::vector<float> swings(BuzzEntry entry, float dt) {
  // The entry is a copy, so the caller's own swing starts fresh afterwards, but the view it points
  // to is shared and does move.
  std::vector<float> speeds;
  for (int i = 0; i < 1000 && entry.swing(dt); ++i) {
    if (speeds.empty() || speeds.back() != entry.speed) speeds.push_back(entry.speed);
  }
  return speeds;
}

TEST_F(BuzzTest, SwingsSlowDownAndShrinkUntilTheBuzzEnds) {
  Board board = make_board({"A"});
  BoardView view(board, skin);
  BuzzEntry all;
  all.view = view.cell_view(0, 0);
  all.amplitude = 0.1f;
  all.direction = {30, 30};
  all.speed_loss = 3;
  all.amplitude_step = 0.05f;
  // Each swing turns round and loses speed_loss: 15, then -(15 - 3) = -12, then 9, then -6.
  EXPECT_EQ(swings(all, 0.01f), (std::vector<float>{15, -12, 9, -6}));
  BuzzEntry to_selection = all;
  to_selection.amplitude = 0.01f;
  to_selection.speed_loss = 4;
  to_selection.amplitude_step = 0.005f;
  EXPECT_EQ(swings(to_selection, 0.01f), (std::vector<float>{15, -11, 7, -3}));
  // The first swing goes 3 pixels out towards the lower right.
  for (int i = 0; i < 7; ++i) all.swing(0.01f);
  // Seven updates at speed 15 cover 15 x 0.07 = 1.05, just past the whole swing, whose length is
  // amplitude 0.1 x direction 30 = 3.
  EXPECT_FLOAT_EQ(view.cell_view(0, 0)->float_position().x, 3.0f);
  EXPECT_FLOAT_EQ(view.cell_view(0, 0)->float_position().y, 3.0f);
}

TEST_F(BuzzTest, TheWholeBoardShakesRowByRowSkippingHoles) {
  Board board = make_board({"A_", "B.", "CD", "EF", "GH"});
  BoardView view(board, skin);
  // A multiset keeps duplicates, so a position reported twice would raise the size checked below.
  std::multiset<Position> done;
  BuzzAllController buzz(view, link, [&](const Position& p) { done.insert(p); });
  EXPECT_EQ(view.cell_view(1, 0)->busy_count(), 1) << "the hole keeps its own lock only";
  EXPECT_TRUE(view.cell_view(1, 1)->is_busy()) << "a position without a vindel buzzes too";
  const float dt = 0.032f;
  int first_move_row0 = 0, first_move_row4 = 0;
  for (int update = 1; update <= 100 && !buzz.is_finished(); ++update) {
    buzz.update(dt);
    // Zero means "not moved yet", which is why the updates are numbered from 1.
    if (!first_move_row0 && view.cell_view(0, 0)->uses_float_position()) first_move_row0 = update;
    if (!first_move_row4 && view.cell_view(0, 4)->uses_float_position()) first_move_row4 = update;
  }
  EXPECT_TRUE(buzz.is_finished());
  EXPECT_EQ(first_move_row0, 1);
  EXPECT_EQ(first_move_row4, 7) << "0.2 s later: 6 updates of 0.032 s leave 0.008 s";
  // Two columns by five rows make 10 positions, less the one hole.
  EXPECT_EQ(done.size(), 9u);
  EXPECT_EQ(done.count(Position(1, 0)), 0u);
  for (int32_t r = 0; r < 5; ++r) {
    EXPECT_FALSE(view.cell_view(0, r)->is_busy());
    EXPECT_FALSE(view.cell_view(0, r)->uses_float_position()) << "back at rest";
    EXPECT_EQ(view.cell_view(0, r)->position().y, 35 * r);
  }
  EXPECT_TRUE(view.cell_view(1, 0)->is_busy());
}

TEST_F(BuzzTest, ABuzzCutShortLetsItsViewsGoUntold) {
  Board board = make_board({"AB"});
  BoardView view(board, skin);
  int told = 0;
  {
    // The inner scope destroys the controller in mid-buzz; that must release the locks and put the
    // views back without a callback.
    BuzzAllController buzz(view, link, [&](const Position&) { ++told; });
    buzz.update(0.032f);
  }
  EXPECT_EQ(told, 0);
  EXPECT_FALSE(view.cell_view(0, 0)->is_busy());
  EXPECT_EQ(view.cell_view(0, 0)->position().x, 0);
}

TEST_F(BuzzTest, SelectedCellsTwitchTowardsTheCentreAndSnapBackWhenTheyMove) {
  Board board = make_board({"AB", "CD"});
  BoardView view(board, skin);
  BuzzToSelController buzz(link);
  buzz.add_cell(view.cell_view(0, 0), {100, 0});
  // This cell rests at x 42 and is pulled straight down, so its x stays 42 throughout.
  buzz.add_cell(view.cell_view(1, 0), {42, 100});
  buzz.update(0.032f);
  EXPECT_GT(view.cell_view(0, 0)->float_position().x, 0.0f);
  EXPECT_LE(view.cell_view(0, 0)->float_position().x, 1.0f) << "1 % of the way";
  // Added again mid-buzz: it starts over from its rest position.
  buzz.add_cell(view.cell_view(0, 0), {0, 100});
  EXPECT_EQ(view.cell_view(0, 0)->float_position().x, 0.0f);
  // A lock taken by someone else makes the controller drop the cell and return it to rest on its
  // next update.
  view.cell_view(1, 0)->lock();  // it starts to rotate
  buzz.update(0.032f);
  EXPECT_FALSE(view.cell_view(1, 0)->uses_float_position());
  EXPECT_EQ(view.cell_view(1, 0)->position().x, 42);
  for (int i = 0; i < 200 && !buzz.is_idle(); ++i) buzz.update(0.032f);
  EXPECT_TRUE(buzz.is_idle());
  EXPECT_FALSE(buzz.is_finished()) << "it lives on, idle";
  EXPECT_EQ(view.cell_view(0, 0)->position().y, 0);
}

}  // namespace
}  // namespace view_test
