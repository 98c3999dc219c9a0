/*
 * Passes each board event to the registered listeners. A fire function wraps one listener call in
 * a lambda and hands it to deliver, which walks the shared list by index and counts how deeply
 * deliveries are nested. While that count is above zero a removal only nulls entries, and the
 * outermost delivery compacts the list as it ends. Of the fire functions, only the one for a moved
 * cell goes on to fire a second event itself.
 */
#include "game/rules/GameEvents.h"

#include <algorithm>
#include <iterator>

#include "game/rules/Board.h"
#include "game/rules/BoardController.h"

namespace dravo {
namespace vindels {

GameEventsListener::~GameEventsListener() = default;

void GameEvents::add_listener(GameEventsListener* listener) {
  // During a delivery the old entry turns null and the new one goes to the end, so a listener
  // added again meanwhile is reached there by the same event, even if it was already called.
  remove_listener(listener);
  listeners_.push_back(listener);
}

void GameEvents::remove_listener(GameEventsListener* listener) {
  // Erasing under a running loop would make it skip a listener: with A, B, C and B removing itself
  // at index 1, C would slide to index 1 while the loop goes on to 2.
  if (delivering_ > 0) {
    std::replace(listeners_.begin(), listeners_.end(), listener, static_cast<GameEventsListener*>(nullptr));
  } else {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
  }
}

std::vector<GameEventsListener*> GameEvents::listeners() const {
  std::vector<GameEventsListener*> out;
  std::copy_if(listeners_.begin(), listeners_.end(), std::back_inserter(out),
               [](GameEventsListener* l) { return l != nullptr; });
  return out;
}

template <typename Call>
void GameEvents::deliver(Call call) {
  struct Depth {
    explicit Depth(GameEvents& e) : events(e) { ++events.delivering_; }
    ~Depth() {
      // The count drops before the call, so at zero remove_listener takes its erasing branch, and
      // removing null clears out the nulled entries. Being in a destructor, this also happens when
      // a listener throws.
      if (--events.delivering_ == 0) events.remove_listener(nullptr);
    }
    GameEvents& events;
  } depth(*this);
  // The size is read again at every step so that listeners appended meanwhile are reached.
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    if (GameEventsListener* listener = listeners_[i]) call(*listener);
  }
}

void GameEvents::fire_cell_moved(BoardController& source, const Position& position) {
  const Board& board = source.board();
  // Noted before the delivery, so that a cell already dead when it moved does not report its death
  // again. The board is held by reference, so the later test sees what the listeners changed.
  const bool dead_before = board.at(position).state == state_dead;
  deliver([&](GameEventsListener& l) { l.on_cell_moved(source, position); });
  if (!dead_before && board.at(position).state == state_dead) fire_cell_died(source, position);
}

void GameEvents::fire_rotation_done(BoardController& source, const PositionList& positions) {
  deliver([&](GameEventsListener& l) { l.on_rotation_done(source, positions); });
}

void GameEvents::fire_chain_submitted(BoardController& source, const PositionSet& cells) {
  deliver([&](GameEventsListener& l) { l.on_chain_submitted(source, cells); });
}

void GameEvents::fire_cell_removed(BoardController& source, const Position& position) {
  deliver([&](GameEventsListener& l) { l.on_cell_removed(source, position); });
}

void GameEvents::fire_cell_died(BoardController& source, const Position& position) {
  deliver([&](GameEventsListener& l) { l.on_cell_died(source, position); });
}

void GameEvents::fire_cell_shot(BoardController& source, CellView& view, FlightEntry& shot) {
  deliver([&](GameEventsListener& l) { l.on_cell_shot(source, view, shot); });
}

void GameEvents::fire_comb_submitted(BoardController& source, const boost::shared_ptr<Comb>& comb,
                                     const PositionList& cells) {
  deliver([&](GameEventsListener& l) { l.on_comb_submitted(source, comb, cells); });
}

void GameEvents::fire_butterfly_arrived(BoardController& source, const Position& position) {
  deliver([&](GameEventsListener& l) { l.on_butterfly_arrived(source, position); });
}

void GameEvents::fire_board_ready(BoardController& source) {
  deliver([&](GameEventsListener& l) { l.on_board_ready(source); });
}

void GameEvents::fire_board_idle(BoardController& source) {
  deliver([&](GameEventsListener& l) { l.on_board_idle(source); });
}

}  // namespace vindels
}  // namespace dravo
