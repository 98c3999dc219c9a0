#pragma once
// What the program's end-to-end runs share: a map that opens the play screen for the context's
// current level, and a player who acts through SDL's event queue as a person would (keys,
// typed text, mouse clicks on the main window) from the widget tree's update, and closes the
// window when done.
#include <SDL.h>

#include <memory>
#include <string>

#include "dravo/kite/gui/BasicScreen.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "game/frontend/App.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameScreen.h"
#include "game/frontend/MapScreen.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"

namespace frontend_test {

// The map under a game: once entered with a current level, it opens the play screen for it.
class MapStandIn : public dravo::vindels::MapScreen {
 public:
  explicit MapStandIn(dravo::vindels::GameContext& context)
      : MapScreen(context.app().screens(), ""), context_(context) {}
  void on_entered() override {
    BasicScreen::on_entered();
    if (!context_.current_level() || play_) return;
    play_.reset(new dravo::vindels::GameScreen(context_));
    screen_system().request_push_screen(*play_);
  }
  dravo::math::Point2<int> view_centre() const override { return {}; }
  void scroll_to(const dravo::math::Point2<int>&) override {}
  void set_pending_location(const std::string&) override {}
  void set_enabled_mode(const std::string&) override {}

 private:
  dravo::vindels::GameContext& context_;
  std::unique_ptr<dravo::vindels::GameScreen> play_;
};

// Acts from its Update, which the widget manager runs every fixed step.
class SdlPlayer : public Kite::Widget {
 public:
  void attach(dravo::vindels::App& app) {
    app_ = &app;
    app.mWidgetManager->AddWidget(this);
  }

 protected:
  uint32_t window() const { return plat::SdlWindowIdOf(app_->mMainWindow); }
  void push_key(uint32_t type, SDL_Scancode code, uint16_t mod) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = window();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  void key(SDL_Scancode code, uint16_t mod = KMOD_NONE) {
    push_key(SDL_KEYDOWN, code, mod);
    push_key(SDL_KEYUP, code, mod);
  }
  void text(const char* typed) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window();
    SDL_strlcpy(e.text.text, typed, sizeof e.text.text);
    SDL_PushEvent(&e);
  }
  // The mouse moves to the window point and the button goes down and up there.
  void click(int x, int y, uint8_t button) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = window();
    move.motion.x = x;
    move.motion.y = y;
    SDL_PushEvent(&move);
    for (const uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.windowID = window();
      e.button.button = button;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
      SDL_PushEvent(&e);
    }
  }
  void close() { w32::PostMessageA(app_->mMainWindow, w32::WM_CLOSE, 0, 0); }

  dravo::vindels::App* app_ = nullptr;
};

}  // namespace frontend_test
