#pragma once
// The Flash widget's two objects that its control talks to. ControlSite is the control's
// client site and windowless in-place site: it has no window and no device context of its own,
// places the control at the widget's rectangle, and turns the control's repaint requests into
// the widget's invalid rectangle. FlashSink receives the control's events and passes the
// movie's commands to the widget's listener. Both are reference counted, deleted at the last
// release; the owning widget is borrowed and must outlive every call.
#include <string>
#include <vector>

#include "platform/base/ComResults.h"
#include "platform/base/Win32Types.h"

namespace Kite {

class FlashControl;
class FlashWidget;

class ControlSite {
 public:
  explicit ControlSite(FlashWidget* widget) : mWidget(widget) {}
  ControlSite(const ControlSite&) = delete;
  ControlSite& operator=(const ControlSite&) = delete;

  w32::DWORD AddRef() { return ++mRefCount; }
  w32::DWORD Release();

  // Window and in-place site.
  w32::HRESULT GetWindow(w32::HWND* window);  // E_FAIL: no window
  w32::HRESULT ContextSensitiveHelp(w32::BOOL) { return w32::S_OK; }
  w32::HRESULT CanInPlaceActivate() { return w32::S_OK; }
  w32::HRESULT OnInPlaceActivate() { return w32::S_OK; }
  w32::HRESULT OnUIActivate() { return w32::S_OK; }
  // No frame and no document window; position and clip are the widget's rectangle in its
  // parent (left, top, right, bottom).
  w32::HRESULT GetWindowContext(w32::RECT* position, w32::RECT* clip);
  w32::HRESULT Scroll(int, int) { return w32::S_OK; }
  w32::HRESULT OnUIDeactivate(w32::BOOL) { return w32::S_OK; }
  w32::HRESULT OnInPlaceDeactivate() { return w32::S_OK; }
  w32::HRESULT DiscardUndoState() { return w32::S_OK; }
  w32::HRESULT DeactivateAndUndo() { return w32::S_OK; }
  w32::HRESULT OnPosRectChange(const w32::RECT*) { return w32::S_OK; }
  w32::HRESULT OnInPlaceActivateEx(w32::BOOL*, w32::DWORD) { return w32::S_OK; }
  w32::HRESULT OnInPlaceDeactivateEx(w32::BOOL) { return w32::S_OK; }
  w32::HRESULT RequestUIActivate() { return w32::S_FALSE; }
  // Windowless site.
  w32::HRESULT CanWindowlessActivate() { return w32::S_OK; }
  w32::HRESULT GetCapture() { return w32::S_FALSE; }
  w32::HRESULT SetCapture(w32::BOOL) { return w32::S_FALSE; }
  w32::HRESULT GetFocus() { return w32::S_OK; }
  w32::HRESULT SetFocus(w32::BOOL) { return w32::S_OK; }
  // The control never draws directly: E_INVALIDARG.
  w32::HRESULT GetDC(const w32::RECT*, w32::DWORD, w32::HDC*) { return w32::E_INVALIDARG; }
  w32::HRESULT ReleaseDC(w32::HDC) { return w32::E_INVALIDARG; }
  // With a rectangle (in the coordinates of the widget's rectangle): joined to the part still
  // to render, or the whole part when nothing was; without one the widget's whole rectangle.
  // The widget renders at its next draw.
  w32::HRESULT InvalidateRect(const w32::RECT* rect, w32::BOOL erase);
  w32::HRESULT InvalidateRgn(const void* region, w32::BOOL erase);
  w32::HRESULT ScrollRect(int, int, const w32::RECT*, const w32::RECT*) { return w32::S_OK; }
  w32::HRESULT AdjustRect(w32::RECT* rect) { return rect ? w32::S_OK : w32::E_INVALIDARG; }
  w32::HRESULT OnDefWindowMessage(w32::UINT, w32::WPARAM, w32::LPARAM, w32::LRESULT*) { return w32::S_FALSE; }

  // Client site.
  w32::HRESULT SaveObject() { return w32::S_OK; }
  w32::HRESULT GetMoniker(w32::DWORD, w32::DWORD, void** moniker);
  w32::HRESULT GetContainer(void** container);
  w32::HRESULT ShowObject() { return w32::E_NOTIMPL; }
  w32::HRESULT OnShowWindow(w32::BOOL) { return w32::E_NOTIMPL; }
  w32::HRESULT RequestNewObjectLayout() { return w32::E_NOTIMPL; }

 private:
  ~ControlSite() = default;

  w32::DWORD mRefCount = 1;
  FlashWidget* mWidget;  // borrowed
};

// One argument of an event, as the control's dispatch passes it.
struct FlashArgument {
  bool mIsString = false;
  std::u16string mText;
};

// The dispatch ids of the control's events.
constexpr w32::LONG kFlashDispatchCommand = 150;  // FSCommand (command, arguments)
constexpr w32::LONG kFlashDispatchProgress = 1958;
constexpr w32::LONG kFlashDispatchReadyState = -609;

class FlashSink {
 public:
  explicit FlashSink(FlashWidget* widget) : mWidget(widget) {}
  FlashSink(const FlashSink&) = delete;
  FlashSink& operator=(const FlashSink&) = delete;

  w32::DWORD AddRef() { return ++mRefCount; }
  w32::DWORD Release();

  // Advises the control's event connection point; Disconnect unadvises it.
  w32::HRESULT Connect(FlashControl* control);
  void Disconnect();

  w32::HRESULT GetTypeInfoCount(w32::UINT*) { return w32::E_NOTIMPL; }
  w32::HRESULT GetTypeInfo(w32::UINT, w32::DWORD, void**) { return w32::E_NOTIMPL; }
  w32::HRESULT GetIDsOfNames() { return w32::E_NOTIMPL; }
  // Arguments come in dispatch order: the last parameter first. The command event (two
  // strings: arguments[1] the command, arguments[0] its arguments) goes to the listener;
  // the progress and ready-state events are answered and ignored; others are not members.
  w32::HRESULT Invoke(w32::LONG dispatchId, const std::vector<FlashArgument>& arguments);

 private:
  ~FlashSink() = default;

  FlashControl* mConnectionPoint = nullptr;  // borrowed from the widget's control
  w32::DWORD mCookie = 0;
  w32::DWORD mRefCount = 1;
  FlashWidget* mWidget;  // borrowed
};

}  // namespace Kite
