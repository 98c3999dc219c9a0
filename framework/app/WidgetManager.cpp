#include "framework/app/WidgetManager.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/app/KiteAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace Kite {

WidgetManager::WidgetManager(KiteAppBase* app) : mApp(app) { mWidgetManager = this; }

int WidgetManager::DefaultFlags() const { return mHasFocus ? mWidgetFlags : mLostFocusFlagsMod.Apply(mWidgetFlags); }

void WidgetManager::GetModalFlags(ModalFlags* flags) const {
  flags->mOverFlags = DefaultFlags();
  flags->mUnderFlags = mBelowModalFlagsMod.Apply(flags->mOverFlags);
  flags->mIsOver = mBaseModalWidget == nullptr;
}

bool WidgetManager::UpdateFrame() {
  ModalFlags flags;
  GetModalFlags(&flags);
  ++mUpdateCnt;
  mLastWMUpdateCount = mUpdateCnt;  // the manager's own Update does not run
  UpdateAll(&flags);
  return mDirty;
}

bool WidgetManager::UpdateFrameF(float fraction) {
  ModalFlags flags;
  GetModalFlags(&flags);
  SmoothUpdateAll(&flags, fraction);
  return mDirty;
}

void WidgetManager::NoteDirty(const WidgetContainer* widget) {
  if (mDirtySpreading > 0 || widget->mWidgetManager != this) return;
  ++mRedrawRequests;
  if (widget == this) {
    // Everything, whatever the manager's size: the pass clips it to the picture.
    constexpr int kFar = 1 << 28;
    mUnder.mValid = false;
    mDirtyRegion.Add(Rect(-kFar, -kFar, 2 * kFar, 2 * kFar));
    return;
  }
  const Point at = widget->GetAbsPos();
  const Rect rect(at.mX, at.mY, widget->mWidth, widget->mHeight);
  NoteUnder(rect, widget);
  mDirtyRegion.Add(rect);
}

void WidgetManager::NoteDirtyArea(const Rect& area, const WidgetContainer* from) {
  ++mRedrawRequests;
  NoteUnder(area, from);
  mDirtyRegion.Add(area);
}

uint64_t WidgetManager::RedrawRequests() const {
  if (mDirtyRegion.Empty())
    for (const Widget* w : mWidgets)
      if (w->mDirty && w->mVisible) return mRedrawRequests + 1;
  return mRedrawRequests;
}

void WidgetManager::KeepPictureUnder(Widget* owner, const Rect& box) {
  if (!owner || owner->mParent != this || box.mWidth <= 0 || box.mHeight <= 0) {
    ForgetPictureUnder(mUnder.mOwner);
    return;
  }
  if (owner == mUnder.mOwner && box == mUnder.mBox) return;
  ForgetPictureUnder(mUnder.mOwner);
  mUnder.mOwner = owner;
  mUnder.mBox = box;
}

void WidgetManager::ForgetPictureUnder(const Widget* owner) {
  if (!owner || owner != mUnder.mOwner) return;
  mUnder = PictureUnder();
}

// A request of the owner, of what it holds or of what lies over it leaves the picture under it
// as it is; any other over the box changes it.
void WidgetManager::NoteUnder(const Rect& area, const WidgetContainer* from) {
  if (!mUnder.mValid) return;
  const Rect meet = area.Intersection(mUnder.mBox);
  if (meet.mWidth <= 0 || meet.mHeight <= 0 || DrawsOverKeptPicture(from)) return;
  mUnder.mValid = false;
}

bool WidgetManager::DrawsOverKeptPicture(const WidgetContainer* widget) const {
  if (!widget || !mUnder.mOwner) return false;
  while (widget->mParent && widget->mParent != this) widget = widget->mParent;
  if (widget->mParent != this) return false;
  bool over = false;
  for (const Widget* w : mWidgets) {
    if (w == mUnder.mOwner) over = true;
    if (w == widget) return over;
  }
  return false;
}

// Filled in place: it is asked at every draw, and the vector keeps its room between them.
void WidgetManager::UnderState(std::vector<intptr_t>* state) const {
  const bool is_3d = mApp && mApp->GetDDInterface() && mApp->GetDDInterface()->Is3D();
  state->assign({reinterpret_cast<intptr_t>(mImage), mImage ? mImage->mWidth : 0, mImage ? mImage->mHeight : 0, is_3d,
                 reinterpret_cast<intptr_t>(mBaseModalWidget), DefaultFlags(), mBelowModalFlagsMod.mAddFlags,
                 mBelowModalFlagsMod.mRemoveFlags, mAppRect.mX, mAppRect.mY});
  for (const Widget* w : mWidgets) {
    if (w == mUnder.mOwner) return;
    state->insert(state->end(), {reinterpret_cast<intptr_t>(w), w->mVisible, w->mX, w->mY, w->mWidth, w->mHeight,
                                 w->mWidgetFlagsMod.mAddFlags, w->mWidgetFlagsMod.mRemoveFlags});
  }
  state->clear();  // the owner left: nothing is kept
}

Rect WidgetManager::KeptBoxInImage() const {
  const Rect box(mUnder.mBox.mX - mAppRect.mX, mUnder.mBox.mY - mAppRect.mY, mUnder.mBox.mWidth, mUnder.mBox.mHeight);
  return mImage ? box.Intersection(Rect(0, 0, mImage->mWidth, mImage->mHeight)) : Rect();
}

bool WidgetManager::DrawWidgets() {
  ModalFlags flags;
  GetModalFlags(&flags);
  mMinDeferredOverlayPriority = INT_MAX;
  mDeferredOverlayWidgets.clear();
  mDrawnRects.clear();
  if (!mImage) return false;
  // A flag set by hand, with no request, still has its widget drawn (every request climbs to
  // the top and sets its flag there, so the flags alone say nothing once a request was noted).
  if (mDirtyRegion.Empty())
    for (const Widget* w : mWidgets)
      if (w->mDirty && w->mVisible) NoteDirtyArea(w->GetRect(), w);
  if (mUnder.mValid) {
    UnderState(&mUnderNow);
    if (mUnderNow != mUnder.mState) mUnder.mValid = false;
  }
  Graphics g(mImage);
  bool drawn = false;
  // Top to bottom, as a whole picture is drawn.
  std::vector<Rect> parts = mDirtyRegion.Rects();
  std::sort(parts.begin(), parts.end(),
            [](const Rect& a, const Rect& b) { return a.mY != b.mY ? a.mY < b.mY : a.mX < b.mX; });
  for (const Rect& part : parts)
    if (DrawRegionPart(part, flags, &g)) drawn = true;
  mDirtyRegion.Clear();
  // Whatever was marked is drawn now, or lies outside the picture.
  for (Widget* w : mWidgets) w->mDirty = false;
  mCurG = nullptr;
  return drawn;
}

// One box of the dirty region: the visible top-level widgets that meet it, drawn through a
// context clipped to it, and the overlays they defer, drawn there too.
bool WidgetManager::DrawRegionPart(const Rect& part, const ModalFlags& start_flags, Graphics* image_g) {
  Graphics g(*image_g);
  g.LimitDrawArea(Rect(part.mX - mAppRect.mX, part.mY - mAppRect.mY, part.mWidth, part.mHeight));
  if (g.mClipRect.mWidth <= 0 || g.mClipRect.mHeight <= 0) return false;
  mCurG = &g;
  mMinDeferredOverlayPriority = INT_MAX;
  mDeferredOverlayWidgets.clear();
  ModalFlags flags = start_flags;
  Graphics app_g(g);
  app_g.Translate(-mAppRect.mX, -mAppRect.mY);
  const bool is_3d = mApp && mApp->GetDDInterface() && mApp->GetDDInterface()->Is3D();
  // Inside the kept box the picture under its owner is put back, and drawing starts there;
  // a part that holds the whole box keeps that picture when nothing waits to be drawn over it.
  const Rect box = mUnder.mOwner ? KeptBoxInImage() : Rect();
  const bool in_box = box.mWidth > 0 && box.Intersection(g.mClipRect) == g.mClipRect;
  bool below_owner = mUnder.mValid && in_box && mImage->PutBackPart(mUnder.mPixels, g.mClipRect);
  if (mUnder.mValid && in_box && !below_owner) mUnder.mValid = false;
  const bool keep = !below_owner && box.mWidth > 0 && g.mClipRect.Intersection(box) == box;
  bool drawn = below_owner;
  for (WalkCursor walk(this); !walk.Done(); walk.Advance()) {
    Widget* w = walk.Current();
    walk.Begin();
    if (w == mBaseModalWidget) flags.mIsOver = true;
    if (w == mUnder.mOwner) {
      below_owner = false;
      if (keep && w->mVisible) KeepUnder(box);
    }
    if (below_owner || !w->mVisible) continue;
    const Rect meet = w->GetRect().Intersection(part);
    if (meet.mWidth <= 0 || meet.mHeight <= 0) continue;
    Graphics child_g(app_g);
    child_g.Translate(w->mX, w->mY);
    child_g.SetFastStretching(!is_3d);
    child_g.SetSmoothBlending(is_3d);
    w->DrawAll(&flags, &child_g);
    drawn = true;
  }
  DrawDeferredOverlays(INT_MAX);
  if (drawn) mDrawnRects.push_back(g.mClipRect);
  return drawn;
}

// The box as the widgets under the owner left it, unless one of them deferred an overlay that
// would be drawn over the owner.
void WidgetManager::KeepUnder(const Rect& box) {
  for (const DeferredOverlay& entry : mDeferredOverlayWidgets)
    if (entry.mWidget) return;
  mUnder.mValid = mImage->KeepPart(box, &mUnder.mPixels);
  if (mUnder.mValid) UnderState(&mUnder.mState);
}

void WidgetManager::DrawWidgetsTo(Graphics* g) {
  mCurG = g;
  ModalFlags flags;
  GetModalFlags(&flags);
  for (WalkCursor walk(this); !walk.Done(); walk.Advance()) {
    Widget* w = walk.Current();
    walk.Begin();
    if (!w->mVisible) continue;
    Graphics child_g(*g);
    child_g.Translate(w->mX, w->mY);
    child_g.SetFastStretching(true);
    w->DrawAll(&flags, &child_g);
  }
  mCurG = nullptr;
}

void WidgetManager::DrawDeferredOverlays(int highest_priority) {
  if (!mCurG) return;
  for (;;) {
    const int drawing = mMinDeferredOverlayPriority;
    int lowest_waiting = INT_MAX;
    bool waiting = false;
    for (size_t i = 0; i < mDeferredOverlayWidgets.size(); ++i) {
      DeferredOverlay& entry = mDeferredOverlayWidgets[i];
      if (!entry.mWidget) continue;
      if (entry.mPriority == drawing) {
        Widget* w = entry.mWidget;
        entry.mWidget = nullptr;
        Graphics g(*mCurG);
        g.Translate(-mAppRect.mX + w->mX, -mAppRect.mY + w->mY);
        w->DrawOverlayAt(&g, drawing);
      } else {
        waiting = true;
        lowest_waiting = std::min(lowest_waiting, entry.mPriority);
      }
    }
    mMinDeferredOverlayPriority = lowest_waiting;
    if (!waiting) {
      mDeferredOverlayWidgets.clear();
      return;
    }
    if (lowest_waiting >= highest_priority) return;
  }
}

void WidgetManager::SetAppRect(const Rect& app, const Rect& window) {
  mWidth = app.mWidth + 2 * app.mX;
  mHeight = app.mHeight + 2 * app.mY;
  mAppRect = app;
  mWindowRect = window;
}

void WidgetManager::WindowToAppCoords(int* x, int* y) const {
  // An empty window rectangle (before the first display) leaves the point as it is.
  if (mWindowRect.mWidth > 0) *x = (*x - mWindowRect.mX) * mAppRect.mWidth / mWindowRect.mWidth + mAppRect.mX;
  if (mWindowRect.mHeight > 0) *y = (*y - mWindowRect.mY) * mAppRect.mHeight / mWindowRect.mHeight + mAppRect.mY;
}

namespace {

int app_to_window(int app, int app_origin, int app_size, int window_origin, int window_size) {
  if (window_size <= 0 || app_size <= 0) return app;
  const int64_t offset = int64_t{app - app_origin} * window_size;
  // Rounded up, so that the scaling back, which truncates, lands on the point again.
  const int64_t scaled = offset >= 0 ? (offset + app_size - 1) / app_size : -((-offset) / app_size);
  return window_origin + static_cast<int>(scaled);
}

}  // namespace

void WidgetManager::AppToWindowCoords(int* x, int* y) const {
  *x = app_to_window(*x, mAppRect.mX, mAppRect.mWidth, mWindowRect.mX, mWindowRect.mWidth);
  *y = app_to_window(*y, mAppRect.mY, mAppRect.mHeight, mWindowRect.mY, mWindowRect.mHeight);
}

void WidgetManager::SetFocus(Widget* widget) {
  if (widget == mFocusWidget) return;
  Widget* old = mFocusWidget;
  mFocusWidget = widget && widget->mWidgetManager == this ? widget : nullptr;
  if (old) old->LostFocus();
  if (mFocusWidget && mHasFocus) mFocusWidget->GotFocus();
}

void WidgetManager::DisableWidget(Widget* widget) {
  ForgetPictureUnder(widget);
  if (widget == mOverWidget) ForgetOverWidget();
  if (widget == mLastDownWidget) {
    mLastDownWidget = nullptr;
    SendMouseUps(widget, mDownButtons);
    mDownButtons = 0;
  }
  if (widget == mFocusWidget) {
    mFocusWidget = nullptr;
    widget->LostFocus();
  }
  if (widget == mBaseModalWidget) mBaseModalWidget = nullptr;
}

void WidgetManager::SetBaseModal(Widget* widget, const FlagsMod& below_modal) {
  mBaseModalWidget = widget;
  mBelowModalFlagsMod = below_modal;
  if (!widget) return;  // nothing lies below no base
  if (below_modal.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE) {
    if (mOverWidget && IsBelow(mOverWidget, widget)) ForgetOverWidget();
    if (mLastDownWidget && IsBelow(mLastDownWidget, widget)) {
      Widget* down = mLastDownWidget;
      const int buttons = mDownButtons;
      mDownButtons = 0;
      mLastDownWidget = nullptr;
      SendMouseUps(down, buttons);
    }
  }
  if ((below_modal.mRemoveFlags & WIDGETFLAGS_ALLOW_FOCUS) && mFocusWidget && IsBelow(mFocusWidget, widget)) {
    Widget* focus = mFocusWidget;
    mFocusWidget = nullptr;
    focus->LostFocus();
  }
}

void WidgetManager::PushBaseModal(Widget* widget, const FlagsMod& below_modal) {
  PreModalState state;
  state.mBaseModalWidget = widget;
  state.mPrevBaseModalWidget = mBaseModalWidget;
  state.mPrevFocusWidget = mFocusWidget;
  state.mPrevBelowModalFlagsMod = mBelowModalFlagsMod;
  mPreModalInfoList.push_back(state);
  SetBaseModal(widget, below_modal);
}

void WidgetManager::PopBaseModal(Widget* widget) {
  if (mPreModalInfoList.empty() || mPreModalInfoList.back().mBaseModalWidget != widget) return;
  // An earlier base that left the tree meanwhile is null: the entries below it are popped too.
  do {
    const PreModalState state = mPreModalInfoList.back();
    mPreModalInfoList.pop_back();
    SetBaseModal(state.mPrevBaseModalWidget, state.mPrevBelowModalFlagsMod);
    if (!mFocusWidget && state.mPrevFocusWidget) {
      mFocusWidget = state.mPrevFocusWidget;
      mFocusWidget->GotFocus();
    }
  } while (!mBaseModalWidget && !mPreModalInfoList.empty());
}

void WidgetManager::AddPopup(Widget* widget) {
  mPopupWidget = widget;
  AddWidget(widget);
}

void WidgetManager::RemovePopup() {
  Widget* popup = mPopupWidget;
  if (!popup) return;
  mPopupWidget = nullptr;
  RemoveWidget(popup);
}

}  // namespace Kite
