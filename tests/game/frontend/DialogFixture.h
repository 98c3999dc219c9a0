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
#include "tests/dravo/kite/gui/GuiFixtures.h"
#include "tests/game/frontend/ScreenAppFixture.h"
#include "tests/game/frontend/ScreenInput.h"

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
    open_modal(screens(), screen, [this] { frame(); });
  }
  void click(int x, int y) { click_at(screens(), x, y); }
  void click(const dravo::kite::Control& control) { click_on(screens(), control); }
  void key(int vk) { press_key(screens(), vk); }

  std::unique_ptr<Kite::ImageFont> font = kite_test::MakeTestFont();
  BaseScreen base{screens()};
};

}  // namespace frontend_test
