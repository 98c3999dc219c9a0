// Mouse and keyboard dispatch of the widget manager: the hit test, mouse tracking, presses and
// releases, focus and the key table.
#include "framework/app/WidgetManager.h"

namespace Kite {
namespace {

// Used both as a key code in OnKeyUp and as a character in OnKeyChar; Tab has the value 9 in
// either role.
constexpr int kTab = 9;
constexpr int kControl = 17;

// Expects a single bit. A mask such as 3 would fall through to code 1, which is why SendMouseUps
// splits its mask first.
int CodeOfBit(int bit) { return bit == 2 ? -1 : bit == 4 ? 3 : 1; }

}  // namespace

// Searches children from last to first, so the later of two overlapping widgets wins. x and y are
// in this container's coordinates. The output pointers may be null and are written only on a hit,
// by the level that found it.
Widget* WidgetContainer::FindWidgetAt(int x, int y, int flags, int* rel_x, int* rel_y) {
  flags = mWidgetFlagsMod.Apply(flags);
  WidgetManager* manager = mWidgetManager;
  bool below_modal = false;
  for (auto it = mWidgets.rbegin(); it != mWidgets.rend(); ++it) {
    Widget* child = *it;
    // The widget's own mod first: it cannot undo what the modal base takes from widgets below it.
    int child_flags = child->mWidgetFlagsMod.Apply(flags);
    if (below_modal && manager) child_flags = manager->mBelowModalFlagsMod.Apply(child_flags);
    if ((child_flags & WIDGETFLAGS_ALLOW_MOUSE) && child->mVisible) {
      // The child's own children are asked before its rectangle is tested, so a nested widget can
      // be hit even where it sticks out of its parent.
      Widget* found = child->FindWidgetAt(x - child->mX, y - child->mY, child_flags, rel_x, rel_y);
      if (found) return found;
      const Rect inset = child->GetInsetRect();
      // The inset rectangle is compared in the container's coordinates, while IsPointVisible gets
      // the child's own. Right and bottom edges are exclusive: an inset at 100 with width 50 takes
      // 100 to 149.
      if (child->mMouseVisible && x >= inset.mX && x < inset.mX + inset.mWidth && y >= inset.mY &&
          y < inset.mY + inset.mHeight && child->IsPointVisible(x - child->mX, y - child->mY)) {
        if (rel_x) *rel_x = x - child->mX;
        if (rel_y) *rel_y = y - child->mY;
        return child;
      }
    }
    // Set after the modal base itself was tested, so the base and the widgets above it keep their
    // flags.
    if (manager && child == manager->mBaseModalWidget) below_modal = true;
  }
  return nullptr;
}

Widget* WidgetManager::GetWidgetAt(int x, int y, int* rel_x, int* rel_y) {
  Widget* found = FindWidgetAt(x, y, DefaultFlags(), rel_x, rel_y);
  // A disabled widget still blocks what lies beneath it: the search is not resumed, and the point
  // counts as empty.
  return found && found->mDisabled ? nullptr : found;
}

void WidgetManager::EnterWidget(Widget* widget) {
  widget->mIsOver = true;
  widget->MouseEnter();
  if (widget->mDoFinger) widget->ShowHandCursor(true);
}

void WidgetManager::LeaveWidget(Widget* widget) {
  widget->mIsOver = false;
  widget->MouseLeave();
  if (widget->mDoFinger) widget->ShowHandCursor(false);
}

void WidgetManager::ForgetOverWidget() {
  Widget* over = mOverWidget;
  if (!over) return;
  // Cleared before the callbacks run, so a MouseLeave handler that comes back here does not leave
  // the widget twice.
  mOverWidget = nullptr;
  LeaveWidget(over);
}

void WidgetManager::TrackMouse(int x, int y) {
  const bool moved = x != mLastMouseX || y != mLastMouseY;
  mLastMouseX = x;
  mLastMouseY = y;
  int rel_x = 0, rel_y = 0;
  Widget* found = GetWidgetAt(x, y, &rel_x, &rel_y);
  if (found == mOverWidget) {
    // RecheckMouse passes the old position again; without the moved test a resting cursor would
    // send MouseMove each time.
    if (moved && found) found->MouseMove(rel_x, rel_y);
    return;
  }
  ForgetOverWidget();
  if (!found) return;
  mOverWidget = found;
  EnterWidget(found);
  found->MouseMove(rel_x, rel_y);
}

void WidgetManager::RecheckMouse() {
  // While a widget holds a press, no other widget may be entered; the recheck can only take the
  // hover away.
  if (mLastDownWidget) {
    if (mOverWidget && GetWidgetAt(mLastMouseX, mLastMouseY) != mLastDownWidget) ForgetOverWidget();
  } else if (mMouseIn) {
    TrackMouse(mLastMouseX, mLastMouseY);
  }
}

void WidgetManager::SendMouseUps(Widget* widget, int button_bits) {
  for (int bit : {1, 2, 4}) {
    if (!(button_bits & bit)) continue;
    widget->mIsDown = false;
    widget->MouseUpByCode(mLastMouseX - widget->mX, mLastMouseY - widget->mY, CodeOfBit(bit));
  }
}

void WidgetManager::ReleaseMouseButtons() {
  Widget* down = mLastDownWidget;
  const int buttons = mDownButtons;
  // State is cleared before the releases are sent, so handlers already see no button held. A
  // physical release arriving later finds its bit gone and sends no second MouseUp.
  mDownButtons = 0;
  mLastDownWidget = nullptr;
  if (down && buttons) SendMouseUps(down, buttons);
}

bool WidgetManager::OnMouseMove(int x, int y) {
  mLastInputUpdateCnt = mUpdateCnt;
  // This also holds for a press that hit no widget: until the release, moving enters nothing.
  if (mDownButtons) return OnMouseDrag(x, y);
  mMouseIn = true;
  TrackMouse(x, y);
  return true;
}

bool WidgetManager::OnMouseDown(int x, int y, int click_code) {
  mLastInputUpdateCnt = mUpdateCnt;
  const int bit = DecodeClick(click_code).bit;
  mActualDownButtons |= bit;
  TrackMouse(x, y);
  // The popup goes before the second hit test, so a press outside it reaches the widget that was
  // underneath.
  if (mPopupWidget && !mPopupWidget->Contains(x, y)) RemovePopup();
  int rel_x = 0, rel_y = 0;
  Widget* receiver = GetWidgetAt(x, y, &rel_x, &rel_y);
  // A widget already holding a button gets further presses too, wherever the cursor is, so the
  // position is recomputed from its absolute place.
  if (mLastDownWidget) {
    receiver = mLastDownWidget;
    const Point abs = receiver->GetAbsPos();
    rel_x = x - abs.mX;
    rel_y = y - abs.mY;
  }
  mDownButtons |= bit;
  mLastDownButtonId = bit == 2 ? -1 : bit == 4 ? 2 : 1;
  mLastDownWidget = receiver;
  if (!receiver) return true;
  if (receiver->WantsFocus()) SetFocus(receiver);
  receiver->mIsDown = true;
  receiver->MouseDownByCode(rel_x, rel_y, click_code);
  return true;
}

bool WidgetManager::OnMouseUp(int x, int y, int click_code) {
  mLastInputUpdateCnt = mUpdateCnt;
  const int bit = DecodeClick(click_code).bit;
  mActualDownButtons &= ~bit;
  if (mLastDownWidget && (mDownButtons & bit)) {
    mDownButtons &= ~bit;
    Widget* w = mLastDownWidget;
    // With left and right held mDownButtons is 3; releasing left leaves 2 and the widget keeps the
    // mouse until right is released.
    if (!mDownButtons) mLastDownWidget = nullptr;
    w->mIsDown = false;
    // Relative to the widget's place in its parent, not to its absolute position.
    w->MouseUpByCode(x - w->mX, y - w->mY, click_code);
  } else {
    mDownButtons &= ~bit;
  }
  // Hover was limited to the pressed widget during the drag, so the widget now under the cursor is
  // entered here.
  TrackMouse(x, y);
  return true;
}

bool WidgetManager::OnMouseDrag(int x, int y) {
  mMouseIn = true;
  mLastMouseX = x;
  mLastMouseY = y;
  if (mOverWidget && mOverWidget != mLastDownWidget) ForgetOverWidget();
  if (!mLastDownWidget) return true;
  const Point abs = mLastDownWidget->GetAbsPos();
  mLastDownWidget->MouseDrag(x - abs.mX, y - abs.mY);
  Widget* down = mLastDownWidget;  // the drag may have let it go
  Widget* found = GetWidgetAt(x, y);
  if (down && found == down) {
    if (!mOverWidget) {
      mOverWidget = down;
      EnterWidget(down);
    }
  } else {
    ForgetOverWidget();
  }
  return true;
}

void WidgetManager::OnMouseWheel(int delta) {
  mLastInputUpdateCnt = mUpdateCnt;
  if (mFocusWidget) mFocusWidget->MouseWheel(delta);
}

bool WidgetManager::OnMouseExit(int, int) {
  mLastInputUpdateCnt = mUpdateCnt;
  mMouseIn = false;
  ForgetOverWidget();
  return true;
}

bool WidgetManager::OnKeyDown(int key) {
  mLastInputUpdateCnt = mUpdateCnt;
  // Codes outside 0 to 254 are not recorded in the table but still go to the focus widget.
  if (key >= 0 && key < 255) mKeyDown[key] = true;
  if (mFocusWidget) mFocusWidget->KeyDown(key);
  return true;
}

bool WidgetManager::OnKeyUp(int key) {
  mLastInputUpdateCnt = mUpdateCnt;
  if (key >= 0 && key < 255) mKeyDown[key] = false;
  if (key == kTab && mKeyDown[kControl]) return true;
  if (mFocusWidget) mFocusWidget->KeyUp(key);
  return true;
}

bool WidgetManager::OnKeyChar(char c) {
  mLastInputUpdateCnt = mUpdateCnt;
  // Ctrl+Tab goes to mCtrlTabWidget instead of the focus widget; OnKeyUp drops the matching Tab
  // release.
  if (c == kTab && mKeyDown[kControl]) {
    if (mCtrlTabWidget) mCtrlTabWidget->KeyChar(kTab);
    return true;
  }
  if (mFocusWidget) mFocusWidget->KeyChar(c);
  return true;
}

void WidgetManager::AppGotFocus() {
  if (mHasFocus) return;
  mHasFocus = true;
  if (mFocusWidget) mFocusWidget->GotFocus();
}

void WidgetManager::AppLostFocus() {
  if (!mHasFocus) return;
  mActualDownButtons = 0;
  // Held keys are released while the focus widget is still active, so it receives each KeyUp
  // before LostFocus.
  for (int key = 0; key < 255; ++key)
    if (mKeyDown[key]) OnKeyUp(key);
  mHasFocus = false;
  if (mFocusWidget) mFocusWidget->LostFocus();
}

}  // namespace Kite
