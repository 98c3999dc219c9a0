#pragma once
// The main menu's exit menu, "root/menu_exit": Exit ends the program (every screen is popped,
// and with the stack empty the application ends), Log off closes the menu and then calls the
// log-off callback (so the main menu is the top screen again when it finds no user), Cancel
// and Escape close it. Enter does nothing.
//
// The question is the static text "root/menu_exit/text", drawn white and centred across its
// box. The caller owns the menu and pushes it modal; it slides in from a side drawn at random.
//
//   exit_menu_ = std::make_unique<MenuExitScreen>(app, [this] { log_off(); });
//   app.screens().request_push_modal_screen(*exit_menu_);
#include <boost/function.hpp>
#include <memory>

#include "dravo/kite/gui/BasicScreen.h"
#include "game/frontend/PushScreenEffects.h"

namespace dravo {
namespace kite {
class App;
class StaticText;
class StringButton;
}  // namespace kite

namespace vindels {

class App;

class MenuExitScreen : public kite::BasicScreen {
 public:
  static constexpr float kArrivalSeconds = 0.15f;

  // The callback is required.
  MenuExitScreen(kite::App& app, kite::ScreenSystem& screens, boost::function<void()> on_log_off);
  MenuExitScreen(App& app, boost::function<void()> on_log_off);
  ~MenuExitScreen() override;

  void on_exit() { screen_system().request_pop_all_screens(); }
  void on_log_off();
  void on_escape_key() override { screen_system().request_pop_screen(); }
  boost::shared_ptr<kite::PushScreenEffect> create_push_effect() override { return borrow_effect(push_effect_); }

  kite::StringButton& exit_button() const { return *exit_; }
  kite::StringButton& log_off_button() const { return *log_off_; }
  kite::StringButton& cancel_button() const { return *cancel_; }
  kite::StaticText& question() const { return *question_; }

 private:
  std::unique_ptr<kite::StringButton> exit_;
  std::unique_ptr<kite::StringButton> log_off_;
  std::unique_ptr<kite::StringButton> cancel_;
  std::unique_ptr<kite::StaticText> question_;
  boost::function<void()> on_log_off_;
  ArriveOutsidePushScreenEffect push_effect_;
};

}  // namespace vindels
}  // namespace dravo
