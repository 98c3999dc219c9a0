#pragma once
// The in-game menu, "root/game_menu": Exit game, Restart (only while the level is still being
// played), Options and Return. It only records the choice and closes; the screen that opened
// it acts on the flags once it is the top screen again. Closing the options screen opened from
// it closes the menu too. The menu arrives from a side chosen anew at every push.
//
// The skin can lay the three-button menu out apart under "root/game_menu/without_restart".
//
//   menu = std::make_unique<GameMenuScreen>(context);
//   if (level_over) menu->remove_restart();
//   screens.request_push_modal_screen(*menu);
//   ... on_entered: if (menu->exit_chosen()) ...; menu.reset();
#include <boost/function.hpp>
#include <memory>
#include <string>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/StringButton.h"
#include "game/frontend/PushScreenEffects.h"

namespace dravo {
namespace kite {
class App;
}  // namespace kite

namespace vindels {

class GameContext;

class GameMenuScreen : public kite::BasicScreen {
 public:
  static constexpr float kArrivalSeconds = 0.15f;
  // Makes the options screen to push over the menu; may be empty (Options then does nothing).
  using OptionsMaker = boost::function<std::unique_ptr<kite::BasicScreen>()>;

  GameMenuScreen(kite::App& app, kite::ScreenSystem& screens, OptionsMaker make_options);
  // On the context's application; Options opens the front end's options screen.
  explicit GameMenuScreen(GameContext& context);
  ~GameMenuScreen() override;

  bool exit_chosen() const { return exit_chosen_; }
  bool restart_chosen() const { return restart_chosen_; }
  // The three buttons without Restart, on the "/without_restart" paths.
  void remove_restart() { build_buttons(false); }

  // The options screen was closed: the menu closes too.
  void on_entered() override;
  void on_escape_key() override { close_screen(); }
  // The buttons draw themselves.
  void draw(Kite::Graphics*) override {}
  boost::shared_ptr<kite::PushScreenEffect> create_push_effect() override { return borrow_effect(push_effect_); }

  kite::StringButton* exit_button() const { return exit_.get(); }
  kite::StringButton* restart_button() const { return restart_.get(); }
  kite::StringButton* options_button() const { return options_.get(); }
  kite::StringButton* return_button() const { return return_.get(); }
  ArriveOutsidePushScreenEffect& push_effect() { return push_effect_; }

 private:
  void build_buttons(bool with_restart);
  void close_screen() { screen_system().request_pop_screen(); }
  void open_options_();

  std::unique_ptr<kite::StringButton> exit_;
  std::unique_ptr<kite::StringButton> restart_;
  std::unique_ptr<kite::StringButton> options_;
  std::unique_ptr<kite::StringButton> return_;
  ArriveOutsidePushScreenEffect push_effect_;
  bool exit_chosen_ = false;
  bool restart_chosen_ = false;
  OptionsMaker make_options_;
  std::unique_ptr<kite::BasicScreen> options_screen_;
  kite::KitePropertyHolder holder_;
};

// Sizes a dialog's root control to its "dimensions" property: by default the background
// image's size, or the window's (800 by 600) without one; a later change of the property
// resizes it.
void bind_dialog_size(kite::BasicScreen& screen, kite::KitePropertyHolder& holder);

}  // namespace vindels
}  // namespace dravo
