/*
 * Drives the widget manager with mouse, key and focus events and checks which widget hears of them
 * and in what order. Most tests build a small tree of probes that write each call into a shared
 * log; Take returns the log and empties it, so each comparison covers the calls since the last
 * one. Later events depend on what the manager remembers from earlier ones, such as held buttons,
 * the focus and the stack of modal bases, so the steps within a test cannot be reordered. The last
 * tests check coordinate scaling and a click posted through the window's message queue.
 */
#include <gtest/gtest.h>

#include <array>

#include "AppFixture.h"
#include "WidgetProbe.h"

namespace {

using kite_test::AppTest;
using kite_test::Probe;
using kite_test::TreeTest;
using Log = std::vector<std::string>;

TEST_F(TreeTest, TheHitTestSkipsHiddenRefusingAndMouselessWidgetsButStopsAtDisabledOnes) {
  Probe& bottom = P("bottom", 0, 0, 400, 400);
  Probe& panel = P("panel", 100, 100, 200, 200);
  Probe& knob = P("knob", 10, 20, 30, 30);
  panel.AddWidget(&knob);
  wm_.AddWidget(&bottom);
  wm_.AddWidget(&panel);
  int rx = 0, ry = 0;
  // The knob lies at 100 + 10, 100 + 20 in the manager's coordinates, so 115,125 is 5,5 inside it.
  // It covers x 110 to 139, which leaves 140 to the panel.
  EXPECT_EQ(wm_.GetWidgetAt(115, 125, &rx, &ry), &knob);
  EXPECT_EQ(rx, 5);
  EXPECT_EQ(ry, 5);
  EXPECT_EQ(wm_.GetWidgetAt(140, 125), &panel) << "half-open on the right";

  panel.mDisabled = true;
  EXPECT_EQ(wm_.GetWidgetAt(150, 150), nullptr) << "nothing beneath a disabled widget gets the mouse";
  EXPECT_EQ(wm_.GetWidgetAt(115, 125), &knob) << "its enabled children still do";
  panel.mDisabled = false;

  panel.refuse_points = true;
  EXPECT_EQ(wm_.GetWidgetAt(150, 150), &bottom);
  panel.refuse_points = false;
  // The panel's hit area now starts at x 160, so 150 falls through to the bottom widget.
  panel.mMouseInsets.mLeft = 60;
  EXPECT_EQ(wm_.GetWidgetAt(150, 150), &bottom) << "insets shrink the hit area";
  EXPECT_EQ(wm_.GetWidgetAt(115, 125), &knob) << "but not the children's";
  panel.mMouseInsets.mLeft = 0;
  // The first argument of FlagsMod adds flags and the second takes them away. Unlike disabling,
  // this also keeps the mouse from the children.
  panel.mWidgetFlagsMod = Kite::FlagsMod(0, Kite::WIDGETFLAGS_ALLOW_MOUSE);
  EXPECT_EQ(wm_.GetWidgetAt(115, 125), &bottom) << "a mod without the mouse bit hides the subtree";
  panel.mWidgetFlagsMod = Kite::FlagsMod();
  panel.SetVisible(false);
  EXPECT_EQ(wm_.GetWidgetAt(115, 125), &bottom);
}

TEST_F(TreeTest, ThePressedWidgetHoldsTheMouseUntilEveryButtonIsUp) {
  Probe& a = P("a", 0, 0, 100, 100);
  Probe& panel = P("panel", 200, 0, 200, 200);
  Probe& b = P("b", 50, 40, 50, 50);
  panel.AddWidget(&b);
  wm_.AddWidget(&a);
  wm_.AddWidget(&panel);
  wm_.OnMouseMove(10, 10);
  wm_.OnMouseDown(10, 10, 1);
  EXPECT_TRUE(a.mIsDown);
  wm_.OnMouseMove(260, 50);  // a drag: a keeps the mouse and is left
  wm_.OnMouseDown(260, 50, -1);
  wm_.OnMouseUp(260, 50, 1);
  EXPECT_EQ(wm_.mLastDownWidget, &a) << "the right button is still held";
  wm_.OnMouseUp(260, 50, -1);
  EXPECT_EQ(wm_.mLastDownWidget, nullptr);
  // While a holds the mouse it gets the drag, the second press and both releases, although b is
  // the one under the pointer and hears only enter and move. The point 260,50 is 10,10 in b, which
  // lies at 250,40.
  EXPECT_EQ(Take(), (Log{"a enter", "a move 10,10", "a down 10,10 b0 n1", "a drag 260,50", "a leave",
                         "b enter", "b move 10,10", "a down 260,50 b1 n1", "a up 260,50 b0 n1",
                         "a up 260,50 b1 n1"}));

  // The release goes with the point minus the widget's own place in its parent.
  wm_.OnMouseDown(260, 50, 2);
  // b stands at 50,40 in the panel, so the release arrives as 262 - 50, 52 - 40 = 212,12; the
  // panel's own 200 is not taken off. The press and the move do count it and give points inside b.
  wm_.OnMouseUp(262, 52, 1);
  EXPECT_EQ(Take(), (Log{"b down 10,10 b0 n2", "b up 212,12 b0 n1", "b move 12,12"}));

  // A press over nothing still holds the button; the move after it is a drag.
  wm_.OnMouseDown(700, 500, 3);
  // Held buttons are a bit mask: click code 3 is button 2, whose bit is 4.
  EXPECT_EQ(wm_.mDownButtons, 4);
  wm_.OnMouseMove(10, 10);
  EXPECT_EQ(Take(), (Log{"b leave"})) << "nobody gets the drag";
  // Only now, with no button held, is a entered, although the pointer was already over it.
  wm_.OnMouseUp(10, 10, 3);
  EXPECT_EQ(wm_.mDownButtons, 0);
  EXPECT_EQ(Take(), (Log{"a enter", "a move 10,10"}));
}

TEST_F(TreeTest, KeysGoToTheFocusWidgetAndTabFollowsItsLinks) {
  Probe& one = P("one");
  Probe& two = P("two");
  Probe& ctrl_tab = P("ctab");
  for (Probe* p : {&one, &two, &ctrl_tab}) wm_.AddWidget(p);
  one.mTabNext = &two;
  two.mTabPrev = &one;
  wm_.SetFocus(&one);
  wm_.OnKeyDown(9);
  EXPECT_EQ(wm_.mFocusWidget, &two);
  wm_.OnKeyDown(9);
  EXPECT_EQ(wm_.mFocusWidget, &two) << "no next link: the focus stays";
  wm_.OnKeyUp(9);
  // Key 16 is Shift, which makes Tab follow mTabPrev instead of mTabNext.
  wm_.OnKeyDown(16);
  wm_.OnKeyDown(9);
  EXPECT_EQ(wm_.mFocusWidget, &one);
  wm_.OnKeyUp(16);
  Take();

  wm_.OnKeyDown(300);
  wm_.OnKeyUp(300);
  wm_.OnKeyDown(17);
  wm_.OnKeyChar(9);  // no Ctrl+Tab widget: lost
  wm_.mCtrlTabWidget = &ctrl_tab;
  wm_.OnKeyChar(9);
  wm_.OnKeyUp(9);  // swallowed while Ctrl is held
  wm_.OnKeyChar('x');
  EXPECT_EQ(Take(), (Log{"one keydown 300", "one keyup 300", "one keydown 17", "ctab char 9", "one char 120"}));
  EXPECT_TRUE(wm_.mKeyDown[17]);

  // Keys still held are released first, so the focus widget gets the key up for 17 before it hears
  // that the focus is lost. Otherwise Ctrl would still count as held when the application comes
  // back.
  wm_.AppLostFocus();
  EXPECT_FALSE(wm_.mKeyDown[17]);
  EXPECT_EQ(Take(), (Log{"one keyup 17", "one lostfocus"}));
  // The manager notes the new focus widget at once, but two gets its gotfocus only when the
  // application has the focus again.
  wm_.SetFocus(&two);
  EXPECT_FALSE(two.mHasFocus) << "the application lacks the focus";
  wm_.AppGotFocus();
  EXPECT_EQ(Take(), (Log{"one lostfocus", "two gotfocus"}));
  Probe& stray = P("stray");
  wm_.SetFocus(&stray);
  EXPECT_EQ(wm_.mFocusWidget, nullptr) << "a widget outside the tree cannot take the focus";
}

TEST_F(TreeTest, AModalBaseShutsOutWhatLiesBelowAndPoppingRestoresTheFocus) {
  Probe& game = P("game", 0, 0, 800, 600);
  Probe& dialog = P("dialog", 200, 200, 100, 100);
  Probe& menu = P("menu", 250, 250, 100, 100);
  wm_.AddWidget(&game);
  game.mWantsFocus = true;
  wm_.OnMouseMove(10, 10);
  wm_.OnMouseDown(10, 10, 1);
  ASSERT_EQ(wm_.mFocusWidget, &game);
  wm_.AddWidget(&dialog);
  // The push ends what the mouse and keyboard had under way below the new base: game is left, gets
  // a release for the button still held and loses the focus, in that order. The focus is
  // remembered for the pop.
  wm_.PushBaseModal(&dialog);
  EXPECT_EQ(wm_.mLastDownWidget, nullptr);
  EXPECT_EQ(wm_.mOverWidget, nullptr);
  EXPECT_EQ(wm_.mFocusWidget, nullptr);
  EXPECT_EQ(Take(), (Log{"game enter", "game move 10,10", "game gotfocus", "game down 10,10 b0 n1", "game leave",
                         "game up 10,10 b0 n1", "game lostfocus"}));
  wm_.OnMouseDown(20, 20, 1);
  wm_.OnMouseUp(20, 20, 1);
  EXPECT_TRUE(Take().empty()) << "below the base nothing gets the mouse";
  // The widget's own mod adds the mouse flag, and the mod for widgets below the base then takes it
  // away again, so no widget can opt out of being shut out.
  game.mWidgetFlagsMod = Kite::FlagsMod(Kite::WIDGETFLAGS_ALLOW_MOUSE, 0);
  EXPECT_EQ(wm_.GetWidgetAt(20, 20), nullptr) << "the below-modal mod comes after the widget's own";
  game.mWidgetFlagsMod = Kite::FlagsMod();

  wm_.AddWidget(&menu);
  wm_.PushBaseModal(&menu);
  wm_.PopBaseModal(&dialog);
  EXPECT_EQ(wm_.mBaseModalWidget, &menu) << "not the newest entry: nothing happens";
  // The dialog goes while the menu is up: popping the menu cascades past the dialog's entry.
  wm_.RemoveWidget(&dialog);
  // The focus was already empty when the menu was pushed, so game can only come back from the
  // entry saved at the dialog's push. That is why the pop has to go on past the removed dialog
  // until the list is empty.
  wm_.PopBaseModal(&menu);
  EXPECT_EQ(wm_.mBaseModalWidget, nullptr);
  EXPECT_TRUE(wm_.mPreModalInfoList.empty());
  EXPECT_EQ(wm_.mFocusWidget, &game);
  EXPECT_EQ(Take(), (Log{"game gotfocus"}));

  // The menu was never removed from the manager, only popped as base, so it can be pushed again.
  wm_.PushBaseModal(&menu);
  wm_.SetFocus(&menu);
  wm_.PopBaseModal(&menu);
  EXPECT_EQ(wm_.mFocusWidget, &menu) << "a focus set meanwhile is kept";
}

TEST_F(TreeTest, APressOutsideThePopupRemovesItFirst) {
  Probe& page = P("page", 0, 0, 800, 600);
  Probe& popup = P("popup", 100, 100, 50, 50);
  wm_.AddWidget(&page);
  wm_.AddPopup(&popup);
  wm_.OnMouseDown(120, 120, 1);
  wm_.OnMouseUp(120, 120, 1);
  EXPECT_EQ(wm_.mPopupWidget, &popup) << "a press inside keeps it";
  Take();
  // The same press does both jobs: it closes the popup and then goes on to the page below, which
  // is entered before it gets the press.
  wm_.OnMouseDown(300, 300, 1);
  EXPECT_EQ(wm_.mPopupWidget, nullptr);
  EXPECT_FALSE(wm_.HasWidget(&popup));
  EXPECT_EQ(Take(), (Log{"popup leave", "page enter", "page move 300,300", "page down 300,300 b0 n1"}));
  wm_.AddPopup(&popup);
  wm_.RemoveWidget(&popup);
  EXPECT_EQ(wm_.mPopupWidget, nullptr) << "a popup that leaves the manager is forgotten";
  wm_.RemovePopup();
}

TEST(WidgetBase, ClickCodesColoursAndGeometry) {
  struct Case {
    int code, button, count;
  };
  // The sign picks button 0 or 1 and the size is the click count, except that 3 stands for a
  // single click of button 2.
  for (const Case& c : {Case{1, 0, 1}, Case{2, 0, 2}, Case{-1, 1, 1}, Case{-2, 1, 2}, Case{3, 2, 1}}) {
    Log log;
    Probe p("p", &log);
    p.MouseDownByCode(4, 5, c.code);
    EXPECT_EQ(log, Log{"p down 4,5 b" + std::to_string(c.button) + " n" + std::to_string(c.count)}) << c.code;
  }
  Log log;
  Probe p("p", &log, 10, 20, 30, 40);
  // Setting entry 5 grows the list to six, and the skipped entries become opaque black, the same
  // colour GetColor gives past the end.
  p.SetColor(5, Kite::Color(1, 2, 3, 4));
  ASSERT_EQ(p.mColors.size(), 6u);
  EXPECT_EQ(p.GetColor(4), Kite::Color(0, 0, 0, 255));
  EXPECT_EQ(p.GetColor(5), Kite::Color(1, 2, 3, 4));
  EXPECT_EQ(p.GetColor(9), Kite::Color(0, 0, 0, 255));
  EXPECT_EQ(p.GetColorOr(9, Kite::Color(7, 7, 7)), Kite::Color(7, 7, 7));
  EXPECT_TRUE(p.Contains(39, 59));
  EXPECT_FALSE(p.Contains(40, 20));
  EXPECT_EQ(p.GetNumDigits(0), 1);
  EXPECT_EQ(p.GetNumDigits(120), 3);
  EXPECT_EQ(p.GetNumDigits(999999999), 9);

  Kite::WidgetManager wm(nullptr);
  wm.AddWidget(&p);
  // Cleared by hand, so that a flag found set afterwards can only come from Move.
  wm.mDirty = p.mDirty = false;
  p.Move(10, 20);
  EXPECT_FALSE(p.mDirty || wm.mDirty) << "a move to the same place does nothing";
  p.Move(11, 20);
  EXPECT_TRUE(p.mDirty);
  wm.RemoveWidget(&p);
}

TEST(WidgetManagerCoords, WindowPointsScaleIntoTheApplicationRectangle) {
  Kite::WidgetManager wm(nullptr);
  wm.SetAppRect(Kite::Rect(80, 0, 800, 600), Kite::Rect(0, 0, 1920, 1080));
  // The width takes in the 80-pixel margin on both sides: 80 + 800 + 80 = 960. Window x 960 of
  // 1920 then becomes 480, and y 1079 * 600 / 1080 = 599.4 is cut to 599.
  EXPECT_EQ(wm.mWidth, 960);
  EXPECT_EQ(wm.mHeight, 600);
  int x = 960, y = 1079;
  wm.WindowToAppCoords(&x, &y);
  EXPECT_EQ(x, 480);
  EXPECT_EQ(y, 599);
}

TEST(WidgetManagerCoords, EveryApplicationPointGoesToTheFirstWindowPointThatScalesBackToIt) {
  Kite::WidgetManager wm(nullptr);
  for (const Kite::Rect& window : {Kite::Rect(0, 0, 1024, 768), Kite::Rect(128, 0, 1024, 600), Kite::Rect(0, 0, 800, 600)}) {
    wm.SetAppRect(Kite::Rect(0, 0, 800, 600), window);
    // Scaling to the window has to round up: at 1024 to 800, point 1 lies at 1.28, but window
    // point 1 scales back to 0.78, cut to 0, while 2 gives 1.56, cut to 1. The loop starts at 1
    // because the point before 0 would lie outside the window.
    for (int app = 1; app < 600; ++app) {
      int x = app, y = app;
      wm.AppToWindowCoords(&x, &y);
      int back_x = x, back_y = y, before_x = x - 1, before_y = y - 1;
      wm.WindowToAppCoords(&back_x, &back_y);
      wm.WindowToAppCoords(&before_x, &before_y);
      ASSERT_EQ(back_x, app) << window.mWidth;
      ASSERT_EQ(back_y, app) << window.mHeight;
      ASSERT_LT(before_x, app) << "the first such point";
      ASSERT_LT(before_y, app);
    }
  }
}

// End to end: a click posted to the window reaches the widget after one step of the loop.
TEST_F(AppTest, AClickPostedToTheWindowReachesTheWidgetUnderIt) {
  struct Target : Kite::Widget {
    void MouseDownByCode(int x, int y, int click_code) override {
      downs.push_back({x, y, click_code});
      Widget::MouseDownByCode(x, y, click_code);
    }
    std::vector<std::array<int, 3>> downs;
  } target;
  target.Resize(400, 300, 100, 100);
  app_->mWidgetManager->AddWidget(&target);
  // The message packs y into the high word and x into the low one, so this is 410,310, or 10,10
  // inside the target. Posting only queues it; StepOnce delivers it.
  w32::PostMessageA(app_->mMainWindow, w32::WM_LBUTTONDOWN, w32::MK_LBUTTON, (310 << 16) | 410);
  app_->StepOnce(nullptr);
  EXPECT_EQ(target.downs, (std::vector<std::array<int, 3>>{{10, 10, 1}}));
  EXPECT_TRUE(target.mIsDown);
  // The target is a local of this test while the application belongs to the fixture and lives
  // longer, so it has to leave the manager here.
  app_->mWidgetManager->RemoveWidget(&target);
}

}  // namespace
