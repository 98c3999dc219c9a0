#pragma once
// The butterfly: every few chains it settles on a random healthy vindel; when that vindel is
// taken in a chain the player wins its points. It leaves when its cell is removed (caught: one
// fewer still to come) or its vindel dies (flown away: it may come again). Tuned live through
// the property set "root/common/butterlfy" (the stored files spell it so).
#include <cstdint>
#include <string>

#include "dravo/kite/KitePropertyHolder.h"
#include "game/rules/BoardPresentation.h"
#include "game/rules/GameEvents.h"

namespace dravo {
namespace io {
class IStream;
class OStream;
}  // namespace io

namespace vindels {

class GameServices;

// The butterflies' saved counters.
struct ButterflyState {
  int32_t present = 0;
  int32_t remaining = 0;
  int32_t turns_to_next = 0;
};

class ButterflyManager : public GameEventsListener {
 public:
  // Registers with the game's dispatcher; the game is borrowed and outlives the manager. The
  // first wait is drawn from the defaults, before the properties are read.
  ButterflyManager(GameServices& game, int32_t butterfly_count);
  ButterflyManager(const ButterflyManager&) = delete;
  ButterflyManager& operator=(const ButterflyManager&) = delete;
  ~ButterflyManager() override;

  // Counts the chain down (an arrival attempt when the wait is over), then pays for every
  // butterfly on the chain's cells.
  void on_chain_submitted(BoardController& source, const PositionSet& cells) override;
  void on_cell_removed(BoardController& source, const Position& position) override;
  void on_cell_died(BoardController& source, const Position& position) override;

  // Up to 20 random positions; the first with an uncovered, healthy vindel on an idle view gets
  // the butterfly. Nothing while as many are present as remain, or on an empty board.
  void try_arrive(BoardController& source);

  // The prize text, rebuilt after a change of the properties "points", "font" or "color".
  const PrizeText& prize_text();

  int32_t present() const { return state_.present; }
  int32_t remaining() const { return state_.remaining; }
  int32_t turns_to_next() const { return state_.turns_to_next; }
  int32_t points() const { return points_; }
  const ButterflyState& state() const { return state_; }
  // Restores the saved counters.
  void set_state(const ButterflyState& state) { state_ = state; }

 private:
  int32_t draw_turns_to_next() const;
  void pay(BoardController& source, const Position& p);

  GameServices& game_;
  ButterflyState state_;
  int32_t points_ = 1000;
  int32_t min_turns_to_next_ = 5;
  int32_t max_turns_to_next_ = 10;
  bool prize_stale_ = true;
  PrizeText prize_;
  kite::KitePropertyHolder properties_;
};

// Version 0, present, remaining, turns to next. A damaged record fails the stream and leaves
// the manager as it was.
void write_butterflies(io::OStream& out, const ButterflyManager& manager);
void read_butterflies(io::IStream& in, ButterflyManager& manager);
// The same record on its own: the state changes only when the whole record was read.
void write_butterfly_state(io::OStream& out, const ButterflyState& state);
bool read_butterfly_state(io::IStream& in, ButterflyState& state);

}  // namespace vindels
}  // namespace dravo
