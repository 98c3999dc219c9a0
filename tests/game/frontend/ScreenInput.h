#pragma once
// The player's clicks and keys as the window's messages reach a screen stack, and a dialog
// opened the way its owner opens it.
#include <gtest/gtest.h>

#include <cstdint>

#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "platform/sdl/Keys.h"
#include "platform/sdl/Messages.h"

namespace frontend_test {

inline intptr_t window_point(int x, int y) { return static_cast<intptr_t>((y << 16) | x); }

enum class MouseButton { left, right };

// The pointer moved to the point, then the button pressed and released there.
inline void click_at(dravo::kite::ScreenSystem& screens, int x, int y, MouseButton button = MouseButton::left) {
  const bool right = button == MouseButton::right;
  screens.on_window_message(w32::WM_MOUSEMOVE, 0, window_point(x, y));
  screens.on_window_message(right ? w32::WM_RBUTTONDOWN : w32::WM_LBUTTONDOWN,
                            right ? w32::MK_RBUTTON : w32::MK_LBUTTON, window_point(x, y));
  screens.on_window_message(right ? w32::WM_RBUTTONUP : w32::WM_LBUTTONUP, 0, window_point(x, y));
}

// Clicks the middle of a control.
inline void click_on(dravo::kite::ScreenSystem& screens, const dravo::kite::Control& control) {
  const dravo::math::Point2<int> p = control.absolute_position();
  const dravo::math::Dimensions2<int> s = control.size();
  click_at(screens, p.x + s.width / 2, p.y + s.height / 2);
}

inline void press_key(dravo::kite::ScreenSystem& screens, int vk) {
  screens.on_window_message(w32::WM_KEYDOWN, static_cast<uintptr_t>(vk), 0);
  screens.on_window_message(w32::WM_KEYUP, static_cast<uintptr_t>(vk), 0);
}

// Pushed modal over the rest and shown: its arrival played through `frame` (a drawn frame,
// then one fixed step).
template <class Frame>
void open_modal(dravo::kite::ScreenSystem& screens, dravo::kite::BasicScreen& screen, Frame frame) {
  screens.request_push_modal_screen(screen);
  screens.update();
  for (int i = 0; i < 10; ++i) frame();
  ASSERT_TRUE(screen.control().is_visible());
  ASSERT_EQ(screens.top_screen(), &screen);
}

}  // namespace frontend_test
