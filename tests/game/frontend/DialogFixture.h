#pragma once
// What the tests of the front end's dialogs share: the screen fixture over a skin the test
// writes, with a test font for every font the dialogs take, a plain screen at the bottom of the
// stack that counts its entries, and the player's clicks and keys sent through the window's
// messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dravo/kite/gui/BasicScreen.h"
#include "framework/graphics/ImageFont.h"
#include "platform/sdl/Keys.h"
#include "platform/sdl/Messages.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"
#include "tests/game/frontend/ScreenAppFixture.h"

namespace frontend_test {

// The screen under the dialogs.
class BaseScreen : public dravo::kite::BasicScreen {
 public:
  explicit BaseScreen(dravo::kite::ScreenSystem& s) : BasicScreen(s, "") {}
  void on_entered() override {
    BasicScreen::on_entered();
    ++entered;
  }
  int entered = 0;
};

class DialogFixture : public ScreenAppFixture {
 protected:
  // Each font id gets the test font in "Common".
  void load_dialog_skin(const std::string& skin, const std::string& texts, std::initializer_list<const char*> fonts) {
    for (const char* id : fonts) resources.AddFont("Common", id, font.get());
    load_skin(skin, texts).load_resources("Common");
    screens().request_push_screen(base);
    screens().update();
  }
  // Pushed modal over the rest and shown (its arrival played).
  void open(dravo::kite::BasicScreen& screen) {
    screens().request_push_modal_screen(screen);
    screens().update();
    for (int i = 0; i < 10; ++i) frame();
    ASSERT_TRUE(screen.control().is_visible());
    ASSERT_EQ(screens().top_screen(), &screen);
  }
  static intptr_t at(int x, int y) { return static_cast<intptr_t>((y << 16) | x); }
  void click(int x, int y) {
    screens().on_window_message(w32::WM_MOUSEMOVE, 0, at(x, y));
    screens().on_window_message(w32::WM_LBUTTONDOWN, w32::MK_LBUTTON, at(x, y));
    screens().on_window_message(w32::WM_LBUTTONUP, 0, at(x, y));
  }
  // Clicks the middle of a control.
  void click(const dravo::kite::Control& control) {
    const dravo::math::Point2<int> p = control.absolute_position();
    const dravo::math::Dimensions2<int> s = control.size();
    click(p.x + s.width / 2, p.y + s.height / 2);
  }
  void key(int vk) {
    screens().on_window_message(w32::WM_KEYDOWN, static_cast<uintptr_t>(vk), 0);
    screens().on_window_message(w32::WM_KEYUP, static_cast<uintptr_t>(vk), 0);
  }

  std::unique_ptr<Kite::ImageFont> font = kite_test::MakeTestFont();
  BaseScreen base{screens()};
};

}  // namespace frontend_test
