#include "framework/app/WidgetManager.h"

#include <algorithm>

#include "framework/graphics/Graphics.h"

namespace Kite {
namespace {

int ButtonBit(int click_code) { return click_code < 0 ? 2 : click_code == 3 ? 4 : 1; }

int CodeOfBit(int bit) { return bit == 2 ? -1 : bit == 4 ? 3 : 1; }

}  // namespace

WidgetManager::WidgetManager(KiteAppBase* app) : mApp(app) {}

void WidgetManager::AddWidget(Widget* widget) {
  if (!widget || std::find(mWidgets.begin(), mWidgets.end(), widget) != mWidgets.end()) return;
  widget->mWidgetManager = this;
  mWidgets.push_back(widget);
}

void WidgetManager::RemoveWidget(Widget* widget) {
  auto it = std::find(mWidgets.begin(), mWidgets.end(), widget);
  if (it == mWidgets.end()) return;
  mWidgets.erase(it);
  if (mFocusWidget == widget) mFocusWidget = nullptr;
  if (mLastDownWidget == widget) mLastDownWidget = nullptr;
  if (mOverWidget == widget) mOverWidget = nullptr;
  widget->mWidgetManager = nullptr;
}

void WidgetManager::RemoveAllWidgets() {
  while (!mWidgets.empty()) RemoveWidget(mWidgets.back());
}

void WidgetManager::SetFocus(Widget* widget) {
  if (widget == mFocusWidget) return;
  if (mFocusWidget) {
    mFocusWidget->mHasFocus = false;
    mFocusWidget->LostFocus();
  }
  mFocusWidget = widget;
  if (widget && mHasFocus) {
    widget->mHasFocus = true;
    widget->GotFocus();
  }
}

Widget* WidgetManager::GetWidgetAt(int x, int y) const {
  for (auto it = mWidgets.rbegin(); it != mWidgets.rend(); ++it)
    if ((*it)->mVisible && (*it)->Contains(x, y)) return *it;
  return nullptr;
}

bool WidgetManager::UpdateFrame() {
  ++mUpdateCnt;
  bool dirty = false;
  for (size_t i = 0; i < mWidgets.size(); ++i) {
    mWidgets[i]->Update();
    dirty |= mWidgets[i]->mDirty;
  }
  return dirty;
}

bool WidgetManager::UpdateFrameF(float fraction) {
  bool dirty = false;
  for (size_t i = 0; i < mWidgets.size(); ++i) {
    mWidgets[i]->SmoothUpdate(fraction);
    dirty |= mWidgets[i]->mDirty;
  }
  return dirty;
}

bool WidgetManager::DrawWidgets() {
  bool drawn = false;
  if (!mImage) return false;
  Graphics g(mImage);
  g.Translate(-mAppRect.mX, -mAppRect.mY);
  for (Widget* w : mWidgets) {
    if (!w->mDirty || !w->mVisible) continue;
    Graphics child(g);
    child.Translate(w->mX, w->mY);
    w->Draw(&child);
    w->mDirty = false;
    drawn = true;
  }
  return drawn;
}

void WidgetManager::MarkAllDirty() {
  for (Widget* w : mWidgets) w->MarkDirty();
}

void WidgetManager::SysColorChangedAll() {
  for (Widget* w : mWidgets) w->SysColorChanged();
}

void WidgetManager::SetAppRect(const Rect& app, const Rect& window) {
  mWidth = app.mWidth + 2 * app.mX;
  mHeight = app.mHeight + 2 * app.mY;
  mAppRect = app;
  mWindowRect = window;
}

void WidgetManager::WindowToAppCoords(int* x, int* y) const {
  if (mWindowRect.mWidth > 0) *x = (*x - mWindowRect.mX) * mAppRect.mWidth / mWindowRect.mWidth + mAppRect.mX;
  if (mWindowRect.mHeight > 0) *y = (*y - mWindowRect.mY) * mAppRect.mHeight / mWindowRect.mHeight + mAppRect.mY;
}

bool WidgetManager::OnMouseMove(int x, int y) {
  mLastInputUpdateCnt = mUpdateCnt;
  mMouseIn = true;
  mLastMouseX = x;
  mLastMouseY = y;
  if (mDownButtons && mLastDownWidget) {
    mLastDownWidget->MouseDrag(x - mLastDownWidget->mX, y - mLastDownWidget->mY);
    return true;
  }
  Widget* over = GetWidgetAt(x, y);
  if (over != mOverWidget) {
    if (mOverWidget) mOverWidget->MouseLeave();
    mOverWidget = over;
    if (over) over->MouseEnter();
  }
  if (over) over->MouseMove(x - over->mX, y - over->mY);
  return true;
}

bool WidgetManager::OnMouseDown(int x, int y, int click_code) {
  mLastInputUpdateCnt = mUpdateCnt;
  mActualDownButtons |= ButtonBit(click_code);
  Widget* receiver = mLastDownWidget ? mLastDownWidget : GetWidgetAt(x, y);
  mDownButtons |= ButtonBit(click_code);
  mLastDownWidget = receiver;
  if (receiver) receiver->MouseDownByCode(x - receiver->mX, y - receiver->mY, click_code);
  return true;
}

bool WidgetManager::OnMouseUp(int x, int y, int click_code) {
  mLastInputUpdateCnt = mUpdateCnt;
  const int bit = ButtonBit(click_code);
  mActualDownButtons &= ~bit;
  if (mLastDownWidget && (mDownButtons & bit)) {
    mDownButtons &= ~bit;
    Widget* w = mLastDownWidget;
    if (!mDownButtons) mLastDownWidget = nullptr;
    w->MouseUpByCode(x - w->mX, y - w->mY, click_code);
  } else {
    mDownButtons &= ~bit;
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
  if (mOverWidget) mOverWidget->MouseLeave();
  mOverWidget = nullptr;
  return true;
}

bool WidgetManager::OnKeyDown(int key) {
  mLastInputUpdateCnt = mUpdateCnt;
  if (key >= 0 && key < 255) mKeyDown[key] = true;
  if (mFocusWidget) mFocusWidget->KeyDown(key);
  return true;
}

bool WidgetManager::OnKeyUp(int key) {
  mLastInputUpdateCnt = mUpdateCnt;
  if (key >= 0 && key < 255) mKeyDown[key] = false;
  if (mFocusWidget) mFocusWidget->KeyUp(key);
  return true;
}

bool WidgetManager::OnKeyChar(char c) {
  mLastInputUpdateCnt = mUpdateCnt;
  if (mFocusWidget) mFocusWidget->KeyChar(c);
  return true;
}

void WidgetManager::AppGotFocus() {
  if (mHasFocus) return;
  mHasFocus = true;
  if (mFocusWidget) {
    mFocusWidget->mHasFocus = true;
    mFocusWidget->GotFocus();
  }
}

void WidgetManager::AppLostFocus() {
  if (!mHasFocus) return;
  mActualDownButtons = 0;
  for (int key = 0; key < 255; ++key)
    if (mKeyDown[key]) OnKeyUp(key);
  mHasFocus = false;
  if (mFocusWidget) {
    mFocusWidget->mHasFocus = false;
    mFocusWidget->LostFocus();
  }
}

void WidgetManager::ReleaseMouseButtons() {
  if (mLastDownWidget && mDownButtons) {
    for (int bit : {1, 2, 4})
      if (mDownButtons & bit)
        mLastDownWidget->MouseUpByCode(mLastMouseX - mLastDownWidget->mX, mLastMouseY - mLastDownWidget->mY,
                                       CodeOfBit(bit));
  }
  mDownButtons = 0;
  mLastDownWidget = nullptr;
}

}  // namespace Kite
