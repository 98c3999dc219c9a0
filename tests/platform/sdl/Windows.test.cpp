/*
 * Checks the w32 window layer from the program's side: subclassing, queue order, timers, waits,
 * frame geometry, minimising, capture and registered message ids. Most tests cause something
 * through a w32 call or a pushed event, pump the queue, and then compare what the recording
 * procedure saw. Tests that measure time swap in a manual clock, so their tick counts can be
 * checked exactly; the one with a second thread starts on the ordinary clock.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/base/Clock.h"
#include "platform/sdl/SystemInfo.h"
#include "WindowFixture.h"

namespace {

using namespace w32;
using kite_test::SeenMessages;
using kite_test::WindowTest;

// Globals because a window procedure is a plain function pointer and can capture nothing from the
// test.
WNDPROC g_previous = nullptr;
std::vector<UINT> g_first;

LRESULT Subclass(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  g_first.push_back(msg);
  if (msg == WM_APP + 7) return 77;  // swallowed here
  return CallWindowProcA(g_previous, hwnd, msg, wparam, lparam);
}

TEST_F(WindowTest, ASubclassSeesEveryMessageFirstAndPassesItOn) {
  SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 1234);
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
  ASSERT_EQ(g_previous, kite_test::RecordingProc);
  g_first.clear();
  PostMessageA(hwnd_, WM_APP + 1, 5, 6);
  Key(true, SDLK_x, SDL_SCANCODE_X);
  // Sent, not posted: it runs the procedure at once, so it heads the expected list although the
  // other two were queued earlier.
  EXPECT_EQ(SendMessageA(hwnd_, WM_APP + 7, 0, 0), 77);
  Pump();
  EXPECT_EQ(g_first, (std::vector<UINT>{WM_APP + 7, WM_APP + 1, WM_KEYDOWN}));
  ASSERT_EQ(SeenMessages().size(), 2u) << "the swallowed message never reaches the old procedure";
  EXPECT_EQ(SeenMessages()[0].msg, WM_APP + 1u);
  EXPECT_EQ(SeenMessages()[0].wparam, 5u);
  EXPECT_EQ(GetWindowLongPtrA(hwnd_, GWLP_USERDATA), 1234);
  // Puts the recording procedure back, so messages during teardown no longer pass through
  // Subclass.
  SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
}

TEST_F(WindowTest, PostedMessagesComeInOrderAndTimersWhenNothingElseWaits) {
  plat::ScopedManualClock clock;
  ASSERT_EQ(SetTimer(hwnd_, 100, 10, nullptr), 100u);
  PostMessageA(hwnd_, WM_APP, 1, 0);
  PostMessageA(hwnd_, WM_USER + 1, 2, 0);
  PostMessageA(hwnd_, 0xC123, 3, 0);
  clock.clock().AdvanceMillis(35);  // three periods: still one tick
  Pump();
  std::vector<std::pair<UINT, WPARAM>> seen;
  for (const auto& s : SeenMessages()) seen.emplace_back(s.msg, s.wparam);
  // The timer was set first and is already due, yet its tick comes after all the posted messages.
  const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_APP, 1}, {WM_USER + 1, 2}, {0xC123, 3}, {WM_TIMER, 100}};
  EXPECT_EQ(seen, expected);
  SeenMessages().clear();
  // The tick was taken at 35 ms, so the next is due at 45. At 44 there is none, although a fixed
  // schedule would have had one at 40.
  clock.clock().AdvanceMillis(9);
  EXPECT_TRUE(Take({WM_TIMER}).empty()) << "the next tick is a period after the last";
  clock.clock().AdvanceMillis(1);
  EXPECT_EQ(Take({WM_TIMER}).size(), 1u);
  EXPECT_TRUE(KillTimer(hwnd_, 100));
  clock.clock().AdvanceMillis(100);
  EXPECT_TRUE(Take({WM_TIMER}).empty());
}

TEST_F(WindowTest, GetMessageWaitsOnTheClockAndEndsWithQuit) {
  plat::ScopedManualClock clock;
  SetTimer(hwnd_, 1, 500, nullptr);
  const DWORD start = GetTickCount();
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_TIMER);
  // Nothing was posted, so the call can return only by waiting out the timer's 500 ms.
  EXPECT_GE(GetTickCount() - start, 500u);
  PostQuitMessage(3);
  // Quit makes the call return false and still fills the message, with the exit code in wParam.
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(WindowTest, AWaitForMessagesEndsAtAPostFromAnotherThreadButNotAtATimer) {
  SetTimer(hwnd_, 1, 10, nullptr);
  // The 20 ms sleep lets the 10 ms timer fall due before the post, so a wait that wrongly heeded
  // timers would end too early.
  std::thread poster([this] {
    Sleep(20);
    PostMessageA(hwnd_, WM_APP, 7, 0);
  });
  // Timers would end it every 10 ms; the post ends it long before the hour is out.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 3600 * 1000, QS_ALLINPUT & ~QS_TIMER), WAIT_OBJECT_0);
  poster.join();
  EXPECT_EQ(Take({WM_APP}).size(), 1u);
  // The next wait does heed timers; left running, this one would end it before its 40 ms.
  KillTimer(hwnd_, 1);
  plat::ScopedManualClock clock;
  const DWORD start = GetTickCount();
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 40, QS_ALLINPUT), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount() - start, 40u);
}

TEST_F(WindowTest, RectanglesAndCoordinatesAgreeWithTheFrame) {
  RECT r{0, 0, 800, 600};
  AdjustWindowRect(&r, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE);
  EXPECT_EQ(r.right - r.left, 800 + 2 * GetSystemMetrics(SM_CXFIXEDFRAME));
  EXPECT_EQ(r.bottom - r.top, 600 + 2 * GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYCAPTION));
  RECT client, window;
  GetClientRect(hwnd_, &client);
  GetWindowRect(hwnd_, &window);
  // The frame takes 3 on each side and the caption 23: 226 - 6 = 220 wide, 129 - 6 - 23 = 100
  // high.
  EXPECT_EQ(client.right, 220);
  EXPECT_EQ(client.bottom, 100);
  POINT p{0, 0};
  ClientToScreen(hwnd_, &p);
  // The client area starts inside the frame: 100 + 3 across, 100 + 3 + 23 down.
  EXPECT_EQ(p.x, 103);
  EXPECT_EQ(p.y, 126);
  EXPECT_EQ(WindowFromPoint({150, 150}), hwnd_);
  EXPECT_EQ(WindowFromPoint({50, 50}), nullptr);
  ScreenToClient(hwnd_, &p);
  EXPECT_EQ(p.x, 0);

  MoveWindow(hwnd_, 10, 20, 300, 200, TRUE);
  const auto moved = Take({WM_MOVE, WM_SIZE});
  ASSERT_EQ(moved.size(), 2u);
  // Both messages speak of the client area, not the window: its left edge is 10 + 3 and its width
  // 300 - 6.
  EXPECT_EQ(GET_X_LPARAM(moved[0].lparam), 13);
  EXPECT_EQ(GET_X_LPARAM(moved[1].lparam), 294);
  WINDOWPLACEMENT placement{};
  ShowWindow(hwnd_, SW_MINIMIZE);
  GetWindowPlacement(hwnd_, &placement);
  EXPECT_EQ(placement.showCmd, UINT(SW_SHOWMINIMIZED));
  // While minimised, the placement still gives the window's own left edge, the one to restore to.
  EXPECT_EQ(placement.rcNormalPosition.left, 10);
  ShowWindow(hwnd_, SW_RESTORE);
  GetWindowPlacement(hwnd_, &placement);
  EXPECT_EQ(placement.showCmd, UINT(SW_SHOWNORMAL));
  // Nothing was taken since the minimise, so both size changes are here, in the order they
  // happened.
  const auto sizes = Take({WM_SIZE});
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0].wparam, SIZE_MINIMIZED);
  EXPECT_EQ(sizes[1].wparam, SIZE_RESTORED);

  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_GT(work.right - work.left, 0);
  EXPECT_LE(GetSystemMetrics(SM_CYFULLSCREEN), work.bottom - work.top);
}

TEST_F(WindowTest, AZeroSizeWindowIsMessageOnlyAndCaptureRedirectsTheMouse) {
  HWND hidden = CreateWindowExA(0, "TestWindow", "Hidden", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(plat::SdlWindowOf(hidden), nullptr);
  EXPECT_NE(plat::SdlWindowOf(hwnd_), nullptr);
  // The recording procedure hands the close on to the default one, which destroys the window.
  PostMessageA(hidden, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(IsWindow(hidden));

  HWND other = CreateWindowExA(0, "TestWindow", "Other", WS_POPUP, 500, 500, 50, 50, nullptr, nullptr, nullptr, nullptr);
  SetCapture(other);
  EXPECT_EQ(GetCapture(), other);
  // The event carries the first window's id and its client origin, which is (103, 126) on the
  // screen.
  Motion(0, 0);
  Pump();
  ASSERT_FALSE(SeenMessages().empty());
  // The move over the first window goes to the capturing one, relative to its client area.
  EXPECT_EQ(SeenMessages().back().msg, WM_MOUSEMOVE);
  // The capturing window has no caption or frame, so its client area starts at 500 and x becomes
  // -397; the coordinate must be read as signed.
  EXPECT_EQ(GET_X_LPARAM(SeenMessages().back().lparam), 103 - 500);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
}

// Names match regardless of case, ids start at 0xC000, and an empty name gets 0, which is no id.
TEST(RegisteredMessages, SameNameSameIdFromC000) {
  const UINT a = RegisterWindowMessageA("NotifyProduct");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageA("notifyproduct"), a);
  EXPECT_NE(RegisterWindowMessageA("Other"), a);
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

}  // namespace
