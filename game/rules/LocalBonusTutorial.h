#pragma once
// One-time balloons the first time a bonus button, a local bonus, snow (ice) or born ice is on
// the board; each is shown once per user, one at a time: the next waits until the one shown has
// closed and until the host lets a balloon show (no tutorial screen open, the level in play).
// The play screen owns it, registers it with the game's dispatcher and skips the game's update
// while a balloon shows.
#include <boost/function.hpp>
#include <string>

#include "game/rules/BoardPresentation.h"
#include "game/rules/GameEvents.h"

namespace dravo {
namespace vindels {

class Game;

// The play screen's side: the balloon, the board's selection, the menu button, the user's set
// of shown tutorials and the skin's texts.
class BalloonHost {
 public:
  virtual ~BalloonHost() = default;
  // A tooltip with a dagger beside what it explains (the box, on the screen), covering none of
  // it; closing it runs the callback.
  virtual void show_balloon(const std::string& text, ScreenBox about, boost::function<void()> closed) = 0;
  virtual void drop_balloon() = 0;
  // The board control follows the cursor again, or stops.
  virtual void enable_selection(bool enable) = 0;
  virtual void enable_menu_button(bool enable) = 0;
  virtual bool tutorial_shown(const std::string& identifier) const = 0;
  virtual void mark_tutorial_shown(const std::string& identifier) = 0;
  virtual std::string text(const std::string& key) const = 0;
  // False while another balloon or a tutorial screen has the player's attention, or the level
  // has ended.
  virtual bool may_show_balloon() const { return true; }
};

// "bonus_hint_" + the name: the identifier of a local bonus's balloon.
std::string bonus_hint_key(const std::string& bonus_name);

class LocalBonusTutorial : public GameEventsListener {
 public:
  // Both borrowed; they outlive the tutorial.
  LocalBonusTutorial(Game& game, BalloonHost& host) : game_(game), host_(host) {}

  void on_board_ready(BoardController&) override { want_balloon(); }
  void on_board_idle(BoardController&) override { want_balloon(); }

  bool is_showing() const { return showing_; }
  // After a balloon closed: the selection and the menu come back and the next balloon shows.
  // A look the host did not allow earlier is made once it does.
  void update();
  // The balloon shown closes as by the player.
  void close() { close_requested_ = showing_; }

  // The bonus buttons' balloons first ("cut", "heal_all", "whirl"), each only while the stock
  // holds that bonus, then the board, row by row: a local bonus, then ice, then born ice, not
  // yet seen. Nothing without a current level or while a balloon shows.
  void look_for_balloon();

 private:
  // Looks now when the host allows it, else at the first update that it does.
  void want_balloon();
  bool button_balloon(const char* bonus, const char* identifier, bool scan_when_missing, bool& done);
  void scan_board();
  void show(const std::string& identifier, const std::string& text_key, ScreenBox about);

  Game& game_;
  BalloonHost& host_;
  bool showing_ = false;
  bool close_requested_ = false;
  bool look_wanted_ = false;
};

}  // namespace vindels
}  // namespace dravo
