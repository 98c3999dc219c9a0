/*
 * Feeds SDL keyboard, text, mouse, window and session events to a window and checks the Win32
 * messages that come out. A test queues events through the fixture's helpers, then Take returns
 * the messages of the listed kinds in the order they arrived. A list therefore also proves
 * absence: an extra message of a listed kind would change the count. Key, cursor and window state
 * follow the same events, so it is queried only after they have been taken.
 */
#include <gtest/gtest.h>

#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/sdl/Messages.h"
#include "WindowFixture.h"

namespace {

using namespace w32;
using kite_test::Seen;
using kite_test::WindowTest;

// Bit 30 of a key message's lparam says that the key was already down, so it is set on repeats and
// on key up.
constexpr LPARAM kRepeatBit = 1 << 30;
// Bit 29 says that Alt was held while the key was pressed.
constexpr LPARAM kAltBit = 1 << 29;

TEST_F(WindowTest, KeysArriveWithVirtualKeysRepeatAndTransitionBits) {
  Key(true, SDLK_LEFT, SDL_SCANCODE_LEFT);
  // The last argument marks the event as a repeat of a held key.
  Key(true, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, true);
  Key(false, SDLK_LEFT, SDL_SCANCODE_LEFT);
  Key(true, SDLK_a, SDL_SCANCODE_A);
  const auto keys = Take({WM_KEYDOWN, WM_KEYUP});
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].msg, WM_KEYDOWN);
  EXPECT_EQ(keys[0].wparam, WPARAM(VK_LEFT));
  EXPECT_EQ(keys[0].lparam & 0xFFFF, 1);
  EXPECT_EQ(keys[0].lparam & kRepeatBit, 0);
  EXPECT_NE(keys[0].lparam & (1 << 24), 0) << "arrows are extended keys";
  EXPECT_NE(keys[1].lparam & kRepeatBit, 0) << "a held key repeats with bit 30";
  EXPECT_EQ(keys[2].msg, WM_KEYUP);
  EXPECT_NE(keys[2].lparam & kRepeatBit, 0);
  // Bit 31 is set when the key is going up. The cast to 32 unsigned bits keeps the sign out of the
  // test.
  EXPECT_NE(static_cast<uint32_t>(keys[2].lparam) & 0x80000000u, 0u);
  EXPECT_EQ(keys[3].wparam, WPARAM('A'));
  // The high bit of the state means down: Left was released, while A was pressed and never let go.
  EXPECT_EQ(GetKeyState(VK_LEFT) & 0x8000, 0);
  EXPECT_NE(GetKeyState('A') & 0x8000, 0);
}

TEST_F(WindowTest, AltMakesSystemKeysAndCtrlAltDoesNot) {
  Key(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);
  Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  Key(false, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  // The modifier is already gone from this event, yet the release of Alt itself must still be a
  // system key message.
  Key(false, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE);
  // Brings a plain key down and no character: WM_CHAR and WM_SYSCHAR are in the list below, and
  // the count leaves no room for one.
  Key(true, SDLK_d, SDL_SCANCODE_D, KMOD_LALT | KMOD_LCTRL);
  const auto keys = Take({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR, WM_CHAR});
  ASSERT_EQ(keys.size(), 6u);
  EXPECT_EQ(keys[0].msg, WM_SYSKEYDOWN);
  EXPECT_EQ(keys[0].wparam, WPARAM(VK_MENU));
  EXPECT_EQ(keys[1].msg, WM_SYSKEYDOWN);
  EXPECT_EQ(keys[1].wparam, WPARAM(VK_RETURN));
  EXPECT_NE(keys[1].lparam & kAltBit, 0);
  EXPECT_EQ(keys[2].msg, WM_SYSCHAR) << "Alt+Enter gives the system character 13";
  EXPECT_EQ(keys[2].wparam, 13u);
  EXPECT_EQ(keys[3].msg, WM_SYSKEYUP);
  EXPECT_EQ(keys[4].msg, WM_SYSKEYUP);
  EXPECT_EQ(keys[4].wparam, WPARAM(VK_MENU));
  EXPECT_EQ(keys[5].msg, WM_KEYDOWN) << "Ctrl+Alt is AltGr, not a system key";
}

TEST_F(WindowTest, AltF4ClosesTheWindowThroughTheDefaultProcedure) {
  // No press of Alt comes first: the modifier on the event is enough. The key message leads to the
  // close command, that to WM_CLOSE, and that to the destruction of the window.
  Key(true, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT);
  const auto seen = Take({WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].wparam, SC_CLOSE);
  EXPECT_EQ(seen[2].msg, WM_CLOSE);
  EXPECT_EQ(seen[3].msg, WM_DESTROY);
  EXPECT_FALSE(IsWindow(hwnd_));
}

TEST_F(WindowTest, CharactersComeInTheCodePageAndFromControlKeys) {
  Text("a\xD0\x96");  // "a" and CYRILLIC CAPITAL ZHE
  Key(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
  // No text is queued for this key, so its character has to come from the key down: C is the third
  // letter and gives 3.
  Key(true, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL);
  Key(false, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL);
  Key(false, SDLK_LCTRL, SDL_SCANCODE_LCTRL);
  Key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
  Key(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  const auto seen = Take({WM_CHAR, WM_KEYUP});
  std::vector<WPARAM> chars;
  // Key ups are entered as 0 to show their place among the characters. The two zeros are C and
  // Ctrl going up; 8 and 27 are Backspace and Escape, whose key ups are not sent.
  for (const Seen& s : seen) chars.push_back(s.msg == WM_CHAR ? s.wparam : 0);
  // The Ctrl+C character follows its key down, before the key up.
  const std::vector<WPARAM> expected = {'a', static_cast<unsigned char>(plat::CodePointToCp1251(0x0416)), 3, 0, 0, 8, 27};
  EXPECT_EQ(chars, expected);
}

// A Latin letter the code page lacks arrives as its base letters, one character each; anything
// else it lacks never arrives.
TEST_F(WindowTest, CharactersTheCodePageLacksArriveFoldedOrNotAtAll) {
  Text("\xC3\xA9\xC3\x9F\xD0\x96\xE6\xBC\xA2\xE2\x82\xAC?");  // é, ß, ZHE, a CJK letter, the euro sign, "?"
  std::vector<WPARAM> chars;
  for (const Seen& s : Take({WM_CHAR})) chars.push_back(s.wparam);
  // The accented e loses its accent, the sharp s becomes two letters, ZHE and the euro sign have
  // codes of their own, and the CJK letter leaves no trace.
  const std::vector<WPARAM> expected = {'e', 's', 's', 0xC6, 0x88, '?'};
  EXPECT_EQ(chars, expected) << "no stand-in for what the code page lacks; a typed \"?\" stays";
}

TEST_F(WindowTest, MouseMovesClicksAndDoubleClicksInClientCoordinates) {
  Motion(10, 20);
  Button(true, SDL_BUTTON_LEFT, 10, 20);
  Button(false, SDL_BUTTON_LEFT, 10, 20);
  // The last argument is the click count; 2 turns the press into a double click message that
  // replaces the ordinary one.
  Button(true, SDL_BUTTON_LEFT, 10, 20, 2);
  // No first right click was sent, so the count alone decides.
  Button(true, SDL_BUTTON_RIGHT, 11, 21, 2);
  Button(true, SDL_BUTTON_MIDDLE, 12, 22);
  const auto seen = Take({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDOWN});
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0].msg, WM_MOUSEMOVE);
  EXPECT_EQ(GET_X_LPARAM(seen[0].lparam), 10);
  EXPECT_EQ(GET_Y_LPARAM(seen[0].lparam), 20);
  EXPECT_EQ(seen[1].msg, WM_LBUTTONDOWN);
  // The button flags already include the button that is going down.
  EXPECT_EQ(seen[1].wparam & MK_LBUTTON, MK_LBUTTON);
  EXPECT_EQ(seen[2].msg, WM_LBUTTONUP);
  EXPECT_EQ(seen[3].msg, WM_LBUTTONDBLCLK);
  EXPECT_EQ(seen[4].msg, WM_RBUTTONDBLCLK);
  EXPECT_EQ(GET_X_LPARAM(seen[4].lparam), 11);
  EXPECT_EQ(seen[5].msg, WM_MBUTTONDOWN);
  POINT cursor;
  GetCursorPos(&cursor);
  // The cursor is kept in screen coordinates, so the client position of the last event is
  // converted before comparing.
  POINT client{12, 22};
  ClientToScreen(hwnd_, &client);
  EXPECT_EQ(cursor.x, client.x);
  EXPECT_EQ(cursor.y, client.y);
}

TEST_F(WindowTest, WheelNotchesCountOneHundredTwentyEach) {
  Wheel(2);
  Wheel(-1);
  Wheel(1, true);
  const auto seen = Take({WM_MOUSEWHEEL});
  ASSERT_EQ(seen.size(), 3u);
  // The turn is the high word read as a signed number; without the cast -120 would appear as
  // 65416.
  EXPECT_EQ(static_cast<int16_t>(HIWORD(seen[0].wparam)), 240);
  EXPECT_EQ(static_cast<int16_t>(HIWORD(seen[1].wparam)), -120);
  EXPECT_EQ(static_cast<int16_t>(HIWORD(seen[2].wparam)), -120) << "a flipped wheel turns the other way";
}

TEST_F(WindowTest, HoverComesAfterTheCursorRestsAndLeaveWhenItGoes) {
  // Time moves only when the test advances this clock, so the limits can be checked to the
  // millisecond.
  plat::ScopedManualClock clock;
  Motion(50, 50);
  Pump();
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, hwnd_, HOVER_DEFAULT};
  ASSERT_TRUE(TrackMouseEvent(&track));
  clock.clock().AdvanceMillis(300);
  Motion(52, 48);  // within the hover rectangle: still resting
  // Makes 399 milliseconds since the request. The default hover time is 400 here, so one more
  // brings the notice.
  clock.clock().AdvanceMillis(99);
  EXPECT_TRUE(Take({WM_MOUSEHOVER}).empty());
  clock.clock().AdvanceMillis(1);
  auto hover = Take({WM_MOUSEHOVER});
  ASSERT_EQ(hover.size(), 1u);
  // The notice carries the place where the rest began, not the small move to 52.
  EXPECT_EQ(GET_X_LPARAM(hover[0].lparam), 50);
  clock.clock().AdvanceMillis(1000);
  EXPECT_TRUE(Take({WM_MOUSEHOVER}).empty()) << "one notice per request";

  // A hover notice uses up its request, so a new one is needed.
  ASSERT_TRUE(TrackMouseEvent(&track));
  clock.clock().AdvanceMillis(300);
  Motion(60, 50);  // moved away: the rest starts again here
  // Handles the move before the clock goes on, so that the new rest counts from this moment.
  Pump();
  clock.clock().AdvanceMillis(300);
  // By now 600 milliseconds have passed since the request but only 300 since the move, and the
  // move is what counts.
  EXPECT_TRUE(Take({WM_MOUSEHOVER}).empty());
  clock.clock().AdvanceMillis(100);
  hover = Take({WM_MOUSEHOVER});
  ASSERT_EQ(hover.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(hover[0].lparam), 60);

  WindowEvent(SDL_WINDOWEVENT_LEAVE);
  // The hover notice did not cancel the leave half of the same request.
  EXPECT_EQ(Take({WM_MOUSELEAVE}).size(), 1u);
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ(WindowFromPoint(cursor), nullptr) << "the cursor left our window";
}

TEST_F(WindowTest, WindowEventsBecomeWindowMessages) {
  struct Case {
    Uint8 event;
    int data1, data2;
    UINT msg;
    WPARAM wparam;
  };
  RECT client;
  GetClientRect(hwnd_, &client);
  // The order matters because all rows act on one window: each restore undoes the row before it,
  // and the close comes last since it destroys the window.
  const Case cases[] = {
      {SDL_WINDOWEVENT_MINIMIZED, 0, 0, WM_SIZE, SIZE_MINIMIZED},
      {SDL_WINDOWEVENT_RESTORED, 0, 0, WM_SIZE, SIZE_RESTORED},
      {SDL_WINDOWEVENT_MAXIMIZED, 0, 0, WM_SIZE, SIZE_MAXIMIZED},
      {SDL_WINDOWEVENT_RESTORED, 0, 0, WM_SIZE, SIZE_RESTORED},
      {SDL_WINDOWEVENT_MOVED, 300, 200, WM_MOVE, 0},
      {SDL_WINDOWEVENT_SIZE_CHANGED, 400, 300, WM_SIZE, SIZE_RESTORED},
      {SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, WM_ACTIVATEAPP, FALSE},
      {SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, WM_ACTIVATEAPP, TRUE},
      {SDL_WINDOWEVENT_CLOSE, 0, 0, WM_CLOSE, 0},
  };
  for (const Case& c : cases) {
    WindowEvent(c.event, c.data1, c.data2);
    const auto seen = Take({c.msg});
    ASSERT_EQ(seen.size(), 1u) << int(c.event);
    EXPECT_EQ(seen[0].wparam, c.wparam) << int(c.event);
    if (c.event == SDL_WINDOWEVENT_MOVED) {
      EXPECT_EQ(GET_X_LPARAM(seen[0].lparam), 300);
      RECT r;
      GetWindowRect(hwnd_, &r);
      // The client area starts at 300 and the frame is 3 wide, which puts the outer edge at 297.
      EXPECT_EQ(r.left, 297) << "the window rectangle includes the frame";
    }
    if (c.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      EXPECT_EQ(GET_Y_LPARAM(seen[0].lparam), 300);
    }
    if (c.event == SDL_WINDOWEVENT_MINIMIZED) {
      EXPECT_TRUE(IsIconic(hwnd_));
    }
  }
  EXPECT_FALSE(IsWindow(hwnd_)) << "the default procedure destroys a closed window";
}

TEST_F(WindowTest, DisplayChangeAndEndOfSessionReachEveryTopLevelWindow) {
  SDL_Event e{};
  e.type = SDL_DISPLAYEVENT;
  SDL_PushEvent(&e);
  EXPECT_EQ(Take({WM_DISPLAYCHANGE}).size(), 1u);
  // The window outlives this message, so the signal below can reach it again.
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  auto end = Take({WM_ENDSESSION});
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0].wparam, WPARAM(TRUE));
  // The handler has run by the time raise returns. Without one the signal would end the test
  // process.
  raise(SIGTERM);  // handled: the session ends the same way
  EXPECT_EQ(Take({WM_ENDSESSION}).size(), 1u);
}

}  // namespace
