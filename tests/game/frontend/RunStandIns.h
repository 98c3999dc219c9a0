#pragma once
// What the program's end-to-end runs share. Each runs as a disabled test of this program in a
// child process (a fresh headless home, this program's folder or another start folder), with a
// map that opens the play screen for the context's current level where the real map is not
// wanted, and a player who acts through SDL's event queue as a person would (keys, typed text,
// mouse clicks on the main window) from the widget tree's update, decides by the screen on top
// and closes the window when done. What it pushes reaches the screens at their own next step,
// which after a stall may come many updates later: a player that needs one action's outcome
// before the next waits for that outcome, not for a count of updates. The application is
// borrowed and must outlive the player's use.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/Control.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "game/frontend/App.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameScreen.h"
#include "game/frontend/MapScreen.h"
#include "platform/base/Paths.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"
#include "support/ChildProcess.h"
#include "support/SdlEvents.h"
#include "support/TempDir.h"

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

// Lies under every screen and acts from its Update, which the widget manager runs every fixed
// step. A test's player derives from it and attaches before the application initialises.
class SdlPlayer : public Kite::Widget {
 public:
  void attach(dravo::vindels::App& app) {
    app_ = &app;
    app.mWidgetManager->AddWidget(this);
  }

  // The screens on top, in turn, as follow_top() saw them.
  std::string journal;

 protected:
  // The screen on top, written into the journal when it changed; since() then counts the
  // updates it has been settled: shown, its arrival over and no screen command pending (0
  // before: its arrival takes every event). The arrival runs on the screens' own clock, which
  // a busy machine lets fall behind the updates, so no count of updates stands in for it.
  dravo::screens::Screen* follow_top() {
    dravo::screens::Screen* top = app_->screens().top_screen();
    if (top != top_) {
      top_ = top;
      since_ = 0;
      journal += std::string(" > ") + (top ? typeid(*top).name() : "none");
    }
    auto* shown = dynamic_cast<dravo::kite::BasicScreen*>(top);
    since_ = shown && settled(*shown) ? since_ + 1 : 0;
    return top;
  }
  int since() const { return since_; }

  uint32_t window() const { return plat::SdlWindowIdOf(app_->mMainWindow); }
  void push_key(uint32_t type, SDL_Scancode code, uint16_t mod) {
    kite_test::PushKey(window(), type == SDL_KEYDOWN, SDL_GetKeyFromScancode(code), code, mod);
  }
  // Pressed and released.
  void key(SDL_Scancode code, uint16_t mod = KMOD_NONE) {
    push_key(SDL_KEYDOWN, code, mod);
    push_key(SDL_KEYUP, code, mod);
  }
  void text(const char* typed) { kite_test::PushText(window(), typed); }
  // The mouse moves to the window point and the button goes down and up there.
  void click_at(int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
    kite_test::PushMotion(window(), x, y);
    kite_test::PushButton(window(), true, button, x, y);
    kite_test::PushButton(window(), false, button, x, y);
  }
  // A left click in the middle of a control.
  void click(const dravo::kite::Control& control) {
    const dravo::math::Point2<int> at = control.absolute_position();
    click_at(at.x + control.size().width / 2, at.y + control.size().height / 2);
  }
  void close() { w32::PostMessageA(app_->mMainWindow, w32::WM_CLOSE, 0, 0); }

  dravo::vindels::App* app_ = nullptr;

 private:
  bool settled(const dravo::kite::BasicScreen& screen) const {
    const auto& arrival = screen.push_effect();
    return screen.control().is_visible() && !(arrival && arrival->is_running()) && app_->screens().commands_empty();
  }

  dravo::screens::Screen* top_ = nullptr;
  int since_ = 0;
};

// Runs the disabled test `name` ("Suite.DISABLED_Run") in a child with a home of its own,
// started in `start_folder` (this program's folder, which holds the pack, when empty) with the
// extra environment given (NAME=value).
inline child::Result run_in_child(const std::string& name, std::string start_folder = "",
                                  const std::vector<std::string>& environment = {}) {
  const kite_test::TempDir home;
  child::Options options;
  options.arguments = {"--gtest_also_run_disabled_tests", "--gtest_filter=" + name};
  options.environment = child::headless_environment(home.path());
  options.environment.insert(options.environment.end(), environment.begin(), environment.end());
  if (start_folder.empty()) start_folder = plat::ModuleFolder();
  return child::run("", start_folder, options);
}

// The folder the child was started in.
inline std::string child_folder() {
  const char* folder = std::getenv("KITE_CHILD_FOLDER");
  return folder ? folder : "";
}

// Ends the child with the number of failed checks as its status.
[[noreturn]] inline void end_child(int failures) {
  std::fflush(stdout);
  std::_Exit(failures > 99 ? 99 : failures);
}

}  // namespace frontend_test
