#pragma once
// The control interface a Flash player module ("flash.ocx") supplies to the Flash widget: the
// calls the widget makes on the control's OLE object, scripting, windowless in-place, view
// and connection-point sides, gathered into one interface of our own. The module's
// "DllGetClassObject" entry point makes a control of the Flash control's class. No such module
// is built in, so the widget normally has no control; tests register a fake one.
#include <string>

#include "platform/base/ComResults.h"
#include "platform/base/Guid.h"
#include "platform/base/Win32Types.h"

namespace Kite {

class ControlSite;
class FlashSink;
class Graphics;

// The control's published identifiers.
constexpr w32::GUID kFlashControlClass = {0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr w32::IID kFlashScriptingInterface = {
    0xD27CDB6C, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr w32::IID kFlashEventInterface = {
    0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

constexpr char kFlashModuleName[] = "flash.ocx";
constexpr char kFlashModuleEntry[] = "DllGetClassObject";

// The OLE verb that activates a control in place, and the close option that does not save.
constexpr w32::LONG OLEIVERB_INPLACEACTIVATE = -5;
constexpr w32::DWORD OLECLOSE_NOSAVE = 1;

class FlashControl {
 public:
  // Deletes the control at the last release.
  virtual w32::DWORD AddRef() = 0;
  virtual w32::DWORD Release() = 0;

  // OLE object.
  virtual w32::HRESULT SetClientSite(ControlSite* site) = 0;
  virtual w32::HRESULT DoVerb(w32::LONG verb, ControlSite* site) = 0;
  virtual w32::HRESULT Close(w32::DWORD saveOption) = 0;

  // Scripting.
  virtual w32::HRESULT PutWMode(const std::u16string& mode) = 0;
  virtual w32::HRESULT PutMovie(const std::u16string& path) = 0;
  virtual w32::HRESULT Play() = 0;
  virtual w32::HRESULT StopPlay() = 0;
  virtual w32::HRESULT IsPlaying(w32::BOOL* playing) = 0;

  // Windowless in-place object. Points in the messages are in the application's coordinates.
  virtual w32::HRESULT SetObjectRects(const w32::RECT& position, const w32::RECT& clip) = 0;
  virtual w32::HRESULT OnWindowMessage(w32::UINT msg, w32::WPARAM wparam, w32::LPARAM lparam, w32::LRESULT* result) = 0;

  // View object: paints the movie scaled to the bounds, only within the clip rectangle (both
  // in the drawing context's coordinates).
  virtual w32::HRESULT Draw(Graphics* g, const w32::RECT& bounds, const w32::RECT& clip) = 0;

  // The connection point of the event interface.
  virtual w32::HRESULT Advise(FlashSink* sink, w32::DWORD* cookie) = 0;
  virtual w32::HRESULT Unadvise(w32::DWORD cookie) = 0;

 protected:
  virtual ~FlashControl() = default;
};

// The module's "DllGetClassObject": a new control of the class (one reference), or a failure.
using FlashGetClassObject = w32::HRESULT (*)(const w32::GUID& classId, FlashControl** control);

}  // namespace Kite
