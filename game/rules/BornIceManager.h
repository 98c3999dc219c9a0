#pragma once
// Born-ice sources: cells from which ice spreads as the player moves. After a set number of
// moves a source freezes one healthy neighbour, usually under plain ice, sometimes under born
// ice (the frozen cell then becomes a source itself). A source stops when its cell is removed.
// The waits are tuned live through the property set "root/born_ice".
#include <cstdint>
#include <vector>

#include "dravo/kite/KitePropertyHolder.h"
#include "game/rules/GameEvents.h"
#include "game/rules/Position.h"

namespace dravo {
namespace io {
class IStream;
class OStream;
}  // namespace io

namespace vindels {

class Board;
class BoardLevel;
class BoardViewState;

class BornIceManager : public GameEventsListener {
 public:
  struct Source {
    Position position;
    int32_t countdown = 0;  // moves until the next freeze
    int32_t born = 0;       // freezes made so far
  };

  // The level is borrowed and registers the manager with its dispatcher itself.
  explicit BornIceManager(BoardLevel& level);

  // Replaces the sources by every cell with the born-ice-source flag, row by row.
  void collect_sources();

  // One freezing pass: each source whose countdown was 1 or less freezes a neighbour when one
  // qualifies (else it tries again after the next move). New sources join after the pass.
  void on_rotation_done(BoardController& source, const PositionList& positions) override;
  // The first source at the position stops.
  void on_cell_removed(BoardController& source, const Position& position) override;

  // A random qualifying neighbour (idle view, healthy vindel, no bonus, flag word exactly 1,
  // no cover), or (-1, -1).
  Position choose_target(const Board& board, const BoardViewState& view, const Position& p) const;

  const std::vector<Source>& sources() const { return sources_; }
  void set_sources(std::vector<Source> sources) { sources_ = std::move(sources); }
  int32_t swaps_to_born() const { return swaps_to_born_; }
  int32_t inc_swaps_per_born() const { return inc_swaps_per_born_; }
  float born_ice_prc() const { return born_ice_prc_; }

 private:
  void freeze(BoardController& source, const Position& target, std::vector<Source>& made);

  BoardLevel& level_;
  int32_t swaps_to_born_ = 5;
  int32_t inc_swaps_per_born_ = 1;
  float born_ice_prc_ = 0.1f;
  std::vector<Source> sources_;
  kite::KitePropertyHolder properties_;
};

// Version 0, then the sources as a list: element version 0, column, row, countdown, born. The
// tuning values are not stored. A damaged record fails the stream and leaves the manager as it
// was; a missing element raises the stream's failure when its mask asks for it.
void write_born_ice(io::OStream& out, const BornIceManager& manager);
void read_born_ice(io::IStream& in, BornIceManager& manager);
// The same record on its own: the list is replaced only when the whole record was read.
void write_born_ice_sources(io::OStream& out, const std::vector<BornIceManager::Source>& sources);
bool read_born_ice_sources(io::IStream& in, std::vector<BornIceManager::Source>& sources);

}  // namespace vindels
}  // namespace dravo
