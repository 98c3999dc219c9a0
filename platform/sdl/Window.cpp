/*
 * Carries out Win32 window calls on top of SDL. A handle is a key to a WindowRecord in the shared
 * State, and the record, not SDL, is what the calls answer from; an SDL window, where there is
 * one, covers just the client area, and the frame around it is arithmetic on the style. A call
 * typically finds the record under the State lock, changes it and the SDL window, releases the
 * lock and only then sends the resulting messages, so window procedures may call back in. A class
 * must be registered before CreateWindowExA can use it, and DestroyWindow removes every trace of a
 * window from the State. Painting is a single flag per window, with no dirty regions.
 */
#include "platform/sdl/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"
#include "platform/sdl/BoxStop.h"
#include "platform/sdl/Icon.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/SystemInfo.h"
#include "platform/sdl/Video.h"
#include "platform/sdl/WindowState.h"

namespace plat {
namespace detail {

State& TheState() {
  static State* state = new State;  // never destroyed: windows may be touched during exit
  return *state;
}

// Takes no lock itself: the caller holds State::lock and keeps it for as long as it uses the
// pointer, since DestroyWindow on another thread frees the record. An unknown handle gives null.
WindowRecord* Find(w32::HWND hwnd) {
  State& s = TheState();
  auto it = s.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == s.windows.end() ? nullptr : it->second.get();
}

// Returns a copy of the handles, so a caller can destroy windows while walking the list; walking
// the map itself would break as DestroyWindow erases from it.
std::vector<w32::HWND> TopLevelWindows() {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  std::vector<w32::HWND> out;
  for (auto& [key, w] : s.windows) out.push_back(w->handle);
  return out;
}

// Makes the key of the class table, so that class names match whatever their case. The cast to
// unsigned char is needed because tolower is undefined for negative values, which bytes above 127
// become where char is signed.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

int FrameWidth(w32::DWORD style) {
  if (style & w32::WS_CAPTION) return w32::GetSystemMetrics(w32::SM_CXFIXEDFRAME);
  return (style & w32::WS_BORDER) ? 1 : 0;
}

// The caption adds its height to the top only, so the frame is not symmetric: the top edge uses
// this value, the other three use FrameWidth. WS_CAPTION is made of more than one bit, hence the
// comparison with the whole mask.
int FrameTop(w32::DWORD style) {
  if ((style & w32::WS_CAPTION) == w32::WS_CAPTION)
    return w32::GetSystemMetrics(w32::SM_CYFIXEDFRAME) + w32::GetSystemMetrics(w32::SM_CYCAPTION);
  return FrameWidth(style);
}

// The screen position of client point (0, 0). With a frame of 3 and a caption of 19, a window at
// (100, 50) has its client origin at (103, 72).
w32::POINT ClientOrigin(const WindowRecord& w) {
  return {w.rect.left + FrameWidth(w.style), w.rect.top + FrameTop(w.style)};
}

// Never negative, even when the window is narrower than its two frame edges. With a frame of 3, a
// window 640 wide has a client width of 634.
int ClientWidth(const WindowRecord& w) { return std::max(0, w.rect.right - w.rect.left - 2 * FrameWidth(w.style)); }

// Takes off the top with its caption and one plain edge at the bottom. With a frame of 3 and a
// caption of 19, a height of 480 leaves 480 - 22 - 3 = 455.
int ClientHeight(const WindowRecord& w) {
  return std::max(0, w.rect.bottom - w.rect.top - FrameTop(w.style) - FrameWidth(w.style));
}

}  // namespace detail

using detail::Find;
using detail::State;
using detail::TheState;
using detail::WindowRecord;

// The pointer is borrowed from the record and dies with DestroyWindow. Null means an unknown
// handle or a window that has no SDL window.
SDL_Window* SdlWindowOf(w32::HWND hwnd) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  WindowRecord* w = Find(hwnd);
  return w ? w->sdl : nullptr;
}

uint32_t SdlWindowIdOf(w32::HWND hwnd) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  WindowRecord* w = Find(hwnd);
  return w ? w->sdl_id : 0;
}

w32::HWND WindowFromSdlId(uint32_t id) {
  // SDL gives no window the id 0, and SdlWindowIdOf answers 0 for an unknown handle, so 0 must not
  // be searched for.
  if (id == 0) return nullptr;
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  for (auto& [key, w] : s.windows)
    if (w->sdl_id == id) return w->handle;
  return nullptr;
}

// DefWindowProcA calls the hook when a button press on the caption reaches it; an empty function
// turns it off.
void SetCaptionDragHook(std::function<void(w32::HWND)> hook) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  s.caption_drag_hook = std::move(hook);
}

void ResetWindowSystem() {
  // Windows go first and without the lock held, so their WM_DESTROY handlers run against a
  // complete State. Whatever those handlers post, a quit request included, is then wiped by the
  // clearing below; the other order would let it survive the reset.
  for (w32::HWND hwnd : detail::TopLevelWindows()) w32::DestroyWindow(hwnd);
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  s.classes.clear();
  s.queue.clear();
  s.timers.clear();
  s.quit_posted = false;
  s.active = s.focus = s.capture = s.mouse_window = nullptr;
  s.tracking = detail::MouseTracking{};
  s.keys.fill(0);
  s.async_keys.fill(0);
  s.caption_drag_hook = nullptr;
  // Drops SDL events still waiting for the destroyed windows, so that they do not reach windows
  // made after the reset.
  if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  detail::ForgetStopSignal();
}

}  // namespace plat

namespace w32 {
namespace {

using plat::detail::ClientHeight;
using plat::detail::ClientOrigin;
using plat::detail::ClientWidth;
using plat::detail::Find;
using plat::detail::State;
using plat::detail::TheState;
using plat::detail::WindowRecord;

// Packs x into the low word and y into the high word, as WM_MOVE and WM_SIZE carry them: (640,
// 480) becomes 0x01E00280. Only 16 bits of each survive, so a position of -1 travels as 0xFFFF and
// the receiver must read the word as signed.
LPARAM PackPoint(int x, int y) {
  return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}

// Moves the SDL window to the record's client rectangle.
void SyncSdlGeometry(const WindowRecord& w) {
  if (!w.sdl) return;
  const POINT origin = ClientOrigin(w);
  SDL_SetWindowPosition(w.sdl, origin.x, origin.y);
  // SDL refuses a size below 1, while the record may well have an empty client area.
  SDL_SetWindowSize(w.sdl, std::max(1, ClientWidth(w)), std::max(1, ClientHeight(w)));
}

// Sets a new window rectangle and sends WM_MOVE / WM_SIZE for what changed.
void ApplyRect(HWND hwnd, const RECT& rect) {
  // Old and new client geometry are taken under the lock and compared after it, because the
  // messages must go out with the lock released. A pure move sends only WM_MOVE, a pure resize
  // only WM_SIZE, and an unchanged rectangle neither, though it still asks for a repaint.
  POINT old_origin, new_origin;
  int old_w, old_h, new_w, new_h;
  bool maximized;
  {
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    WindowRecord* w = Find(hwnd);
    if (!w) return;
    old_origin = ClientOrigin(*w);
    old_w = ClientWidth(*w);
    old_h = ClientHeight(*w);
    w->rect = rect;
    // The normal rectangle follows only while the window is neither minimized nor maximized;
    // otherwise the place to restore to would be lost.
    if (!w->minimized && !w->maximized) w->normal = rect;
    new_origin = ClientOrigin(*w);
    new_w = ClientWidth(*w);
    new_h = ClientHeight(*w);
    maximized = w->maximized;
    SyncSdlGeometry(*w);
    w->needs_paint = true;
    if (plat::Video* video = plat::InstalledVideo()) video->ScreenDamaged();
  }
  if (old_origin.x != new_origin.x || old_origin.y != new_origin.y)
    SendMessageA(hwnd, WM_MOVE, 0, PackPoint(new_origin.x, new_origin.y));
  if (old_w != new_w || old_h != new_h)
    SendMessageA(hwnd, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, PackPoint(new_w, new_h));
}

}  // namespace

// Returns 0 and sets the last error for missing fields or a name already taken in any case. The
// atom is 0xC000 plus the number of classes, so the first class in an empty table gets 0xC001.
ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  const std::string key = plat::detail::Lower(wc->lpszClassName);
  if (s.classes.count(key)) {
    SetLastError(1410);  // the class already exists
    return 0;
  }
  plat::detail::WindowClass cls;
  cls.name = wc->lpszClassName;
  cls.style = wc->style;
  cls.proc = wc->lpfnWndProc;
  cls.icon = wc->hIcon;
  s.classes[key] = cls;
  return static_cast<ATOM>(0xC000 + s.classes.size());
}

// Windows already made are not touched: CreateWindowExA copied the procedure and the style into
// their records.
BOOL UnregisterClassA(const char* class_name, HINSTANCE) {
  if (!class_name) return FALSE;
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  return s.classes.erase(plat::detail::Lower(class_name)) ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD ex_style, const char* class_name, const char* title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  // The record is built outside the State and entered only when complete, so no other thread can
  // find a half-made window.
  auto record = std::make_unique<WindowRecord>();
  HICON class_icon = nullptr;
  {
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    auto cls = s.classes.find(plat::detail::Lower(class_name ? class_name : ""));
    if (cls == s.classes.end()) {
      SetLastError(1407);  // the class does not exist
      return nullptr;
    }
    record->class_key = cls->first;
    record->class_style = cls->second.style;
    record->proc = cls->second.proc;
    class_icon = cls->second.icon;
  }
  // A default x sets y as well, whatever y was passed; a default width does the same for the
  // height.
  if (x == CW_USEDEFAULT) x = y = 64;
  if (width == CW_USEDEFAULT) {
    width = 640;
    height = 480;
  }
  record->instance = instance;
  // Visibility lives in the record's own flag, which ShowWindow sets. GetWindowLongPtrA puts
  // WS_VISIBLE back into the style it reports.
  record->style = style & ~WS_VISIBLE;
  record->ex_style = ex_style;
  record->title = title ? title : "";
  record->rect = {x, y, x + width, y + height};
  record->normal = record->rect;
  // An empty size marks a window that exists only to receive messages: it gets no SDL window, and
  // WindowFromPoint passes over it.
  record->message_only = width <= 0 || height <= 0;
  // The call goes on without an SDL window when SDL is switched off, does not start or cannot
  // create one. The record then works alone, which is why other calls test sdl before using it.
  if (!record->message_only && plat::detail::SdlWindowsEnabled() && plat::InitSdl()) {
    // Created hidden whatever the style says, so that nothing appears before WM_CREATE has been
    // accepted; ShowWindow reveals it at the end.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if ((style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
    if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    if (ex_style & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (ex_style & WS_EX_TOOLWINDOW) flags |= SDL_WINDOW_SKIP_TASKBAR;
    const POINT origin = ClientOrigin(*record);
    record->sdl = SDL_CreateWindow(plat::Cp1251ToUtf8(record->title).c_str(), origin.x, origin.y,
                                   std::max(1, ClientWidth(*record)), std::max(1, ClientHeight(*record)), flags);
    if (record->sdl) {
      record->sdl_id = SDL_GetWindowID(record->sdl);
      plat::detail::ApplyIcon(record->sdl, class_icon);
    }
  }
  HWND hwnd;
  {
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    hwnd = reinterpret_cast<HWND>(s.next_handle++);
    record->handle = hwnd;
    // The window must be in the table before WM_CREATE is sent, since the handler may already use
    // its handle. After the move, record is empty and must not be used.
    s.windows[reinterpret_cast<uintptr_t>(hwnd)] = std::move(record);
  }
  plat::detail::OpenNotifyEndpoint();
  CREATESTRUCTA cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  // The creation data carries the caller's style with WS_VISIBLE still in it, unlike the style
  // stored in the record.
  cs.style = static_cast<LONG>(style);
  cs.lpszName = title;
  cs.lpszClass = class_name;
  cs.dwExStyle = ex_style;
  // A handler that answers -1 refuses the window, which is then destroyed in the usual way,
  // WM_DESTROY and WM_NCDESTROY included.
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  // Both messages go out while the record still exists, so the handlers can read the window's
  // text, user data and rectangle.
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  std::unique_ptr<WindowRecord> record;
  {
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    auto it = s.windows.find(reinterpret_cast<uintptr_t>(hwnd));
    // Looked up afresh, because the lock was free during the messages and a handler or another
    // thread may have removed the window meanwhile.
    if (it == s.windows.end()) return FALSE;
    record = std::move(it->second);
    s.windows.erase(it);
    // Timers, queued messages and the State's window pointers are cleared together with the
    // record, so that nothing is later delivered to a dead handle. If the window was active or
    // focused, no other window takes over here.
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [&](const auto& t) { return t.hwnd == hwnd; }),
                   s.timers.end());
    s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                  s.queue.end());
    for (HWND* h : {&s.active, &s.focus, &s.capture, &s.mouse_window, &s.tracking.hover_window,
                    &s.tracking.leave_window})
      if (*h == hwnd) *h = nullptr;
    if (record->sdl) SDL_DestroyWindow(record->sdl);
  }
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  return Find(hwnd) ? TRUE : FALSE;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return proc ? proc(hwnd, msg, wparam, lparam) : 0;
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 of lparam says that Alt is held. Alt+F4 becomes SC_CLOSE, that becomes WM_CLOSE,
      // and that destroys the window; each step is sent as a message so that the window's own
      // procedure can stop it.
      if (wparam == 0x73 /* F4 */ && (lparam & (1 << 29))) SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved for the system's use and must be masked
      // off before comparing.
      switch (wparam & 0xFFF0) {
        case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
      }
      return 0;
    case WM_NCLBUTTONDOWN: {
      std::function<void(HWND)> hook;
      {
        State& s = TheState();
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        // The hook is copied out so that it runs without the lock and stays alive even if
        // SetCaptionDragHook replaces it meanwhile.
        hook = s.caption_drag_hook;
      }
      if (hook && wparam == HTCAPTION) hook(hwnd);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint clears the paint flag; a window that leaves WM_PAINT to this procedure would
      // otherwise stay marked for painting.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION:
    case WM_NCACTIVATE:
    case WM_NCCREATE:
      // For these messages 1 means consent or done: the session may end, the icon may open,
      // creation may go on.
      return 1;
    default:
      return 0;
  }
}

// An unknown handle or index gives 0 with the last error set; 0 may also be a stored value, such
// as user data never set.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  WindowRecord* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA: return w->user_data;
    case GWLP_ID: return w->id;
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style | (w->visible ? WS_VISIBLE : 0));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->ex_style);
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  WindowRecord* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_USERDATA: old = w->user_data; w->user_data = value; break;
    case GWLP_ID: old = w->id; w->id = value; break;
    // WS_VISIBLE is stripped from the new value, so changing the style here neither shows nor
    // hides the window.
    case GWL_STYLE: old = static_cast<LONG_PTR>(w->style); w->style = static_cast<DWORD>(value) & ~WS_VISIBLE; break;
    case GWL_EXSTYLE: old = static_cast<LONG_PTR>(w->ex_style); w->ex_style = static_cast<DWORD>(value); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
  return old;
}

BOOL SetWindowTextA(HWND hwnd, const char* text) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  WindowRecord* w = Find(hwnd);
  if (!w) return FALSE;
  w->title = text ? text : "";
  // The title is kept in its original bytes, which GetWindowTextA returns, and converted only for
  // SDL, which expects UTF-8.
  if (w->sdl) SDL_SetWindowTitle(w->sdl, plat::Cp1251ToUtf8(w->title).c_str());
  return TRUE;
}

int GetWindowTextA(HWND hwnd, char* text, int size) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  WindowRecord* w = Find(hwnd);
  if (!w || !text || size <= 0) return 0;
  // One byte is kept for the terminator. With size 4 and the title "Kite!", "Kit" is copied and 3
  // returned.
  const int n = std::min<int>(size - 1, static_cast<int>(w->title.size()));
  std::memcpy(text, w->title.data(), static_cast<size_t>(n));
  text[n] = '\0';
  return n;
}

// Changes the state under the lock and notes what happened in flags, then sends the messages and
// settles activation with the lock released. The result tells whether the window was visible
// before, not whether the call worked: a window shown for the first time gives FALSE, as an
// unknown handle does.
BOOL ShowWindow(HWND hwnd, int command) {
  bool was_visible, restore = false, minimize = false, maximize = false, show_changed = false;
  int width = 0, height = 0;
  {
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    WindowRecord* w = Find(hwnd);
    if (!w) return FALSE;
    was_visible = w->visible;
    switch (command) {
      case SW_HIDE:
        w->visible = false;
        if (w->sdl) SDL_HideWindow(w->sdl);
        break;
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
      case SW_SHOWMINNOACTIVE:
        w->visible = true;
        // Minimizing twice sends WM_SIZE only once. The rectangle is left alone, so the window
        // keeps its place while minimized.
        if (!w->minimized) {
          w->minimized = true;
          minimize = true;
          if (w->sdl) {
            SDL_ShowWindow(w->sdl);
            SDL_MinimizeWindow(w->sdl);
          }
        }
        break;
      case SW_MAXIMIZE:
        w->visible = true;
        if (!w->maximized || w->minimized) {
          // Saved only from the plain state: a minimized window already has its normal rectangle,
          // and a maximized one would overwrite it with the work area.
          if (!w->maximized && !w->minimized) w->normal = w->rect;
          w->maximized = true;
          w->minimized = false;
          maximize = true;
          RECT work{};
          SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
          w->rect = work;
          if (w->sdl) {
            SDL_ShowWindow(w->sdl);
            SDL_MaximizeWindow(w->sdl);
          }
        }
        break;
      default:  // the showing commands
        w->visible = true;
        // Only these three commands undo a minimized or maximized state; SW_SHOW leaves it. Both
        // flags fall together, so a window that was maximized and then minimized comes back at its
        // normal rectangle.
        if ((w->minimized || w->maximized) &&
            (command == SW_SHOWNORMAL || command == SW_RESTORE || command == SW_SHOWNOACTIVATE)) {
          w->minimized = w->maximized = false;
          w->rect = w->normal;
          restore = true;
          if (w->sdl) SDL_RestoreWindow(w->sdl);
        }
        if (w->sdl && !was_visible) {
          SDL_ShowWindow(w->sdl);
          SyncSdlGeometry(*w);  // some window systems forget where a hidden window was put
        }
        break;
    }
    show_changed = was_visible != w->visible;
    // Measured after the state change, so WM_SIZE reports the new client size.
    width = ClientWidth(*w);
    height = ClientHeight(*w);
    if (w->visible) w->needs_paint = true;
    if (plat::Video* video = plat::InstalledVideo()) video->ScreenDamaged();
  }
  if (show_changed) SendMessageA(hwnd, WM_SHOWWINDOW, command != SW_HIDE, 0);
  if (minimize) SendMessageA(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
  if (maximize) SendMessageA(hwnd, WM_SIZE, SIZE_MAXIMIZED, PackPoint(width, height));
  if (restore) SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, PackPoint(width, height));
  const bool activates = command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_RESTORE ||
                         command == SW_SHOWMAXIMIZED || command == SW_SHOWMINIMIZED;
  // Hiding or minimizing the active window leaves no window active. Commands outside both
  // branches, such as SW_SHOWNA and SW_SHOWNOACTIVATE, do not touch activation.
  if (command == SW_HIDE || command == SW_MINIMIZE) {
    if (GetActiveWindow() == hwnd) plat::detail::Activate(nullptr, false);
  } else if (activates && command != SW_SHOWMINIMIZED) {
    SetActiveWindow(hwnd);
  }
  return was_visible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  WindowRecord* w = Find(hwnd);
  return w && w->visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  WindowRecord* w = Find(hwnd);
  return w && w->minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  WindowRecord* w = Find(hwnd);
  return w && w->maximized ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  WindowRecord* w = Find(hwnd);
  if (!w || !placement) return FALSE;
  placement->flags = 0;
  // Minimized is tested first, so a window that is both minimized and maximized reports as
  // minimized.
  placement->showCmd = w->minimized ? SW_SHOWMINIMIZED : w->maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  placement->ptMinPosition = {-1, -1};
  placement->ptMaxPosition = {-1, -1};
  placement->rcNormalPosition = (w->minimized || w->maximized) ? w->normal : w->rect;
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  // The desktop handle has no record, so it is answered from the screen metrics before the lookup.
  if (hwnd == GetDesktopWindow()) {
    *rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
  }
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  WindowRecord* w = Find(hwnd);
  if (!w) return FALSE;
  *rect = w->rect;
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  if (hwnd == GetDesktopWindow()) return GetWindowRect(hwnd, rect);
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  WindowRecord* w = Find(hwnd);
  // The client rectangle starts at (0, 0) in its own coordinates; ClientToScreen gives its place
  // on the screen.
  if (!w) return FALSE;
  *rect = {0, 0, ClientWidth(*w), ClientHeight(*w)};
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

// The inverse of ClientWidth and ClientHeight: it grows a client rectangle to the window rectangle
// around it. With a frame of 3 and a caption of 19, {0, 0, 640, 480} becomes {-3, -22, 643, 483}.
// The menu flag and the extended style have no effect.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD) {
  if (!rect) return FALSE;
  const int frame = plat::detail::FrameWidth(style);
  rect->left -= frame;
  rect->right += frame;
  rect->top -= plat::detail::FrameTop(style);
  rect->bottom += frame;
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  if (!IsWindow(hwnd)) return FALSE;
  ApplyRect(hwnd, {x, y, x + width, y + height});
  return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  RECT rect;
  if (!GetWindowRect(hwnd, &rect)) return FALSE;
  // The move comes before the resize, because the new right and bottom edges are counted from the
  // left and top it sets. Moving keeps the old size; resizing keeps the corner.
  if (!(flags & SWP_NOMOVE)) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    rect = {x, y, x + w, y + h};
  }
  if (!(flags & SWP_NOSIZE)) {
    rect.right = rect.left + cx;
    rect.bottom = rect.top + cy;
  }
  ApplyRect(hwnd, rect);
  // Of the z-order requests only topmost and not topmost are acted on; placing a window behind
  // another one changes nothing.
  if (!(flags & SWP_NOZORDER) && (insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST)) {
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    if (WindowRecord* w = Find(hwnd)) {
      if (insert_after == HWND_TOPMOST)
        w->ex_style |= WS_EX_TOPMOST;
      else
        w->ex_style &= ~WS_EX_TOPMOST;
      if (w->sdl) SDL_SetWindowAlwaysOnTop(w->sdl, insert_after == HWND_TOPMOST ? SDL_TRUE : SDL_FALSE);
    }
  }
  // Shown or hidden last, when the rectangle and the topmost state are already in place.
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  WindowRecord* w = Find(hwnd);
  if (!w || !point) return FALSE;
  const POINT origin = ClientOrigin(*w);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  WindowRecord* w = Find(hwnd);
  if (!w || !point) return FALSE;
  const POINT origin = ClientOrigin(*w);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

HWND WindowFromPoint(POINT point) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  // Right and bottom edges are outside, so windows that touch never both claim a point.
  auto inside = [&](const WindowRecord& w) {
    return w.visible && !w.minimized && !w.message_only && point.x >= w.rect.left && point.x < w.rect.right &&
           point.y >= w.rect.top && point.y < w.rect.bottom;
  };
  // At the cursor SDL knows which window (if any of ours) lies on top.
  if (point.x == s.cursor_x.load() && point.y == s.cursor_y.load()) {
    WindowRecord* w = Find(s.mouse_window);
    return w && inside(*w) ? w->handle : nullptr;
  }
  // Away from the cursor the stacking is estimated: the active window first, then from the highest
  // handle down, which is the newest first since handles count up.
  if (WindowRecord* active = Find(s.active); active && inside(*active)) return active->handle;
  for (auto it = s.windows.rbegin(); it != s.windows.rend(); ++it)
    if (inside(*it->second)) return it->second->handle;
  return nullptr;
}

HWND GetDesktopWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10)); }

HWND GetActiveWindow() {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  return s.active;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

// Null can mean an unknown handle or simply that no window was active before. The old window is
// read first, because Activate replaces it.
HWND SetActiveWindow(HWND hwnd) {
  const HWND old = GetActiveWindow();
  if (!IsWindow(hwnd)) return nullptr;
  if (SDL_Window* sdl = plat::SdlWindowOf(hwnd)) SDL_RaiseWindow(sdl);
  plat::detail::Activate(hwnd, false);
  return old;
}

// The second test covers the case where SetActiveWindow succeeded but had no earlier window to
// return.
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) || GetActiveWindow() == hwnd ? TRUE : FALSE; }

HWND GetFocus() {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  return s.focus;
}

// Null takes the focus away from all windows. The new focus is stored before the messages, so
// GetFocus inside either handler already answers it; the loser is told first, and each message
// names the other window. Setting the same focus again sends nothing.
HWND SetFocus(HWND hwnd) {
  HWND old;
  {
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    old = s.focus;
    if (hwnd && !Find(hwnd)) return nullptr;
    if (old == hwnd) return old;
    s.focus = hwnd;
  }
  if (old) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd) SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND SetCapture(HWND hwnd) {
  HWND old;
  {
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    if (!Find(hwnd)) return nullptr;
    old = s.capture;
    s.capture = hwnd;
  }
  // Lets SDL report mouse movement outside the window too, which a drag beyond its edge needs.
  if (plat::HasSdlVideo()) SDL_CaptureMouse(SDL_TRUE);
  if (old && old != hwnd) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    old = s.capture;
    // Cleared before WM_CAPTURECHANGED goes out, so the handler sees that the capture is gone.
    s.capture = nullptr;
  }
  if (plat::HasSdlVideo()) SDL_CaptureMouse(SDL_FALSE);
  if (old) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  return s.capture;
}

// The position is the one stored in the State, in atomics, so no lock is needed and the call works
// without SDL.
BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  State& s = TheState();
  point->x = s.cursor_x.load();
  point->y = s.cursor_y.load();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  State& s = TheState();
  // Stored before the SDL test, so GetCursorPos answers the new point at once, even with no SDL
  // video.
  s.cursor_x.store(x);
  s.cursor_y.store(y);
  if (!plat::HasSdlVideo()) return TRUE;
  // Over a window whose picture the video scales, the client point is the picture's: the
  // pointer goes to where the window shows it.
  SDL_Window* scaled = nullptr;
  POINT at{x, y};
  {
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    for (auto& [key, w] : s.windows) {
      // Takes the first visible window, in handle order, whose client area holds the point and for
      // which PictureToWindowPoint gives a translation; others are passed over.
      if (!w->sdl || !w->visible || w->minimized) continue;
      const POINT origin = ClientOrigin(*w);
      POINT client{x - origin.x, y - origin.y};
      if (client.x < 0 || client.y < 0 || client.x >= ClientWidth(*w) || client.y >= ClientHeight(*w)) continue;
      if (!plat::PictureToWindowPoint(w->sdl, &client.x, &client.y)) continue;
      scaled = w->sdl;
      at = client;
      break;
    }
  }
  if (scaled) {
    SDL_WarpMouseInWindow(scaled, at.x, at.y);
  } else {
    // With no such window the point is used as a plain screen position.
    SDL_WarpMouseGlobal(x, y);
  }
  return TRUE;
}

// Returns whether the window was disabled before, so FALSE also stands for an unknown handle.
// WM_ENABLE is sent only on a real change.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool was_disabled;
  {
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    WindowRecord* w = Find(hwnd);
    if (!w) return FALSE;
    was_disabled = !w->enabled;
    if (w->enabled == (enable != FALSE)) return was_disabled;
    w->enabled = enable != FALSE;
  }
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return was_disabled;
}

// The rectangle is ignored and the whole window is marked; a null handle marks every window.
// Several calls before the next paint merge into one, since there is only a flag.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  if (!hwnd) {
    for (auto& [key, w] : s.windows) w->needs_paint = true;
    return TRUE;
  }
  WindowRecord* w = Find(hwnd);
  if (!w) return FALSE;
  w->needs_paint = true;
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  WindowRecord* w = Find(hwnd);
  if (!w) return FALSE;
  w->needs_paint = false;
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  bool paint;
  {
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    WindowRecord* w = Find(hwnd);
    if (!w) return FALSE;
    // A hidden window is not painted but keeps its flag, so the paint is still due when it is
    // shown.
    paint = w->needs_paint && w->visible;
  }
  // Sent straight to the procedure, not queued. The flag falls only when the handler calls
  // BeginPaint or ValidateRect.
  if (paint) SendMessageA(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

// Returns null on success as well, as there is no device context behind it, so the result cannot
// tell failure. The paint rectangle is the whole client area.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  WindowRecord* w = Find(hwnd);
  if (!w || !paint) return nullptr;
  std::memset(paint, 0, sizeof *paint);
  paint->rcPaint = {0, 0, ClientWidth(*w), ClientHeight(*w)};
  w->needs_paint = false;
  return nullptr;
}

// BeginPaint has already cleared the flag and acquired nothing, so there is nothing to release.
BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

}  // namespace w32
