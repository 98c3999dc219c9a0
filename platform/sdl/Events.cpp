// SDL events become window messages: keys with virtual-key codes and their lParam bits, text
// as characters in the program's code page, mouse moves, clicks (double clicks from the click
// count), the wheel in units of 120 a notch, and the window's own changes.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/base/CodePage.h"
#include "platform/sdl/Keys.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/Video.h"
#include "platform/sdl/WindowState.h"
#include "platform/sdl/X11Wait.h"

namespace plat {
namespace detail {
namespace {

struct ScancodeVk {
  SDL_Scancode scancode;
  int vk;
  bool extended;
};

constexpr ScancodeVk kKeys[] = {
    {SDL_SCANCODE_RETURN, w32::VK_RETURN, false},
    {SDL_SCANCODE_ESCAPE, w32::VK_ESCAPE, false},
    {SDL_SCANCODE_BACKSPACE, w32::VK_BACK, false},
    {SDL_SCANCODE_TAB, w32::VK_TAB, false},
    {SDL_SCANCODE_SPACE, w32::VK_SPACE, false},
    {SDL_SCANCODE_MINUS, w32::VK_OEM_MINUS, false},
    {SDL_SCANCODE_EQUALS, w32::VK_OEM_PLUS, false},
    {SDL_SCANCODE_LEFTBRACKET, w32::VK_OEM_4, false},
    {SDL_SCANCODE_RIGHTBRACKET, w32::VK_OEM_6, false},
    {SDL_SCANCODE_BACKSLASH, w32::VK_OEM_5, false},
    {SDL_SCANCODE_SEMICOLON, w32::VK_OEM_1, false},
    {SDL_SCANCODE_APOSTROPHE, w32::VK_OEM_7, false},
    {SDL_SCANCODE_GRAVE, w32::VK_OEM_3, false},
    {SDL_SCANCODE_COMMA, w32::VK_OEM_COMMA, false},
    {SDL_SCANCODE_PERIOD, w32::VK_OEM_PERIOD, false},
    {SDL_SCANCODE_SLASH, w32::VK_OEM_2, false},
    {SDL_SCANCODE_CAPSLOCK, w32::VK_CAPITAL, false},
    {SDL_SCANCODE_F1, w32::VK_F1, false},
    {SDL_SCANCODE_F2, w32::VK_F2, false},
    {SDL_SCANCODE_F3, w32::VK_F3, false},
    {SDL_SCANCODE_F4, w32::VK_F4, false},
    {SDL_SCANCODE_F5, w32::VK_F5, false},
    {SDL_SCANCODE_F6, w32::VK_F6, false},
    {SDL_SCANCODE_F7, w32::VK_F7, false},
    {SDL_SCANCODE_F8, w32::VK_F8, false},
    {SDL_SCANCODE_F9, w32::VK_F9, false},
    {SDL_SCANCODE_F10, w32::VK_F10, false},
    {SDL_SCANCODE_F11, w32::VK_F11, false},
    {SDL_SCANCODE_F12, w32::VK_F12, false},
    {SDL_SCANCODE_PRINTSCREEN, w32::VK_SNAPSHOT, true},
    {SDL_SCANCODE_SCROLLLOCK, w32::VK_SCROLL, false},
    {SDL_SCANCODE_PAUSE, w32::VK_PAUSE, false},
    {SDL_SCANCODE_INSERT, w32::VK_INSERT, true},
    {SDL_SCANCODE_HOME, w32::VK_HOME, true},
    {SDL_SCANCODE_PAGEUP, w32::VK_PRIOR, true},
    {SDL_SCANCODE_DELETE, w32::VK_DELETE, true},
    {SDL_SCANCODE_END, w32::VK_END, true},
    {SDL_SCANCODE_PAGEDOWN, w32::VK_NEXT, true},
    {SDL_SCANCODE_RIGHT, w32::VK_RIGHT, true},
    {SDL_SCANCODE_LEFT, w32::VK_LEFT, true},
    {SDL_SCANCODE_DOWN, w32::VK_DOWN, true},
    {SDL_SCANCODE_UP, w32::VK_UP, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, w32::VK_NUMLOCK, true},
    {SDL_SCANCODE_KP_DIVIDE, w32::VK_DIVIDE, true},
    {SDL_SCANCODE_KP_MULTIPLY, w32::VK_MULTIPLY, false},
    {SDL_SCANCODE_KP_MINUS, w32::VK_SUBTRACT, false},
    {SDL_SCANCODE_KP_PLUS, w32::VK_ADD, false},
    {SDL_SCANCODE_KP_ENTER, w32::VK_RETURN, true},
    {SDL_SCANCODE_KP_0, w32::VK_NUMPAD0, false},
    {SDL_SCANCODE_KP_1, w32::VK_NUMPAD0 + 1, false},
    {SDL_SCANCODE_KP_2, w32::VK_NUMPAD0 + 2, false},
    {SDL_SCANCODE_KP_3, w32::VK_NUMPAD0 + 3, false},
    {SDL_SCANCODE_KP_4, w32::VK_NUMPAD0 + 4, false},
    {SDL_SCANCODE_KP_5, w32::VK_NUMPAD0 + 5, false},
    {SDL_SCANCODE_KP_6, w32::VK_NUMPAD0 + 6, false},
    {SDL_SCANCODE_KP_7, w32::VK_NUMPAD0 + 7, false},
    {SDL_SCANCODE_KP_8, w32::VK_NUMPAD0 + 8, false},
    {SDL_SCANCODE_KP_9, w32::VK_NUMPAD0 + 9, false},
    {SDL_SCANCODE_KP_PERIOD, w32::VK_DECIMAL, false},
    {SDL_SCANCODE_APPLICATION, w32::VK_APPS, true},
    {SDL_SCANCODE_LCTRL, w32::VK_CONTROL, false},
    {SDL_SCANCODE_RCTRL, w32::VK_CONTROL, true},
    {SDL_SCANCODE_LSHIFT, w32::VK_SHIFT, false},
    {SDL_SCANCODE_RSHIFT, w32::VK_SHIFT, false},
    {SDL_SCANCODE_LALT, w32::VK_MENU, false},
    {SDL_SCANCODE_RALT, w32::VK_MENU, true},
    {SDL_SCANCODE_LGUI, w32::VK_LWIN, true},
    {SDL_SCANCODE_RGUI, w32::VK_RWIN, true},
};

// Letters and digits follow the layout where it gives a Latin letter, else the key's place,
// as the system's own keyboard layer does.
int VirtualKey(const SDL_Keysym& key, bool* extended) {
  *extended = false;
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return 'A' + (key.sym - SDLK_a);
  if (key.sym >= SDLK_0 && key.sym <= SDLK_9) return '0' + (key.sym - SDLK_0);
  if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) return 'A' + (key.scancode - SDL_SCANCODE_A);
  if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9) return '1' + (key.scancode - SDL_SCANCODE_1);
  if (key.scancode == SDL_SCANCODE_0) return '0';
  for (const ScancodeVk& k : kKeys) {
    if (k.scancode == key.scancode) {
      *extended = k.extended;
      return k.vk;
    }
  }
  return 0;
}

void SetAsync(State& s, int vk, bool down) {
  uint8_t& k = s.async_keys[static_cast<size_t>(vk & 0xFF)];
  if (down && !(k & 0x80)) k ^= 1;
  k = static_cast<uint8_t>(down ? (k | 0x80) : (k & ~0x80));
}

bool AsyncDown(const State& s, int vk) { return (s.async_keys[static_cast<size_t>(vk)] & 0x80) != 0; }

w32::WPARAM MouseKeys(const State& s) {
  w32::WPARAM mk = 0;
  if (AsyncDown(s, w32::VK_LBUTTON)) mk |= w32::MK_LBUTTON;
  if (AsyncDown(s, w32::VK_RBUTTON)) mk |= w32::MK_RBUTTON;
  if (AsyncDown(s, w32::VK_MBUTTON)) mk |= w32::MK_MBUTTON;
  if (AsyncDown(s, w32::VK_SHIFT)) mk |= w32::MK_SHIFT;
  if (AsyncDown(s, w32::VK_CONTROL)) mk |= w32::MK_CONTROL;
  return mk;
}

w32::LPARAM PackPoint(int x, int y) {
  return static_cast<w32::LPARAM>(w32::MAKELONG(static_cast<w32::WORD>(x), static_cast<w32::WORD>(y)));
}

// The window a keyboard event goes to: the one SDL names, else the focus window.
w32::HWND KeyTarget(State& s, uint32_t window_id) {
  if (w32::HWND h = WindowFromSdlId(window_id)) return h;
  return s.focus ? s.focus : s.active;
}

void TranslateKey(const SDL_KeyboardEvent& e) {
  State& s = TheState();
  bool extended = false;
  const int vk = VirtualKey(e.keysym, &extended);
  if (!vk) return;
  const bool down = e.type == SDL_KEYDOWN;
  w32::HWND target;
  bool was_down;
  {
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    was_down = AsyncDown(s, vk);
    SetAsync(s, vk, down);
    if (vk == w32::VK_CONTROL) SetAsync(s, extended ? w32::VK_RCONTROL : w32::VK_LCONTROL, down);
    if (vk == w32::VK_MENU) SetAsync(s, extended ? w32::VK_RMENU : w32::VK_LMENU, down);
    if (vk == w32::VK_SHIFT)
      SetAsync(s, e.keysym.scancode == SDL_SCANCODE_RSHIFT ? w32::VK_RSHIFT : w32::VK_LSHIFT, down);
    target = KeyTarget(s, e.windowID);
  }
  if (!target) return;
  const bool alt = (e.keysym.mod & KMOD_ALT) != 0;
  const bool ctrl = (e.keysym.mod & KMOD_CTRL) != 0;
  // With Alt (and without Ctrl, which makes AltGr) a key is a system key; so are F10 and the
  // release of Alt itself.
  const bool sys = ((alt || vk == w32::VK_MENU) && !ctrl) || vk == w32::VK_F10;
  w32::DWORD bits = 1;  // repeat count
  if (extended) bits |= 1u << 24;
  if (alt) bits |= 1u << 29;
  if (down && (e.repeat || was_down)) bits |= 1u << 30;
  if (!down) bits |= (1u << 30) | (1u << 31);
  const w32::UINT msg = down ? (sys ? w32::WM_SYSKEYDOWN : w32::WM_KEYDOWN) : (sys ? w32::WM_SYSKEYUP : w32::WM_KEYUP);
  Post(target, msg, static_cast<w32::WPARAM>(vk), static_cast<w32::LPARAM>(bits), e.keysym.mod);
}

void TranslateText(const SDL_TextInputEvent& e) {
  State& s = TheState();
  w32::HWND target;
  {
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    // Alt with a key is a system character, made from the key message itself.
    if (AsyncDown(s, w32::VK_MENU) && !AsyncDown(s, w32::VK_CONTROL)) return;
    target = KeyTarget(s, e.windowID);
  }
  if (!target) return;
  // A character the code page lacks never arrives: a stand-in would be kept as if typed.
  for (char c : Utf8ToCp1251Held(e.text)) Post(target, w32::WM_CHAR, static_cast<unsigned char>(c), 1);
}

// The window a mouse event goes to (the capture window while one holds the mouse), with the
// position in its client coordinates. Also records the cursor's screen position.
w32::HWND MouseTarget(State& s, uint32_t window_id, int x, int y, w32::POINT* client) {
  // A picture scaled into the window by the video itself (a renderer's is taken back by SDL).
  if (SDL_Window* window = SDL_GetWindowFromID(window_id)) plat::WindowPointToPicture(window, &x, &y);
  const w32::HWND over = WindowFromSdlId(window_id);
  WindowRecord* w = Find(over);
  w32::POINT screen{x, y};
  if (w) {
    const w32::POINT origin = ClientOrigin(*w);
    screen = {origin.x + x, origin.y + y};
    s.mouse_window = over;
  }
  s.cursor_x.store(screen.x);
  s.cursor_y.store(screen.y);
  const w32::HWND target = s.capture ? s.capture : over;
  WindowRecord* t = Find(target);
  if (!t) return nullptr;
  const w32::POINT origin = ClientOrigin(*t);
  *client = {screen.x - origin.x, screen.y - origin.y};
  return target;
}

void TranslateMotion(const SDL_MouseMotionEvent& e) {
  State& s = TheState();
  w32::HWND target;
  w32::POINT client{};
  w32::WPARAM mk;
  {
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    target = MouseTarget(s, e.windowID, e.x, e.y, &client);
    if (!target) return;
    mk = MouseKeys(s);
    MouseTracking& t = s.tracking;
    // The hover rectangle is 4 by 4 pixels round where the cursor came to rest.
    if (t.hover_window == target && (std::abs(client.x - t.hover_point.x) > 2 || std::abs(client.y - t.hover_point.y) > 2)) {
      t.hover_point = client;
      t.hover_start_ms = NowMs();
    }
  }
  Post(target, w32::WM_MOUSEMOVE, mk, PackPoint(client.x, client.y));
}

void TranslateButton(const SDL_MouseButtonEvent& e) {
  int vk;
  w32::UINT down_msg, up_msg, dbl_msg;
  switch (e.button) {
    case SDL_BUTTON_LEFT: vk = w32::VK_LBUTTON; down_msg = w32::WM_LBUTTONDOWN; up_msg = w32::WM_LBUTTONUP; dbl_msg = w32::WM_LBUTTONDBLCLK; break;
    case SDL_BUTTON_RIGHT: vk = w32::VK_RBUTTON; down_msg = w32::WM_RBUTTONDOWN; up_msg = w32::WM_RBUTTONUP; dbl_msg = w32::WM_RBUTTONDBLCLK; break;
    case SDL_BUTTON_MIDDLE: vk = w32::VK_MBUTTON; down_msg = w32::WM_MBUTTONDOWN; up_msg = w32::WM_MBUTTONUP; dbl_msg = w32::WM_MBUTTONDBLCLK; break;
    default: return;
  }
  State& s = TheState();
  w32::HWND target;
  w32::POINT client{};
  w32::WPARAM mk;
  w32::UINT msg;
  {
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    target = MouseTarget(s, e.windowID, e.x, e.y, &client);
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    SetAsync(s, vk, down);
    if (!target) return;
    mk = MouseKeys(s);
    const WindowRecord* w = Find(target);
    const bool double_click = down && e.clicks >= 2 && e.clicks % 2 == 0 && (w->class_style & 0x0008 /* CS_DBLCLKS */);
    msg = !down ? up_msg : double_click ? dbl_msg : down_msg;
  }
  Post(target, msg, mk, PackPoint(client.x, client.y));
}

void TranslateWheel(const SDL_MouseWheelEvent& e) {
  int notches = e.y;
  if (e.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
  if (notches == 0) return;
  State& s = TheState();
  w32::HWND target;
  w32::WPARAM mk;
  {
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    // The wheel goes to the focus window, as the keyboard does.
    target = s.focus ? s.focus : WindowFromSdlId(e.windowID);
    if (!target) return;
    mk = MouseKeys(s);
  }
  const int delta = notches * w32::WHEEL_DELTA;
  const w32::WPARAM wparam = (static_cast<w32::WPARAM>(static_cast<w32::WORD>(delta)) << 16) | mk;
  Post(target, w32::WM_MOUSEWHEEL, wparam, PackPoint(s.cursor_x.load(), s.cursor_y.load()));
}

void TranslateWindowEvent(const SDL_WindowEvent& e) {
  const w32::HWND hwnd = WindowFromSdlId(e.windowID);
  if (!hwnd) return;
  State& s = TheState();
  std::unique_lock<std::recursive_mutex> lock(s.lock);
  WindowRecord* w = Find(hwnd);
  if (!w) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      w->needs_paint = true;
      if (plat::Video* video = plat::InstalledVideo()) video->ScreenDamaged();
      break;
    case SDL_WINDOWEVENT_MOVED: {
      const w32::POINT origin = ClientOrigin(*w);
      const int dx = e.data1 - origin.x, dy = e.data2 - origin.y;
      if (dx == 0 && dy == 0) break;
      w->rect = {w->rect.left + dx, w->rect.top + dy, w->rect.right + dx, w->rect.bottom + dy};
      if (!w->minimized && !w->maximized) w->normal = w->rect;
      lock.unlock();
      Post(hwnd, w32::WM_MOVE, 0, PackPoint(e.data1, e.data2));
      break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      if (w->minimized || (e.data1 == ClientWidth(*w) && e.data2 == ClientHeight(*w))) break;
      w->rect.right += e.data1 - ClientWidth(*w);
      w->rect.bottom += e.data2 - ClientHeight(*w);
      if (!w->maximized) w->normal = w->rect;
      w->needs_paint = true;
      if (plat::Video* video = plat::InstalledVideo()) video->ScreenDamaged();
      const w32::WPARAM kind = w->maximized ? w32::SIZE_MAXIMIZED : w32::SIZE_RESTORED;
      lock.unlock();
      Post(hwnd, w32::WM_SIZE, kind, PackPoint(e.data1, e.data2));
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
      if (w->minimized) break;
      w->minimized = true;
      lock.unlock();
      Post(hwnd, w32::WM_SIZE, w32::SIZE_MINIMIZED, 0);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED: {
      if (w->maximized && !w->minimized) break;
      if (!w->maximized && !w->minimized) w->normal = w->rect;
      w->maximized = true;
      w->minimized = false;
      const w32::LPARAM size = PackPoint(ClientWidth(*w), ClientHeight(*w));
      lock.unlock();
      Post(hwnd, w32::WM_SIZE, w32::SIZE_MAXIMIZED, size);
      break;
    }
    case SDL_WINDOWEVENT_RESTORED: {
      if (!w->minimized && !w->maximized) break;
      if (w->maximized && !w->minimized) w->rect = w->normal;
      w->minimized = w->maximized = false;
      w->needs_paint = true;
      if (plat::Video* video = plat::InstalledVideo()) video->ScreenDamaged();
      const w32::LPARAM size = PackPoint(ClientWidth(*w), ClientHeight(*w));
      lock.unlock();
      Post(hwnd, w32::WM_SIZE, w32::SIZE_RESTORED, size);
      break;
    }
    case SDL_WINDOWEVENT_ENTER:
      s.mouse_window = hwnd;
      break;
    case SDL_WINDOWEVENT_LEAVE: {
      if (s.mouse_window == hwnd) s.mouse_window = nullptr;
      const bool notify = s.tracking.leave_window == hwnd;
      if (notify) s.tracking.leave_window = nullptr;
      if (s.tracking.hover_window == hwnd) s.tracking.hover_window = nullptr;
      lock.unlock();
      if (notify) Post(hwnd, w32::WM_MOUSELEAVE, 0, 0);
      break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      lock.unlock();
      Activate(hwnd, true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (s.active != hwnd) break;
      lock.unlock();
      Activate(nullptr, true);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      lock.unlock();
      Post(hwnd, w32::WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

void PumpHover() {
  State& s = TheState();
  w32::HWND hwnd;
  w32::POINT at;
  w32::WPARAM mk;
  {
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    MouseTracking& t = s.tracking;
    if (!t.hover_window || NowMs() - t.hover_start_ms < t.hover_time) return;
    hwnd = t.hover_window;
    at = t.hover_point;
    t.hover_window = nullptr;
    mk = MouseKeys(s);
  }
  Post(hwnd, w32::WM_MOUSEHOVER, mk, PackPoint(at.x, at.y));
}

}  // namespace

namespace {

// Set while the main thread waits in SDL, so that a post from another thread wakes it.
std::atomic<bool> g_sdl_waiting{false};
// When the window system's connection was last read (microseconds of the steady clock), or a
// wait found nothing on it; 0 has the next read made at once.
std::atomic<int64_t> g_last_connection_read{0};

int64_t NowMicros() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// The window whose X connection the wait watches: any of the program's SDL windows.
SDL_Window* AnySdlWindow() {
  for (w32::HWND hwnd : TopLevelWindows())
    if (SDL_Window* window = SdlWindowOf(hwnd)) return window;
  return nullptr;
}

uint32_t WakeEventType() {
  static const uint32_t type = SDL_RegisterEvents(1);
  return type;
}

// A wait can block on the window system's connection (our own on X, SDL's on Wayland); on the
// other drivers (offscreen, dummy) SDL's would poll every millisecond.
bool SdlCanWait() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

}  // namespace

bool WaitForSdlEvent(uint32_t ms) {
  if (!SdlCanWait() || WakeEventType() == static_cast<uint32_t>(-1)) return false;
  g_sdl_waiting.store(true);
  // A post that came before the flag was up has raised the signal; one after it sees the flag.
  if (!TheState().posted.Take()) {
    bool input = false;
    if (!WaitOnX11(AnySdlWindow(), ms, &input)) {
      SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
    } else if (input) {
      g_last_connection_read.store(0);  // what woke the wait is read at the next ask
    } else {
      // Nothing came while it waited: the connection holds nothing to read yet.
      g_last_connection_read.store(NowMicros());
    }
  }
  g_sdl_waiting.store(false);
  return true;
}

void WakeSdlWait() {
  if (!g_sdl_waiting.load()) return;
  WakeX11Wait();
  SDL_Event wake{};
  wake.type = WakeEventType();
  SDL_PushEvent(&wake);
}

bool MillisUntilHover(uint64_t* ms) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  const MouseTracking& t = s.tracking;
  if (!t.hover_window) return false;
  const uint64_t rested = NowMs() - t.hover_start_ms;
  *ms = rested >= t.hover_time ? 0 : t.hover_time - rested;
  return true;
}

void TranslateSdlEvent(const void* event) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(event);
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(e.key); break;
    case SDL_TEXTINPUT: TranslateText(e.text); break;
    case SDL_MOUSEMOTION: TranslateMotion(e.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: TranslateButton(e.button); break;
    case SDL_MOUSEWHEEL: TranslateWheel(e.wheel); break;
    case SDL_WINDOWEVENT: TranslateWindowEvent(e.window); break;
    case SDL_DISPLAYEVENT: {
      SDL_DisplayMode mode{};
      SDL_GetDesktopDisplayMode(0, &mode);
      PostToTopLevel(w32::WM_DISPLAYCHANGE, 32, PackPoint(mode.w, mode.h));
      break;
    }
    case SDL_QUIT:
    case SDL_APP_TERMINATING: RequestEndSession(); break;
    default: break;
  }
}

namespace {

// Reading a window system's connection costs a handful of system calls, and the main loop asks
// for messages several times within one of its steps: within 5 ms of the last read, or of a wait
// that found nothing on it (half an update, longer than a frame of a small animation takes), the
// connection and the notices are left for the next. Input that wakes a wait is read at once;
// what SDL already holds (events pushed by other threads, or read while waiting) is taken every
// time. Drivers without a connection (offscreen, dummy) cost nothing to read and are read every
// time.
bool ConnectionReadDue() {
  constexpr auto kInterval = std::chrono::milliseconds(5);
  if (!SdlCanWait()) return true;
  const int64_t now = NowMicros();
  if (now - g_last_connection_read.load() < std::chrono::microseconds(kInterval).count()) return false;
  g_last_connection_read.store(now);
  return true;
}

}  // namespace

void PumpEvents() {
  const bool read = ConnectionReadDue();
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    if (read) SDL_PumpEvents();
    SDL_Event events[64];
    int n;
    while ((n = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0)
      for (int i = 0; i < n; ++i) TranslateSdlEvent(&events[i]);
  }
  if (read) PollNotify();
  PumpTermination();
  PumpHover();
}

}  // namespace detail
}  // namespace plat

namespace w32 {

SHORT GetKeyState(int vk) {
  plat::detail::State& s = plat::detail::TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  const uint8_t k = s.keys[static_cast<size_t>(vk & 0xFF)];
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

SHORT GetAsyncKeyState(int vk) {
  plat::detail::State& s = plat::detail::TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  const uint8_t k = s.async_keys[static_cast<size_t>(vk & 0xFF)];
  return static_cast<SHORT>((k & 0x80) ? 0x8000 : 0);
}

}  // namespace w32
