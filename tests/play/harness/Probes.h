#pragma once
// What a play-through may look at while it waits: the screens on the stack, the level being
// played and its board. Read only: nothing here changes the game.
#include <string>

namespace dravo {
namespace kite {
class BasicScreen;
class Control;
}  // namespace kite
namespace vindels {
class App;
class GameContext;
class Level;
}  // namespace vindels
}  // namespace dravo

namespace play {

class Probes {
 public:
  Probes(dravo::vindels::App& app, dravo::vindels::GameContext*& context) : app_(app), context_(context) {}

  // The screen on top of the stack; null when the stack is empty.
  dravo::kite::BasicScreen* top() const;
  // The top screen's skin path ("root/main_menu", ...); "" for none.
  std::string top_name() const;
  // The top screen shows as the player sees it: no screen command waits, its push effect is
  // over and its root is visible.
  bool top_settled() const;
  // The top screen is settled and is the one of that skin path.
  bool top_is(const std::string& name) const { return top_settled() && top_name() == name; }
  // The visible, enabled control of the top screen named by the skin path; null for none.
  dravo::kite::Control* control(const std::string& path) const;
  template <class S>
  S* top_as() const {
    return top_settled() ? dynamic_cast<S*>(top()) : nullptr;
  }

  // The level the context's game plays; null without one.
  dravo::vindels::Level* level() const;
  // The level's board rests: no move, fall, arrival or removal runs and nothing waits to be
  // taken, and the board has slid into place.
  bool board_idle() const;
  // The level has ended, won or lost.
  bool level_over() const;

  dravo::vindels::App& app() const { return app_; }
  dravo::vindels::GameContext* context() const { return context_; }

 private:
  dravo::vindels::App& app_;
  dravo::vindels::GameContext*& context_;
};

}  // namespace play
