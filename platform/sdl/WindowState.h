#pragma once
// The window layer's process-wide state, shared by its source files. Every field is guarded
// by the state lock; the lock is never held while a window procedure runs.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/sdl/Window.h"

struct SDL_Window;

namespace plat {
namespace detail {

struct WindowClass {
  std::string name;
  w32::UINT style = 0;
  w32::WNDPROC proc = nullptr;
  w32::HICON icon = nullptr;
  w32::HICON small_icon = nullptr;
};

struct WindowRecord {
  w32::HWND handle = nullptr;
  std::string class_key;  // the class's lower-case name
  w32::UINT class_style = 0;
  w32::WNDPROC proc = nullptr;
  w32::LONG_PTR user_data = 0;
  w32::LONG_PTR id = 0;
  w32::HINSTANCE instance = nullptr;
  w32::DWORD style = 0;
  w32::DWORD ex_style = 0;
  std::string title;
  SDL_Window* sdl = nullptr;
  uint32_t sdl_id = 0;
  w32::RECT rect{};    // window rectangle, screen coordinates
  w32::RECT normal{};  // the rectangle to restore to
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool enabled = true;
  bool needs_paint = false;
  bool message_only = false;
};

struct Timer {
  w32::HWND hwnd = nullptr;
  w32::UINT_PTR id = 0;
  w32::UINT elapse = 0;
  w32::TIMERPROC proc = nullptr;
  uint64_t due_ms = 0;
};

struct MouseTracking {
  w32::HWND hover_window = nullptr;  // hover asked for this window
  w32::DWORD hover_time = 0;
  uint64_t hover_start_ms = 0;
  w32::POINT hover_point{};  // client coordinates where the rest began
  w32::HWND leave_window = nullptr;
};

struct State {
  std::recursive_mutex lock;
  std::map<std::string, WindowClass> classes;  // by lower-case name
  std::map<uintptr_t, std::unique_ptr<WindowRecord>> windows;
  uintptr_t next_handle = 0x10000;
  std::deque<w32::MSG> queue;
  std::vector<Timer> timers;
  w32::UINT_PTR next_timer_id = 1;
  bool quit_posted = false;
  int quit_code = 0;
  w32::HWND active = nullptr;
  w32::HWND focus = nullptr;
  w32::HWND capture = nullptr;
  w32::HWND mouse_window = nullptr;  // the window under the cursor, as SDL last said
  MouseTracking tracking;
  std::vector<std::string> registered;    // registered message names, id = 0xC000 + index
  std::array<uint8_t, 256> keys{};        // as of the last key message retrieved
  std::array<uint8_t, 256> async_keys{};  // as of the last SDL event
  std::atomic<int> cursor_x{0};
  std::atomic<int> cursor_y{0};
  std::function<void(w32::HWND)> caption_drag_hook;
  // Raised by every post, so that a wait for messages ends; not guarded by the lock.
  WakeSignal posted;
};

State& TheState();
// Lock held.
WindowRecord* Find(w32::HWND hwnd);
std::vector<w32::HWND> TopLevelWindows();

uint64_t NowMs();
std::string Lower(std::string text);

// The frame round the client area: left/right/bottom width and the top height.
int FrameWidth(w32::DWORD style);
int FrameTop(w32::DWORD style);
w32::POINT ClientOrigin(const WindowRecord& w);
int ClientWidth(const WindowRecord& w);
int ClientHeight(const WindowRecord& w);

// Appends to the queue with the current time and cursor position.
void Post(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wparam, w32::LPARAM lparam, w32::DWORD modifiers = 0);
void PostToTopLevel(w32::UINT msg, w32::WPARAM wparam, w32::LPARAM lparam);

// Activation changes: the old window gets WM_ACTIVATE (inactive) and WM_KILLFOCUS; when the
// program as a whole gains or loses activation, every top-level window gets WM_ACTIVATEAPP.
// With post the messages are queued, else sent at once.
void Activate(w32::HWND hwnd, bool post);

// Reads SDL's events and the other sources of messages (notices from other instances, the
// end of the session, the hover timer) into the queue. Main thread.
void PumpEvents();
void TranslateSdlEvent(const void* sdl_event);

// Other instances of the same data home: a datagram socket per process ("<pid>.sock") in the
// folder NotifyFolder() names, empty when no private folder can be had.
std::string NotifyFolder();
void OpenNotifyEndpoint();
void SendNotify(const std::string& name, w32::WPARAM wparam, w32::LPARAM lparam);
void PollNotify();
// The socket the notices come in on, for a wait to watch; -1 without one.
int NotifySocket();
void CloseNotifyEndpoint();

void PumpTermination();

// Waits up to ms for SDL's next event where the video driver can wait for one (X, Wayland),
// ended early by WakeSdlWait from another thread; false at once where it cannot.
bool WaitForSdlEvent(uint32_t ms);
void WakeSdlWait();
// Milliseconds until a hover notice is due, when one is asked for.
bool MillisUntilHover(uint64_t* ms);
bool SdlWindowsEnabled();
void InstallMessageBoxPresenter();

}  // namespace detail
}  // namespace plat
