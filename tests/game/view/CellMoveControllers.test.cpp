/*
 * Runs the swap, fall, arrival and removal of cells on a 4 x 3 board, with hand-picked time steps
 * that expose their speeds, end points and update counts. Some tests construct a controller
 * directly, others get it from BoardAnimations, which hands its redraw link on to what it makes. A
 * controller moves, scales or fades the board's own cell views, so the tests read progress there,
 * while the callbacks raise one shared counter. Completion comes from an update, and a controller
 * destroyed before its end does not report any.
 */
#include "game/view/CellMoveControllers.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <boost/make_shared.hpp>

#include "game/view/BoardAnimations.h"
#include "game/view/BoardView.h"
#include "tests/game/view/ViewFixture.h"

namespace view_test {
namespace {

// Cells 40 x 40, 42 apart across and 35 down.
class CellMoveTest : public ViewSkinFixture {
 protected:
  CellSkin skin{"test", "simple", {0, 0}, {0, 0}};
  Board board = make_board({"ABCD", "EFGH", "ABCD"});
  // Built on the board and the skin, so it has to be declared after both.
  BoardView view{board, skin};
  RedrawLinkPtr link = boost::make_shared<RedrawLink>();
  BoardAnimations animations;
  int completions = 0;

  // Updates until the controller finishes; the number of updates, or -1 past the limit.
  int run(Controller& c, float dt, int limit = 100) {
    for (int i = 1; i <= limit; ++i) {
      c.update(dt);
      if (c.is_finished()) return i;
    }
    return -1;
  }
  // Where the view is now, not where its position rests: a view that has moved gives its moved
  // place.
  FloatPoint at(const Position& p) { return view.cell_view(p)->float_position(); }
};

TEST_F(CellMoveTest, ASwapMovesEachViewToTheNextOnesPlace) {
  // The views go round in a ring: (0, 0) to (1, 0), (1, 0) to (0, 1), and (0, 1) back to (0, 0).
  const PositionList moved = {{0, 0}, {1, 0}, {0, 1}};
  PositionList reported;
  SwapCellController swap(view, moved, link, [&](const PositionList& p) {
    reported = p;
    ++completions;
  });
  swap.update(0.1f);
  // 0.1 s covers 0.7 of the way, here 29.4 of 42 pixels. The view from (0, 1) starts at (20, 35),
  // as odd rows are shifted by half a cell, and is now at (6, 10.5).
  EXPECT_NEAR(at({0, 0}).x, 0.7f * 42, 1e-4);
  EXPECT_NEAR(at({0, 1}).x, 20 + 0.7f * (0 - 20), 1e-4) << "the last goes to the first";
  EXPECT_NEAR(at({0, 1}).y, 35 - 0.7f * 35, 1e-4);
  swap.update(0.1f);
  // Two updates would make 1.4 of the way; the move stops at 1, exactly on the place of (0, 1).
  EXPECT_EQ(at({1, 0}).x, 20.0f);
  EXPECT_EQ(at({1, 0}).y, 35.0f);
  EXPECT_EQ(completions, 0) << "the entries are dropped one update later";
  swap.update(0.1f);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(swap.is_finished());
  EXPECT_EQ(reported.size(), 3u);
}

// Each animation's length in updates of the game's step, and its completion called once.
TEST_F(CellMoveTest, EachAnimationEndsAfterItsUpdatesAndCompletesOnce) {
  const float dt = 0.032f;
  struct Case {
    const char* name;
    boost::shared_ptr<Controller> animation;
    // The counts follow from the speeds. The swap covers 7 x 0.032 = 0.224 an update, arrives on
    // the fifth (1.12) and drops its entries on the sixth. The arrival grows 0.16 an update,
    // stands at 1.28 after eight and is found large enough on the ninth. The waiting removal needs
    // 0.2 s, which the seventh update passes (0.224).
    int updates;
  } cases[] = {
      {"swap", animations.make_swap(view, {{0, 0}, {1, 0}, {0, 1}}, [&](const PositionList&) { ++completions; }), 6},
      {"fall", animations.make_fall(view, {3, 0}, {3, 1}, [&](const Position&, const Position&) { ++completions; }), 8},
      {"arrival", animations.make_arrive(view, {2, 2}, [&](const Position&) { ++completions; }), 9},
      {"fading removal", animations.make_remove(view, {1, 2}, remove_fade, [&](const Position&) { ++completions; }), 13},
      {"waiting removal", animations.make_remove(view, {3, 2}, remove_wait, [&](const Position&) { ++completions; }), 7},
      {"removal at once", animations.make_remove(view, {0, 2}, remove_at_once, [&](const Position&) { ++completions; }), 1},
      {"swap of nothing", animations.make_swap(view, {}, [&](const PositionList&) { ++completions; }), 1},
  };
  for (Case& c : cases) {
    // All the animations were made up front and share this counter, so it is reset before each is
    // run.
    completions = 0;
    EXPECT_EQ(run(*c.animation, dt), c.updates) << c.name;
    c.animation->update(dt);  // a finished one is never updated by the list; still, no second call
    EXPECT_EQ(completions, 1) << c.name;
  }
}

TEST_F(CellMoveTest, AFallEndsExactlyOnItsTarget) {
  int done = 0;
  FallCellController fall(view, {1, 0}, {1, 1}, link, [&](const Position& from, const Position& to) {
    EXPECT_EQ(from, Position(1, 0));
    EXPECT_EQ(to, Position(1, 1));
    ++done;
  });
  // One step longer than the whole fall, which takes at most 8 x 0.032 = 0.256 s, must not carry
  // the view past its target. The view at (1, 1) has not moved and serves as the mark.
  fall.update(0.3f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(at({1, 0}).x, at({1, 1}).x);
  EXPECT_EQ(at({1, 0}).y, at({1, 1}).y);
  EXPECT_EQ(view.cell_view(1, 0)->position().y, 35);
}

TEST_F(CellMoveTest, AnArrivalGrowsPastFullSizeAndTestsBeforeGrowing) {
  CellView& arriving = *view.cell_view(2, 1);
  ArriveCellController arrive(view, {2, 1}, link, [&](const Position&) { ++completions; });
  EXPECT_EQ(arriving.scale(), 0.0f);
  EXPECT_TRUE(arriving.is_arriving());
  // It grows by 5 a second. Size is tested before growing, so the update that reaches 1.5 does not
  // finish; the next one does, and leaves the scale alone.
  for (const float scale : {0.5f, 1.0f, 1.5f}) {
    arrive.update(0.1f);
    EXPECT_FLOAT_EQ(arriving.scale(), scale);
  }
  EXPECT_EQ(completions, 0);
  arrive.update(0.1f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(arriving.is_arriving());
  EXPECT_FLOAT_EQ(arriving.scale(), 1.5f) << "the board controller puts it back to 1";
}

TEST_F(CellMoveTest, RemovalsByType) {
  view.cell_view(0, 0)->set_alpha(0.0f);
  RemoveCellController faded(view, {0, 0}, remove_fade, link, [&](const Position&) { ++completions; });
  // The removing mark is set on construction and cleared on completion.
  EXPECT_TRUE(view.cell_view(0, 0)->is_removing());
  faded.update(0.1f);
  EXPECT_EQ(completions, 1) << "already clear: at once";
  EXPECT_FALSE(view.cell_view(0, 0)->is_removing());
  RemoveCellController waiting(view, {1, 0}, remove_wait, link, [&](const Position&) { ++completions; });
  waiting.update(0.1f);
  EXPECT_EQ(completions, 1);
  waiting.update(0.1f);
  EXPECT_EQ(completions, 2) << "0.2 s";
  EXPECT_FLOAT_EQ(view.cell_view(1, 0)->alpha(), 1.0f) << "waiting does not fade";

  // The controller itself accepts an unknown type and throws on its first update, whereas
  // make_remove, tested below, refuses it at once.
  RemoveCellController unknown(view, {2, 0}, 3, link, [&](const Position&) { ++completions; });
  try {
    unknown.update(0.1f);
    ADD_FAILURE() << "type 3 updated";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unknown remove type");
  }
  EXPECT_THROW(animations.make_remove(view, {2, 0}, -1, [](const Position&) {}), std::runtime_error);
}

TEST_F(CellMoveTest, AnimationsRedrawThroughTheirLinkAndNeverCompleteOnceDestroyed) {
  dravo::kite::Control control;
  // The link stands between the animations and a control that may go away first. Clearing it is
  // enough to stop redraw requests from animations that already exist.
  link->set(&control);
  animations.set_redraw_link(link);
  auto arrive = animations.make_arrive(view, {1, 1}, [&](const Position&) { ++completions; });
  arrive->update(0.01f);
  EXPECT_TRUE(control.widget().mDirty);
  control.widget().mDirty = false;
  link->set(nullptr);  // the control went
  arrive->update(0.01f);
  EXPECT_FALSE(control.widget().mDirty);
  {
    auto fall = animations.make_fall(view, {0, 0}, {0, 1}, [&](const Position&, const Position&) { ++completions; });
    fall->update(0.01f);
  }
  // Covers both the arrival, still growing after two short updates, and the fall destroyed in its
  // scope.
  EXPECT_EQ(completions, 0);
  // The views are the animation's as much as the board view's: it may outlive the board view.
  auto swap = boost::shared_ptr<Controller>();
  {
    Board small = make_board({"AB", "CD"});
    BoardView short_lived(small, skin);
    // The board and its view are destroyed at the closing brace, while the swap still has all its
    // updates to run.
    swap = animations.make_swap(short_lived, {{0, 0}, {1, 0}, {0, 1}}, [&](const PositionList&) { ++completions; });
  }
  // Three updates as in the first swap test: 0.7 of the way, arrival, then the entries are
  // dropped.
  EXPECT_EQ(run(*swap, 0.1f), 3);
}

}  // namespace
}  // namespace view_test
