#pragma once
// The board's events and the game's dispatcher. Delivery follows registration order, which is
// binding: the statistics, the managers, the level and the controls register in a fixed order.
#include <cstddef>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "game/rules/Position.h"

namespace dravo {
namespace vindels {

class Board;
class BoardController;
class CellView;
class Comb;
struct FlightEntry;

// Every operation is empty here, so a listener overrides only what it needs. The source is
// always the level's board controller.
class GameEventsListener {
 public:
  virtual ~GameEventsListener();

  virtual void on_cell_moved(BoardController& source, const Position& position) {}
  // The positions in the order the move listed them.
  virtual void on_rotation_done(BoardController& source, const PositionList& positions) {}
  virtual void on_chain_submitted(BoardController& source, const PositionSet& cells) {}
  // The removal animation ended and the position's kind has just been set to none.
  virtual void on_cell_removed(BoardController& source, const Position& position) {}
  virtual void on_cell_died(BoardController& source, const Position& position) {}
  virtual void on_cell_shot(BoardController& source, CellView& view, FlightEntry& shot) {}
  // The comb's positions in the comb's own order.
  virtual void on_comb_submitted(BoardController& source, const boost::shared_ptr<Comb>& comb,
                                 const PositionList& cells) {}
  virtual void on_butterfly_arrived(BoardController& source, const Position& position) {}
  virtual void on_board_ready(BoardController& source) {}
  virtual void on_board_idle(BoardController& source) {}
};

// Does not own its listeners; each removes itself before it is destroyed. Listeners may add and
// remove listeners, themselves included, during a delivery: one added is appended and receives
// the event being delivered; one removed receives nothing more, and the others still do.
class GameEvents {
 public:
  GameEvents() = default;
  GameEvents(const GameEvents&) = delete;
  GameEvents& operator=(const GameEvents&) = delete;

  // A listener already present is removed first, so it ends up once, at the end.
  void add_listener(GameEventsListener* listener);
  void remove_listener(GameEventsListener* listener);

  // Also fires on_cell_died, once all listeners have seen the move, when a listener (the ageing
  // level) killed the vindel at the position during the delivery. The board is the source's.
  void fire_cell_moved(BoardController& source, const Position& position);
  void fire_rotation_done(BoardController& source, const PositionList& positions);
  void fire_chain_submitted(BoardController& source, const PositionSet& cells);
  void fire_cell_removed(BoardController& source, const Position& position);
  void fire_cell_died(BoardController& source, const Position& position);
  void fire_cell_shot(BoardController& source, CellView& view, FlightEntry& shot);
  void fire_comb_submitted(BoardController& source, const boost::shared_ptr<Comb>& comb, const PositionList& cells);
  void fire_butterfly_arrived(BoardController& source, const Position& position);
  void fire_board_ready(BoardController& source);
  void fire_board_idle(BoardController& source);

  // The registered listeners in delivery order.
  std::vector<GameEventsListener*> listeners() const;

 private:
  template <typename Call>
  void deliver(Call call);

  // Removed entries become null while a delivery runs and are dropped when the outermost one
  // ends, so indexes held by running deliveries stay valid.
  std::vector<GameEventsListener*> listeners_;
  int delivering_ = 0;
};

}  // namespace vindels
}  // namespace dravo
