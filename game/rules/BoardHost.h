#pragma once
// What the board engine asks of its game and its level. The game and the level implement these;
// the engine's tests use a small test level with fakes behind them.
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/BoardPresentation.h"
#include "game/rules/Controller.h"
#include "game/rules/Position.h"

namespace dravo {
namespace vindels {

class Board;
class BoardController;
class BoardLevel;
class CellGenerator;
class CellOperationRules;
class Comb;
class GameEvents;
class GameEventsListener;
struct LevelStat;

// One placement of an active comb on the board: the comb and its positions in its own order.
struct FormedComb {
  boost::shared_ptr<Comb> comb;
  PositionList cells;
};

// The play screen as the rules see it: its warnings, its menu button and the skin's texts.
class PlayScreen {
 public:
  virtual ~PlayScreen() = default;
  virtual bool has_warning() const = 0;
  virtual void queue_warning(const std::string& text) = 0;
  virtual void enable_menu_button(bool enable) = 0;
  // The skin's text of a key such as "root/tooltips/@no_connection_warning".
  virtual std::string text(const std::string& key) const = 0;
};

class GameServices {
 public:
  virtual ~GameServices() = default;
  virtual GameEvents& events() = 0;
  virtual SoundPlayer& sounds() = 0;
  // The game statistics' points.
  virtual void add_game_points(int32_t points) = 0;
  // The local bonus generator's next name; empty for none.
  virtual std::string generate_local_bonus() = 0;
  // The bonus catalogue knows the name and has a prototype of it.
  virtual bool knows_bonus(const std::string& name) const = 0;
  // One step of the named bonus into the bonus stock.
  virtual void add_bonus_step(const std::string& name) = 0;
  // Null when no level is played.
  virtual BoardLevel* current_level() = 0;
  // Null while the play screen is not shown.
  virtual PlayScreen* play_screen() = 0;
};

class BoardLevel {
 public:
  virtual ~BoardLevel() = default;
  virtual GameServices& game() = 0;
  virtual Board& board() = 0;
  virtual ControllerList& controllers() = 0;
  virtual LevelStat& statistics() = 0;
  virtual CellGenerator& cell_generator() = 0;
  virtual const CellOperationRules& cell_rules() const = 0;
  virtual BoardPresentation& presentation() = 0;
  // Null while the level's controls are detached.
  virtual BoardController* board_controller() = 0;
  // The arrival mask: new vindels arrive directly at these positions.
  virtual bool is_arrival_position(const Position& p) const = 0;
  virtual bool is_position_locked(const Position& p) const = 0;
  virtual bool cell_scores_one(const Position& p) const = 0;
  // False when there is no select-bonus panel; otherwise the button's screen position.
  virtual bool select_bonus_button_position(const std::string& name, ScreenPoint& out) const = 0;
  // Every placement of an active comb on the board, in the comb manager's order.
  virtual void find_formed_combs(const BoardViewState& view, std::vector<FormedComb>& out) = 0;
  // The level as a listener, called directly for cells struck by local bonuses.
  virtual GameEventsListener& level_listener() = 0;
  // The whirl bonus: a whirl at a screen point.
  virtual void start_whirl(ScreenPoint point) = 0;
  // A heal bonus cured a dead vindel: one dead fewer.
  virtual void on_dead_cell_healed() = 0;
};

}  // namespace vindels
}  // namespace dravo
