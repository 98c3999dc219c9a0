/*
 * Runs window tests against a real window made through the w32 calls, with input faked as SDL
 * events. The push helpers stamp an event with the window's SDL id and only queue it; nothing
 * reaches the window procedure until Pump takes, translates and dispatches the messages. The
 * procedure appends to one shared list, which tests read directly or through Take.
 */
#pragma once
// A shown window whose procedure records every message, and helpers that push SDL events and
// pump the queue the way a program's message loop does.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/Keys.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"
#include "support/SdlEvents.h"

namespace kite_test {

// Holds no window handle, so messages to several windows of the class can be told apart only by
// their contents.
struct Seen {
  w32::UINT msg;
  w32::WPARAM wparam;
  w32::LPARAM lparam;
};

// A function-local static in an inline function, so every source file that includes this shares
// one list.
inline std::vector<Seen>& SeenMessages() {
  static std::vector<Seen> seen;
  return seen;
}

inline w32::LRESULT RecordingProc(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wparam, w32::LPARAM lparam) {
  SeenMessages().push_back({msg, wparam, lparam});
  return w32::DefWindowProcA(hwnd, msg, wparam, lparam);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::InitSdl()) << "tests run under the offscreen video driver";
    w32::WNDCLASSA wc{};
    wc.style = w32::CS_DBLCLKS;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "TestWindow";
    ASSERT_NE(w32::RegisterClassA(&wc), 0);
    hwnd_ = w32::CreateWindowExA(0, "TestWindow", "Test", w32::WS_POPUP | w32::WS_CAPTION | w32::WS_SYSMENU, 100, 100,
                                 226, 129, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
    w32::ShowWindow(hwnd_, w32::SW_SHOW);
    Pump();
    // Drops what creating and showing the window recorded, so a test starts from an empty list.
    SeenMessages().clear();
  }

  void TearDown() override {
    // Reset comes before the clear, so anything recorded during the reset goes too.
    plat::ResetWindowSystem();
    SeenMessages().clear();
  }

  // Takes every waiting message, translates and dispatches it.
  static void Pump() {
    w32::MSG msg;
    while (w32::PeekMessageA(&msg, nullptr, 0, 0, w32::PM_REMOVE)) {
      w32::TranslateMessage(&msg);
      w32::DispatchMessageA(&msg);
    }
  }

  // The messages of the given kinds seen since the last call.
  static std::vector<Seen> Take(std::initializer_list<w32::UINT> kinds) {
    Pump();
    std::vector<Seen> out;
    for (const Seen& s : SeenMessages())
      for (w32::UINT k : kinds)
        if (s.msg == k) out.push_back(s);
    // Clears the kinds not asked for as well: kinds wanted from the same stretch must be named in
    // one call.
    SeenMessages().clear();
    return out;
  }

  uint32_t Id() const { return plat::SdlWindowIdOf(hwnd_); }

  void Key(bool down, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, bool repeat = false) {
    PushKey(Id(), down, sym, scancode, mod, repeat);
  }
  void Text(const char* utf8) { PushText(Id(), utf8); }
  void Motion(int x, int y) { PushMotion(Id(), x, y); }
  void Button(bool down, Uint8 button, int x, int y, Uint8 clicks = 1) { PushButton(Id(), down, button, x, y, clicks); }

  void Wheel(int y, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = Id();
    e.wheel.y = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
  }

  void WindowEvent(Uint8 event, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = Id();
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    SDL_PushEvent(&e);
  }

  w32::HWND hwnd_ = nullptr;
};

}  // namespace kite_test
