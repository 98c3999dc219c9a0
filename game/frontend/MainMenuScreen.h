#pragma once
// The game's base screen, "root/main_menu": Play, Survival, High scores, Options and Exit, a
// log-off button that greets the current player by name, the title and the star trail behind
// the mouse. Every other screen of the front end is opened from it or returns to it.
//
// Each time it is the top screen again it tidies up: it starts the music play list when it is
// silent, closes a game the player has left (saving it once), asks for a player when none is
// logged in (choosing the last one automatically, except after a log off), and shows the high
// scores a finished game left waiting. On its first entry, when players exist, it fades in from
// black over one second; the stars stand still meanwhile.
//
// The screen it made last (options, a message, the exit menu, the high scores, the player
// selection) is its own and is deleted when the menu is entered again, once the stack has let
// it go, or with the menu. The log-off button, in the style that the property "button_style" of
// "root/main_menu/logoff" names, stands on its plate (the skin's "root/main_menu/logoff_plate")
// and takes the plate's whole box, its label centred on it, so that all the plate shows answers
// the mouse. A skin without the plate leaves the line on its own: centred on x = 400 (half the
// 800-pixel window, whatever the window's width) at the height of that set's property "y" (550
// by default), as high as the label. Either way a name too wide for the property "width" (360,
// short of the plate's rim) is cut to fit it.
//
//   push_main_menu(context, [](GameContext& c) { return std::make_unique<MainMenuScreen>(c); });
#include <memory>

#include "dravo/kite/gui/BasicScreen.h"

namespace dravo {
namespace kite {
class Control;
class StringButton;
class StringPushButton;
}  // namespace kite

namespace vindels {

class CursorControl;
class GameContext;

class MainMenuScreen : public kite::BasicScreen {
 public:
  static constexpr float kFadeSeconds = 1.0f;
  static constexpr int kLogOffCentreX = 400;
  static constexpr int kCoverCount = 6;

  explicit MainMenuScreen(GameContext& context);
  ~MainMenuScreen() override;

  void on_entered() override;
  // The stars go and the trail leaves the screen until the next entry.
  void on_left() override;
  void update() override;
  void on_escape_key() override { on_exit(); }
  void draw(Kite::Graphics* g) override;

  // The buttons' actions.
  void on_play();
  // Survival for a player allowed it, else a message that it is still closed.
  void on_survival();
  void on_high_scores();
  void on_options();
  // The exit menu, with log_off as its log-off callback.
  void on_exit();
  // log_off, then the player selection without automatic choice.
  void on_log_off();
  // Saves the player and the game and logs the player off; the next entry asks for a player
  // without choosing one automatically.
  void log_off();

  kite::StringButton& play_button() const;
  kite::StringButton& survival_button() const;
  kite::StringButton& options_button() const;
  kite::StringButton& exit_button() const;
  kite::StringPushButton& log_off_button() const;
  // The hand-cursor covers: 0 to 4 over the menu buttons, 5 over the log-off button.
  const kite::Control& cover(int index) const;
  CursorControl& cursor_control() const;
  // The screen the menu made last; null when none is held.
  kite::BasicScreen* child_screen() const;
  bool is_fading() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vindels
}  // namespace dravo
