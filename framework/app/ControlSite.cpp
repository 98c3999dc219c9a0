/*
 * Answers the calls a Flash control makes on its host. Repaint requests only widen mInvalidRect
 * and set mNeedsRender on the widget, and nothing is drawn here. FlashSink carries movie commands
 * to the widget's listener between Connect and Disconnect.
 */
#include "framework/app/ControlSite.h"

#include <algorithm>

#include "framework/app/FlashControl.h"
#include "framework/app/FlashWidget.h"
#include "platform/base/CodePage.h"

namespace Kite {

// The count starts at 1 for the creator. The result is held in a local because the member is gone
// after the delete.
w32::DWORD ControlSite::Release() {
  const w32::DWORD left = --mRefCount;
  if (left == 0) delete this;
  return left;
}

w32::HRESULT ControlSite::GetWindow(w32::HWND* window) {
  if (window) *window = nullptr;
  return w32::E_FAIL;
}

w32::HRESULT ControlSite::GetWindowContext(w32::RECT* position, w32::RECT* clip) {
  const w32::RECT rect = mWidget->ControlRect();
  if (position) *position = rect;
  if (clip) *clip = rect;
  return w32::S_OK;
}

w32::HRESULT ControlSite::InvalidateRect(const w32::RECT* rect, w32::BOOL) {
  Rect& invalid = mWidget->mInvalidRect;
  if (!rect) {
    invalid = mWidget->GetRect();
  } else {
    const Rect added(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    // While a render is pending the two rectangles are joined: (0, 0) sized 10 by 10 and an added
    // 5, 5, 20, 15 give (0, 0) sized 20 by 15. Otherwise the old rectangle is already rendered and
    // is replaced.
    if (mWidget->mNeedsRender) {
      const int left = std::min(invalid.mX, added.mX), top = std::min(invalid.mY, added.mY);
      const int right = std::max(invalid.mX + invalid.mWidth, added.mX + added.mWidth);
      const int bottom = std::max(invalid.mY + invalid.mHeight, added.mY + added.mHeight);
      invalid = Rect(left, top, right - left, bottom - top);
    } else {
      invalid = added;
    }
  }
  mWidget->mNeedsRender = true;
  return w32::S_OK;
}

// The region is not examined; the whole widget is marked.
w32::HRESULT ControlSite::InvalidateRgn(const void*, w32::BOOL) {
  mWidget->mInvalidRect = mWidget->GetRect();
  mWidget->mNeedsRender = true;
  return w32::S_OK;
}

w32::HRESULT ControlSite::GetMoniker(w32::DWORD, w32::DWORD, void** moniker) {
  // Cleared so that a caller ignoring the error finds null.
  if (moniker) *moniker = nullptr;
  return w32::E_NOTIMPL;
}

w32::HRESULT ControlSite::GetContainer(void** container) {
  if (container) *container = nullptr;
  return w32::E_NOINTERFACE;
}

w32::DWORD FlashSink::Release() {
  const w32::DWORD left = --mRefCount;
  if (left == 0) delete this;
  return left;
}

// The cookie filled in by Advise is what Disconnect hands back to end the connection.
w32::HRESULT FlashSink::Connect(FlashControl* control) {
  mConnectionPoint = control;
  return control->Advise(this, &mCookie);
}

// A second call does nothing. The control is borrowed, so this must run while it still exists.
void FlashSink::Disconnect() {
  if (!mConnectionPoint) return;
  mConnectionPoint->Unadvise(mCookie);
  mConnectionPoint = nullptr;
}

w32::HRESULT FlashSink::Invoke(w32::LONG dispatchId, const std::vector<FlashArgument>& arguments) {
  switch (dispatchId) {
    case kFlashDispatchCommand:
      // A command "quit" with argument "now" arrives as "now", "quit", hence the swapped indexes.
      // Arguments of another shape, or a missing listener, still answer S_OK.
      if (arguments.size() == 2 && arguments[0].mIsString && arguments[1].mIsString && mWidget->mListener)
        mWidget->mListener->FlashCommand(mWidget->mId, plat::Utf16ToCp1251(arguments[1].mText),
                                         plat::Utf16ToCp1251(arguments[0].mText));
      return w32::S_OK;
    case kFlashDispatchProgress:
    case kFlashDispatchReadyState:
      return w32::S_OK;
    default:
      return w32::DISP_E_MEMBERNOTFOUND;
  }
}

}  // namespace Kite
