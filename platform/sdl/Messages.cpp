/*
 * Runs the program's message loop: input and posts from any thread collect in one shared queue,
 * and Retrieve hands them out ahead of the quit, paint and timer messages, which it makes on
 * demand from flags and tables. PeekMessageA pumps events before it looks, GetMessageA repeats
 * that with short sleeps, and MsgWaitForMultipleObjects blocks until a wanted kind is due. A
 * retrieved key should go through TranslateMessage, which may put a character at the queue's
 * front, before DispatchMessageA calls the window procedure. The shared data lives in TheState()
 * under a recursive lock, so a function holding it may call another that takes it.
 */
#include "platform/sdl/Messages.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/Clock.h"
#include "platform/sdl/Keys.h"
#include "platform/sdl/Window.h"
#include "platform/sdl/WindowState.h"

namespace plat {
namespace detail {

uint64_t NowMs() { return GetClock().NowMicros() / 1000u; }

void Post(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wparam, w32::LPARAM lparam, w32::DWORD modifiers) {
  State& s = TheState();
  w32::MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wparam;
  m.lParam = lparam;
  // The stamp keeps the low 32 bits of the clock, so it wraps after about 49.7 days.
  m.time = static_cast<w32::DWORD>(NowMs());
  m.pt = {s.cursor_x.load(), s.cursor_y.load()};
  m.lPrivate = modifiers;
  {
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    s.queue.push_back(m);
  }
  // Raised only after the message is in the queue: a waiter woken earlier could find nothing and
  // go back to sleep.
  s.posted.Raise();
  WakeSdlWait();
}

void PostToTopLevel(w32::UINT msg, w32::WPARAM wparam, w32::LPARAM lparam) {
  for (w32::HWND hwnd : TopLevelWindows()) Post(hwnd, msg, wparam, lparam);
}

// Moves activation and focus together and tells both windows, by queued messages when post is set
// and by direct calls otherwise. A null hwnd means that no window of the program is active any
// more.
void Activate(w32::HWND hwnd, bool post) {
  w32::HWND old;
  {
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    old = s.active;
    // A repeated activation sends nothing, which also ends the recursion when a window procedure
    // activates the same window again.
    if (old == hwnd) return;
    s.active = hwnd;
    s.focus = hwnd;
  }
  // Delivery happens after the lock is released, since a direct send runs window procedures of
  // unknown length while other threads may want to post. Those procedures already see the new
  // active window in the state.
  auto deliver = [post](w32::HWND h, w32::UINT msg, w32::WPARAM w, w32::LPARAM l) {
    if (post)
      Post(h, msg, w, l);
    else
      w32::SendMessageA(h, msg, w, l);
  };
  if (old) {
    deliver(old, w32::WM_ACTIVATE, w32::WA_INACTIVE, reinterpret_cast<w32::LPARAM>(hwnd));
    deliver(old, w32::WM_KILLFOCUS, reinterpret_cast<w32::WPARAM>(hwnd), 0);
  }
  // WM_ACTIVATEAPP goes out only when the program as a whole gains or loses activation, that is
  // when one side is null; a switch between two of its own windows skips it.
  if (!old || !hwnd)
    for (w32::HWND h : TopLevelWindows()) deliver(h, w32::WM_ACTIVATEAPP, hwnd ? w32::TRUE : w32::FALSE, 0);
  if (hwnd) {
    deliver(hwnd, w32::WM_ACTIVATE, w32::WA_ACTIVE, reinterpret_cast<w32::LPARAM>(old));
    deliver(hwnd, w32::WM_SETFOCUS, reinterpret_cast<w32::WPARAM>(old), 0);
  }
}

namespace {

// A null hwnd takes messages for any window, while the handle value -1 takes only those posted to
// no window. The range 0 to 0 means no filter on the message number; otherwise both ends are
// included.
bool Matches(const w32::MSG& m, w32::HWND hwnd, w32::UINT lo, w32::UINT hi) {
  if (hwnd == reinterpret_cast<w32::HWND>(static_cast<intptr_t>(-1))) {
    if (m.hwnd) return false;
  } else if (hwnd && m.hwnd != hwnd) {
    return false;
  }
  return (lo == 0 && hi == 0) || (m.message >= lo && m.message <= hi);
}

bool InRange(w32::UINT msg, w32::UINT lo, w32::UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

// Key state as of the message being retrieved, as the program sees it.
void NoteRetrieved(State& s, const w32::MSG& m) {
  auto press = [&](int vk, bool down) {
    uint8_t& k = s.keys[static_cast<size_t>(vk & 0xFF)];
    // From 0x00 a press gives 0x81, auto-repeat leaves 0x81, the release gives 0x01 and the next
    // press 0x80.
    if (down && !(k & 0x80)) k ^= 1;  // the toggle flips on each fresh press
    k = static_cast<uint8_t>(down ? (k | 0x80) : (k & ~0x80));
  };
  switch (m.message) {
    case w32::WM_KEYDOWN:
    case w32::WM_SYSKEYDOWN: press(static_cast<int>(m.wParam), true); break;
    case w32::WM_KEYUP:
    case w32::WM_SYSKEYUP: press(static_cast<int>(m.wParam), false); break;
    case w32::WM_LBUTTONDOWN:
    case w32::WM_LBUTTONDBLCLK: press(w32::VK_LBUTTON, true); break;
    case w32::WM_LBUTTONUP: press(w32::VK_LBUTTON, false); break;
    case w32::WM_RBUTTONDOWN:
    case w32::WM_RBUTTONDBLCLK: press(w32::VK_RBUTTON, true); break;
    case w32::WM_RBUTTONUP: press(w32::VK_RBUTTON, false); break;
    case w32::WM_MBUTTONDOWN:
    case w32::WM_MBUTTONDBLCLK: press(w32::VK_MBUTTON, true); break;
    case w32::WM_MBUTTONUP: press(w32::VK_MBUTTON, false); break;
    default: break;
  }
}

// Gives the first match in a fixed order: queued messages, then quit, paint and timers. The last
// three are never stored in the queue, so they cannot pile up and they wait until no queued
// message matches the filter.
bool Retrieve(w32::MSG* out, w32::HWND hwnd, w32::UINT lo, w32::UINT hi, bool remove) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (!Matches(*it, hwnd, lo, hi)) continue;
    *out = *it;
    if (remove) {
      s.queue.erase(it);
      // Key state changes only on removal; a peek that leaves the message in place must not count
      // the press, or it would count twice.
      NoteRetrieved(s, *out);
    }
    return true;
  }
  const w32::DWORD now = static_cast<w32::DWORD>(NowMs());
  w32::MSG m{};
  m.time = now;
  m.pt = {s.cursor_x.load(), s.cursor_y.load()};
  // Quit belongs to no window, so a call that filters by window does not see it and the flag stays
  // set for a later call without that filter.
  if (s.quit_posted && !hwnd && InRange(w32::WM_QUIT, lo, hi)) {
    m.message = w32::WM_QUIT;
    m.wParam = static_cast<w32::WPARAM>(s.quit_code);
    *out = m;
    if (remove) s.quit_posted = false;
    return true;
  }
  if (InRange(w32::WM_PAINT, lo, hi)) {
    for (auto& [key, w] : s.windows) {
      if (!w->needs_paint || !w->visible || (hwnd && w->handle != hwnd)) continue;
      m.hwnd = w->handle;
      m.message = w32::WM_PAINT;
      *out = m;  // stays due until the window is validated
      return true;
    }
  }
  if (InRange(w32::WM_TIMER, lo, hi)) {
    for (Timer& t : s.timers) {
      if (t.due_ms > NowMs() || (hwnd && t.hwnd != hwnd)) continue;
      m.hwnd = t.hwnd;
      m.message = w32::WM_TIMER;
      m.wParam = t.id;
      m.lParam = reinterpret_cast<w32::LPARAM>(t.proc);
      *out = m;
      // The next period counts from now and not from the missed due time, so late periods merge: a
      // 10 ms timer due at 100 and retrieved at 135 is next due at 145. Without removal it stays
      // due.
      if (remove) t.due_ms = NowMs() + t.elapse;
      return true;
    }
  }
  return false;
}

// How long GetMessageA may wait before something is due.
uint64_t MillisUntilDue() {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  // The 10 ms cap makes the caller look again regularly even with no timer set, and the floor of 1
  // keeps an overdue timer from giving a wait of zero. A timer due in 3 ms gives 3, one due in 50
  // ms gives 10.
  uint64_t wait = 10;
  const uint64_t now = NowMs();
  for (const Timer& t : s.timers) wait = std::min<uint64_t>(wait, t.due_ms > now ? t.due_ms - now : 0);
  return std::max<uint64_t>(wait, 1);
}

// A message of the kinds the mask names waits (WM_TIMER only with QS_TIMER, WM_PAINT only
// with QS_PAINT; anything queued counts as input or a post).
bool MessageWaiting(w32::DWORD mask) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  if (!s.queue.empty() && (mask & (w32::QS_INPUT | w32::QS_POSTMESSAGE | w32::QS_ALLPOSTMESSAGE | w32::QS_SENDMESSAGE)))
    return true;
  // A pending quit ends the wait whatever the mask asks for.
  if (s.quit_posted) return true;
  if (mask & w32::QS_PAINT)
    for (auto& [key, w] : s.windows)
      if (w->needs_paint && w->visible) return true;
  if (mask & w32::QS_TIMER)
    for (const Timer& t : s.timers)
      if (t.due_ms <= NowMs()) return true;
  return false;
}

// Blocks for up to ms or until something is posted: on SDL's event wait where the video can
// wait (window-system input wakes it), else on the clock.
void BlockForMessages(uint32_t ms) {
  State& s = TheState();
  // The wait on SDL runs in real time, so it is used only with the real clock; any other clock has
  // to do its own waiting.
  if (UsingRealClock() && WaitForSdlEvent(ms)) {
    s.posted.Take();
    return;
  }
  GetClock().WaitMillis(ms, s.posted);
}

// Returns the character a key message stands for, or 0 when it makes none. Modifiers come from the
// message first, as they were when the key was pressed, and Ctrl and Shift also from the tracked
// key state.
w32::WPARAM CharFor(const w32::MSG& m, bool* sys) {
  const int vk = static_cast<int>(m.wParam);
  const bool ctrl = (m.lPrivate & 0xC0) || (w32::GetKeyState(w32::VK_CONTROL) & 0x8000);
  const bool shift = (m.lPrivate & 0x03) || (w32::GetKeyState(w32::VK_SHIFT) & 0x8000);
  const bool alt = (m.lPrivate & 0x300) != 0;
  *sys = m.message == w32::WM_SYSKEYDOWN;
  if (*sys) {
    if (vk == w32::VK_RETURN) return 13;
    // Virtual key codes of letters equal their capitals, so A (65) gives 97 without Shift and 65
    // with it.
    if (vk >= 'A' && vk <= 'Z') return static_cast<w32::WPARAM>(shift ? vk : vk + 32);
    if (vk >= '0' && vk <= '9') return static_cast<w32::WPARAM>(vk);
    return 0;
  }
  if (ctrl && alt) return 0;  // AltGr: the text input brings what it types
  // Ctrl+C gives 67 - 65 + 1 = 3.
  if (ctrl && vk >= 'A' && vk <= 'Z') return static_cast<w32::WPARAM>(vk - 'A' + 1);
  switch (vk) {
    case w32::VK_BACK: return 8;
    case w32::VK_TAB: return 9;
    case w32::VK_RETURN: return ctrl ? 10 : 13;
    case w32::VK_ESCAPE: return 27;
    default: return 0;
  }
}

}  // namespace
}  // namespace detail
}  // namespace plat

namespace w32 {

using plat::detail::State;
using plat::detail::TheState;

// Events are pumped first, so input that has just arrived is already queued when Retrieve looks.
// Without PM_REMOVE the message stays where it is and comes again.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
  if (!msg) return FALSE;
  plat::detail::PumpEvents();
  return plat::detail::Retrieve(msg, hwnd, filter_min, filter_max, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max) {
  if (!msg) return FALSE;
  // With a window filter this loop does not end on a quit, because Retrieve holds the quit back
  // from such calls.
  while (!PeekMessageA(msg, hwnd, filter_min, filter_max, PM_REMOVE))
    Sleep(static_cast<DWORD>(plat::detail::MillisUntilDue()));
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

// Waits in slices, pumping and checking again after each, and leaves the message for PeekMessageA
// or GetMessageA to retrieve.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD ms, DWORD wake_mask) {
  if (count != 0) return WAIT_FAILED;
  const uint64_t start = plat::detail::NowMs();
  for (;;) {
    plat::detail::PumpEvents();
    // Checked before the timeout, so a call with ms of 0 still looks once.
    if (plat::detail::MessageWaiting(wake_mask)) return WAIT_OBJECT_0;
    const uint64_t elapsed = plat::detail::NowMs() - start;
    if (ms != INFINITE && elapsed >= ms) return WAIT_TIMEOUT;
    // The slice is the shortest of the time left, the next timer and the next hover. With ms 50,
    // 20 ms gone and a timer due in 4 ms, it is min(30, 4) = 4.
    uint64_t slice = ms == INFINITE ? 1000 : ms - elapsed;
    if (wake_mask & QS_TIMER) slice = std::min(slice, plat::detail::MillisUntilDue());
    uint64_t hover = 0;
    // Hover notices are made from elapsed time and no event announces them, so the wait must end
    // when one falls due; at least 1 ms avoids a busy loop.
    if (plat::detail::MillisUntilHover(&hover)) slice = std::min(slice, std::max<uint64_t>(hover, 1));
    plat::detail::BlockForMessages(static_cast<uint32_t>(slice));
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  bool sys = false;
  const WPARAM ch = plat::detail::CharFor(*msg, &sys);
  if (!ch) return FALSE;
  // The copy keeps the key's window, time, position and modifiers; only the message and its wParam
  // change.
  MSG m = *msg;
  m.message = sys ? WM_SYSCHAR : WM_CHAR;
  m.wParam = ch;
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  s.queue.push_front(m);  // the character follows its key before anything else
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  // A timer that was set with a procedure calls it directly, and the window's own procedure does
  // not see the message.
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  WNDPROC proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(msg->hwnd, GWLP_WNDPROC));
  if (!proc) return 0;
  const LRESULT result = proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  // Retrieve reports a paint for as long as the window needs one, so a procedure that does not
  // validate would otherwise get WM_PAINT without end.
  if (msg->message == WM_PAINT) ValidateRect(msg->hwnd, nullptr);
  return result;
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (hwnd == HWND_BROADCAST) {
    plat::detail::PostToTopLevel(msg, wparam, lparam);
    // Registered numbers follow the order of registration in each process, so other instances are
    // told the name and not the number. It is copied under the lock and sent after release.
    if (msg >= 0xC000) {
      std::string name;
      {
        State& s = TheState();
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        if (msg - 0xC000u < s.registered.size()) name = s.registered[msg - 0xC000u];
      }
      if (!name.empty()) plat::detail::SendNotify(name, wparam, lparam);
    }
    return TRUE;
  }
  if (hwnd && !IsWindow(hwnd)) return FALSE;
  plat::detail::Post(hwnd, msg, wparam, lparam);
  return TRUE;
}

// Calls the window procedure on the caller's thread, past the queue, and returns its result. A
// broadcast calls each top-level window in turn and returns 0.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (hwnd == HWND_BROADCAST) {
    for (HWND h : plat::detail::TopLevelWindows()) SendMessageA(h, msg, wparam, lparam);
    return 0;
  }
  WNDPROC proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
  return proc ? proc(hwnd, msg, wparam, lparam) : 0;
}

// Sets a flag and queues nothing, so messages already posted are still retrieved first. A second
// call before the quit is retrieved replaces the exit code.
void PostQuitMessage(int exit_code) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  s.quit_posted = true;
  s.quit_code = exit_code;
}

UINT RegisterWindowMessageA(const char* name) {
  if (!name || !*name) return 0;
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  const std::string key = plat::detail::Lower(name);
  for (size_t i = 0; i < s.registered.size(); ++i)
    if (s.registered[i] == key) return static_cast<UINT>(0xC000 + i);
  // Ids run from 0xC000 to 0xFFFF, which leaves room for 0x4000 names; after that new names get 0,
  // while known ones still resolve.
  if (s.registered.size() >= 0x4000) return 0;
  s.registered.push_back(key);
  return static_cast<UINT>(0xC000 + s.registered.size() - 1);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
  if (hwnd && !IsWindow(hwnd)) return 0;
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  // Without a window the caller's id is ignored and a fresh one is given, which the caller must
  // keep for KillTimer.
  if (!hwnd) id = s.next_timer_id++;
  elapse_ms = std::max<UINT>(elapse_ms, 1);
  // Setting a timer again with the same window and id restarts it with the new period and
  // procedure instead of adding a second one.
  for (plat::detail::Timer& t : s.timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse_ms;
      t.proc = proc;
      t.due_ms = plat::detail::NowMs() + elapse_ms;
      return hwnd ? 1 : id;
    }
  }
  s.timers.push_back({hwnd, id, elapse_ms, proc, plat::detail::NowMs() + elapse_ms});
  return hwnd ? (id ? id : 1) : id;
}

// WM_TIMER is made from this table at retrieval, so a killed timer leaves no late message in the
// queue. FALSE means there was no such timer.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  const auto before = s.timers.size();
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                [&](const plat::detail::Timer& t) { return t.hwnd == hwnd && t.id == id; }),
                 s.timers.end());
  return s.timers.size() != before ? TRUE : FALSE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track) return FALSE;
  State& s = TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  plat::detail::MouseTracking& t = s.tracking;
  // Cancelling comes before the window lookup, so it also succeeds for a window that is gone, and
  // it leaves a request made by another window alone.
  if (track->dwFlags & TME_CANCEL) {
    if ((track->dwFlags & TME_HOVER) && t.hover_window == track->hwndTrack) t.hover_window = nullptr;
    if ((track->dwFlags & TME_LEAVE) && t.leave_window == track->hwndTrack) t.leave_window = nullptr;
    return TRUE;
  }
  plat::detail::WindowRecord* w = plat::detail::Find(track->hwndTrack);
  if (!w) return FALSE;
  const POINT origin = plat::detail::ClientOrigin(*w);
  // The resting point is kept in client coordinates: a cursor at (130, 90) over a client area
  // starting at (100, 50) gives (30, 40).
  const POINT client = {s.cursor_x.load() - origin.x, s.cursor_y.load() - origin.y};
  const bool inside = s.mouse_window == track->hwndTrack;
  if (track->dwFlags & TME_HOVER) {
    t.hover_window = track->hwndTrack;
    t.hover_time = track->dwHoverTime == HOVER_DEFAULT ? 400 : track->dwHoverTime;
    t.hover_start_ms = plat::detail::NowMs();
    t.hover_point = client;
  }
  if (track->dwFlags & TME_LEAVE) {
    if (inside) {
      t.leave_window = track->hwndTrack;
    } else {
      // Already outside: the notice comes at once.
      plat::detail::Post(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
    }
  }
  return TRUE;
}

}  // namespace w32
