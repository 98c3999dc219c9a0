/*
 * Exercises the widget manager's tree without an application: the order of children, the update
 * walk, modal flags, dirty marking, drawing and removal. Probes placed in the manager append "name
 * event" lines to one shared log, and the tests compare that log, the order of names or the dirty
 * flags with what is expected. Because the log and the flags build up, a test empties the log with
 * Take() and clears flags by a draw or by hand before the step it wants to measure.
 */
#include <gtest/gtest.h>

#include "WidgetProbe.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace {

using kite_test::Probe;
using kite_test::TreeTest;
using Log = std::vector<std::string>;

TEST_F(TreeTest, ChildOrderKeepsZOrderAboveEveryMove) {
  Probe& a = P("a");
  Probe& b = P("b");
  Probe& c = P("c");
  Probe& d = P("d");
  c.mZOrder = 1;
  for (Probe* p : {&a, &b, &c, &d, &a}) wm_.AddWidget(p);
  EXPECT_EQ(Order(wm_), "abdc") << "a higher z-order stays on top; adding twice leaves one entry";
  Probe& stranger = P("x");
  wm_.RemoveWidget(&stranger);
  wm_.BringToFront(&stranger);
  EXPECT_EQ(Order(wm_), "abdc");

  struct Step {
    std::function<void()> move;
    const char* order;
  };
  // The steps build on each other: each expected order starts from the one before it. c has the
  // higher z-order, so no move takes it off the top or puts another widget above it; putting b in
  // front of c turns "bdac" into "dabc", with b just under c. A reference widget that is not in
  // the list sends the moved one to the top of its own z-order, as a does in "dbac".
  const Step steps[] = {
      {[&] { wm_.BringToBack(&c); }, "abdc"},
      {[&] { wm_.PutBehind(&c, &a); }, "abdc"},
      {[&] { wm_.BringToBack(&d); }, "dabc"},
      {[&] { wm_.PutInFront(&d, &a); }, "adbc"},
      {[&] { wm_.PutBehind(&b, &a); }, "badc"},
      {[&] { wm_.BringToFront(&a); }, "bdac"},
      {[&] { wm_.PutInFront(&b, &c); }, "dabc"},
      {[&] { wm_.PutBehind(&a, &stranger); }, "dbac"},
      {[&] { wm_.PutInFront(&c, &d); }, "dbac"},
  };
  for (const Step& s : steps) {
    s.move();
    EXPECT_EQ(Order(wm_), s.order);
  }
}

TEST_F(TreeTest, TheUpdateWalkSurvivesRemovalsAndVisitsAdditionsAboveIt) {
  Probe& a = P("a");
  Probe& b = P("b");
  Probe& c = P("c");
  Probe& d = P("d");
  Probe& late = P("late");
  for (Probe* p : {&a, &b, &c, &d}) wm_.AddWidget(p);
  a.on_update = [&] { wm_.BringToFront(&a); };  // moved above the walk: not updated twice
  b.on_update = [&] {
    wm_.RemoveWidget(&b);  // itself
    wm_.RemoveWidget(&c);  // and the sibling the walk would go to next
    wm_.AddWidget(&late);
  };
  wm_.UpdateFrame();
  // A probe logs before it runs its hook, so b is listed although it removes itself. The walk goes
  // on from b to d, passes a in its new place without a second update, and reaches late, which was
  // added above it.
  EXPECT_EQ(log_, (Log{"a update", "b update", "d update", "late update"}));
  EXPECT_EQ(Order(wm_), "dalate");
  EXPECT_EQ(c.mParent, nullptr);
  EXPECT_EQ(c.mWidgetManager, nullptr);
  wm_.RemoveAllWidgets();
}

TEST_F(TreeTest, FlagModsAndTheModalBaseDecideWhoIsUpdatedAndDrawn) {
  // Side by side, so that one's dirty flag does not spread to another.
  Probe& low = P("low", 0, 0);
  Probe& frozen = P("frozen", 200, 0);
  Probe& inner = P("inner");
  Probe& base = P("base", 400, 0);
  Probe& top = P("top", 600, 0);
  frozen.AddWidget(&inner);
  for (Probe* p : {&low, &frozen, &base, &top}) wm_.AddWidget(p);
  // The first argument holds the flags to add and the second those to remove. Taking away the
  // update flag here silences inner as well as frozen.
  frozen.mWidgetFlagsMod = Kite::FlagsMod(0, Kite::WIDGETFLAGS_UPDATE);
  wm_.UpdateFrame();
  EXPECT_EQ(Take(), (Log{"low update", "base update", "top update"})) << "a mod covers the whole subtree";

  frozen.mWidgetFlagsMod = Kite::FlagsMod();
  // The mod applies to what lies below base, that is low, frozen and inner: they lose updating and
  // drawing and are told to mark themselves dirty instead. base and top keep their flags.
  wm_.PushBaseModal(&base,
                    Kite::FlagsMod(Kite::WIDGETFLAGS_MARK_DIRTY, Kite::WIDGETFLAGS_UPDATE | Kite::WIDGETFLAGS_DRAW));
  DrawOntoAScreen();
  // This draw clears the flags base and top got when they were added; without it the check that
  // they stay clean after the next update would fail.
  wm_.DrawWidgets();
  Take();
  wm_.UpdateFrame();
  EXPECT_EQ(Take(), (Log{"base update", "top update"}));
  EXPECT_TRUE(low.mDirty && inner.mDirty) << "widgets below the base set themselves dirty";
  EXPECT_FALSE(base.mDirty || top.mDirty);
  // low and inner are still dirty at this point, yet top alone may appear in the log.
  top.SetDirty();
  EXPECT_TRUE(wm_.DrawWidgets());
  EXPECT_EQ(Take(), (Log{"top draw"})) << "below the base nothing draws";

  wm_.PopBaseModal(&base);
  wm_.UpdateFrame();
  EXPECT_EQ(Take(), (Log{"low update", "frozen update", "inner update", "base update", "top update"}));
}

TEST_F(TreeTest, DrawingSkipsHiddenSubtreesAndCleanTopLevelWidgets) {
  DrawOntoAScreen();
  Probe& panel = P("panel", 10, 10, 200, 200);
  Probe& shown = P("shown");
  Probe& hidden = P("hidden");
  Probe& under_hidden = P("under");
  Probe& other = P("other", 300, 300, 50, 50);
  hidden.AddWidget(&under_hidden);
  panel.AddWidget(&shown);
  panel.AddWidget(&hidden);
  wm_.AddWidget(&panel);
  wm_.AddWidget(&other);
  hidden.SetVisible(false);
  EXPECT_TRUE(wm_.DrawWidgets());
  EXPECT_EQ(Take(), (Log{"panel draw", "shown draw", "other draw"}));
  EXPECT_TRUE(hidden.mDirty) << "an invisible child's flag is not cleared";
  EXPECT_FALSE(shown.mDirty);

  // hidden still carries its dirty flag here, so a flag left on an invisible child does not by
  // itself cause a draw.
  EXPECT_FALSE(wm_.DrawWidgets()) << "nothing dirty, nothing drawn";
  // The request climbs from shown to its top-level widget, so panel draws again too, while other,
  // which does not overlap it, is left alone.
  shown.SetDirty();
  EXPECT_TRUE(wm_.DrawWidgets());
  EXPECT_EQ(Take(), (Log{"panel draw", "shown draw"})) << "a dirty top-level widget draws all of itself";

  wm_.UpdateFrame();
  EXPECT_EQ(Take(), (Log{"panel update", "shown update", "hidden update", "under update", "other update"}))
      << "hidden widgets are still updated";
}

TEST_F(TreeTest, DirtyRequestsReachWhatOverlapsAtTheRoot) {
  Probe& base = P("base", 0, 0, 400, 400);
  Probe& beside = P("beside", 500, 0, 100, 100);
  Probe& glass = P("glass", 50, 50, 100, 100);
  Probe& lid = P("lid", 120, 120, 100, 100);
  Probe& far = P("far", 600, 500, 10, 10);
  Probe& child = P("child", 5, 5, 10, 10);
  glass.AddWidget(&child);
  for (Probe* p : {&base, &beside, &glass, &lid, &far}) wm_.AddWidget(p);
  // Adding and moving widgets marks some of them dirty, so each case resets the flags, including
  // the manager's own, right before its request.
  const auto clean = [&] {
    for (Probe* p : {&base, &beside, &glass, &lid, &far, &child}) p->mDirty = false;
    wm_.mDirty = false;
  };
  const auto dirty = [&] {
    std::string out;
    for (Probe* p : {&base, &beside, &glass, &lid, &far, &child})
      if (p->mDirty) out += p->name() + " ";
    return out;
  };

  clean();
  // Overlap is judged by the top-level widget, not by the child: the child covers 55 to 65 and
  // misses lid, which starts at 120, but glass reaches 150 and so meets it. base stays clean
  // because glass is opaque.
  child.SetDirty();
  EXPECT_EQ(dirty(), "glass lid child ") << "an opaque widget: itself and what lies above it";
  EXPECT_TRUE(wm_.mDirty);

  clean();
  glass.mHasAlpha = true;
  glass.SetDirty();
  EXPECT_EQ(dirty(), "base glass lid ") << "see-through: also what lies beneath";

  clean();
  Probe& cover = P("cover", 0, 0, 300, 300);
  wm_.AddWidget(&cover);
  // cover spans 0 to 300 both ways and so hides base behind the whole of glass, which is still
  // see-through from the case before.
  wm_.PutBehind(&cover, &glass);
  clean();
  // The two helper lambdas do not know cover, so its flag is reset here and checked separately
  // below.
  cover.mDirty = false;
  glass.SetDirty();
  EXPECT_EQ(dirty(), "glass lid ") << "an opaque sibling covering it stops the walk down";
  EXPECT_TRUE(cover.mDirty);
  wm_.RemoveWidget(&cover);
}

TEST_F(TreeTest, ADrawBringsWhatOverlapsAWidgetWhoseFlagWasSetAlready) {
  DrawOntoAScreen();
  Probe& base = P("base", 0, 0, 400, 400);
  Probe& glass = P("glass", 50, 50, 100, 100);
  Probe& lid = P("lid", 120, 120, 100, 100);
  Probe& far = P("far", 600, 500, 10, 10);
  for (Probe* p : {&base, &glass, &lid, &far}) wm_.AddWidget(p);
  // Brings every widget to a clean state, so that the flags set by hand below are the only reason
  // for the later draws.
  wm_.DrawWidgets();
  Take();
  // A flag set directly, or a request that found the widget dirty already, reached nothing over it.
  base.mDirty = true;
  EXPECT_TRUE(wm_.DrawWidgets());
  EXPECT_EQ(Take(), (Log{"base draw", "glass draw", "lid draw"})) << "what lies over it is drawn again";
  // The flag is on glass alone; base is drawn because it shows through, and lid because it lies
  // over glass.
  glass.mHasAlpha = true;
  glass.mDirty = true;
  EXPECT_TRUE(wm_.DrawWidgets());
  EXPECT_EQ(Take(), (Log{"base draw", "glass draw", "lid draw"})) << "a see-through widget: what lies under it first";
  EXPECT_FALSE(wm_.DrawWidgets());
}

// A caret blinking in a see-through dialog: what lies under it is drawn again, but only over
// the caret's box, and only that box is named for the screen.
TEST_F(TreeTest, ARequestRedrawsOnlyTheRequestersBoxThroughEveryWidgetThatMeetsIt) {
  DrawOntoAScreen();
  Probe& base = P("base", 0, 0, 800, 600);
  Probe& dialog = P("dialog", 200, 150, 400, 300);
  Probe& caret = P("caret", 20, 30, 2, 18);
  Probe& clock = P("clock", 700, 10, 50, 20);
  dialog.mHasAlpha = true;
  dialog.AddWidget(&caret);
  for (Probe* p : {&base, &dialog, &clock}) wm_.AddWidget(p);
  wm_.DrawWidgets();
  Take();

  // The caret's box is relative to the dialog: 200 + 20 and 150 + 30 give 220,180 on the screen.
  caret.SetDirty();
  EXPECT_TRUE(wm_.DrawWidgets());
  EXPECT_EQ(wm_.DrawnRects(), (std::vector<Kite::Rect>{Kite::Rect(220, 180, 2, 18)}));
  EXPECT_EQ(Take(), (Log{"base draw", "dialog draw", "caret draw"})) << "the clock lies elsewhere";

  caret.SetDirty();
  clock.SetDirty();
  EXPECT_TRUE(wm_.DrawWidgets());
  EXPECT_EQ(wm_.DrawnRects(), (std::vector<Kite::Rect>{Kite::Rect(700, 10, 50, 20), Kite::Rect(220, 180, 2, 18)}))
      << "two boxes far apart, top first";
  Take();

  // A flag set by hand, with no request: the widget's whole box.
  clock.mDirty = true;
  EXPECT_TRUE(wm_.DrawWidgets());
  EXPECT_EQ(wm_.DrawnRects(), (std::vector<Kite::Rect>{Kite::Rect(700, 10, 50, 20)}));
  EXPECT_FALSE(wm_.DrawWidgets());
  EXPECT_TRUE(wm_.DrawnRects().empty());
}

// An animation a control paints past its own box (a rain over the whole screen, asked for by
// the board it belongs to): the area it names is drawn, through the widgets that lie there.
TEST_F(TreeTest, AnAreaRequestRedrawsTheAreaPastTheRequestersBox) {
  DrawOntoAScreen();
  Probe& base = P("base", 0, 0, 800, 600);
  Probe& board = P("board", 200, 100, 400, 300);
  Probe& clock = P("clock", 20, 560, 60, 30);
  for (Probe* p : {&base, &board, &clock}) wm_.AddWidget(p);
  wm_.DrawWidgets();
  Take();

  // The area is relative to the board, so it starts at 200 - 200 = 0 across and 100 + 400 = 500
  // down. Of its 200 rows only 100 fit the 600 high picture. The board ends at row 400 and is not
  // drawn, while the clock, at rows 560 to 590, is.
  board.SetDirtyArea(Kite::Rect(-200, 400, 800, 200));
  EXPECT_TRUE(wm_.DrawWidgets());
  EXPECT_EQ(wm_.DrawnRects(), (std::vector<Kite::Rect>{Kite::Rect(0, 500, 800, 100)})) << "cut to the picture";
  EXPECT_EQ(Take(), (Log{"base draw", "clock draw"})) << "the board lies above the area";
}

TEST_F(TreeTest, RemovingASubtreeForgetsItsWidgetsEverywhere) {
  Probe& screen = P("screen", 0, 0, 800, 600);
  Probe& button = P("button", 10, 10, 50, 50);
  screen.AddWidget(&button);
  wm_.AddWidget(&screen);
  ASSERT_EQ(button.mWidgetManager, &wm_);
  // Makes the button the widget under the mouse, the pressed one and the focused one, so that the
  // removal has all three pointers to clear.
  wm_.OnMouseMove(20, 20);
  wm_.OnMouseDown(20, 20, 1);
  wm_.SetFocus(&button);
  Take();
  wm_.RemoveWidget(&screen);
  EXPECT_EQ(wm_.mOverWidget, nullptr);
  EXPECT_EQ(wm_.mLastDownWidget, nullptr);
  EXPECT_EQ(wm_.mFocusWidget, nullptr);
  EXPECT_EQ(button.mWidgetManager, nullptr);
  EXPECT_EQ(button.mParent, &screen) << "the subtree stays whole";
  const Log log = Take();
  // Removal ends the press and the focus with the usual calls, so the button is not left believing
  // it is held down. The position is the last mouse point seen from the button: 20 - 10 = 10 both
  // ways.
  EXPECT_NE(std::find(log.begin(), log.end(), "button up 10,10 b0 n1"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "button lostfocus"), log.end());

  // These two are not made by P(), whose probes belong to the fixture: the manager has to delete
  // them, the child included. The tree must hold no P() probe at that moment, or it would be
  // deleted twice; screen was taken out above.
  Probe* owned = new Probe("owned", &log_);
  owned->AddWidget(new Probe("grandchild", &log_));
  wm_.AddWidget(owned);
  wm_.RemoveAllWidgets(true, true);  // the sanitizer build sees a leak or a double delete
  EXPECT_TRUE(wm_.mWidgets.empty());
}

TEST_F(TreeTest, IsBelowFollowsTheDepthFirstDrawingOrder) {
  Probe& a = P("a");
  Probe& a1 = P("a1");
  Probe& b = P("b");
  Probe& stray = P("s");
  a.AddWidget(&a1);
  wm_.AddWidget(&a);
  wm_.AddWidget(&b);
  // The drawing order is a, a1, b: a parent comes before its children, and a whole subtree before
  // the next sibling.
  EXPECT_TRUE(wm_.IsBelow(&a, &a1));
  EXPECT_TRUE(wm_.IsBelow(&a1, &b));
  EXPECT_FALSE(wm_.IsBelow(&b, &a1));
  EXPECT_TRUE(wm_.IsBelow(&b, &stray)) << "a met, b never";
  // A widget outside the tree is never met by the walk, so the answer is false.
  EXPECT_FALSE(wm_.IsBelow(&stray, &stray));
}

}  // namespace
