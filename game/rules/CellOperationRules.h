#pragma once
// Which cells may fall, arrive, rotate, be taken in a chain or count as present. Every answer is
// read through the board view, because a cell that an animation holds takes part in nothing.
#include "game/rules/Position.h"

namespace dravo {
namespace vindels {

class BoardViewState;

class CellOperationRules {
 public:
  virtual ~CellOperationRules();
  virtual bool can_fall(const BoardViewState& view, const Position& from, const Position& to) const = 0;
  virtual bool can_arrive(const BoardViewState& view, const Position& p) const = 0;
  virtual bool can_rotate(const BoardViewState& view, const Position& p) const = 0;
  virtual bool can_match(const BoardViewState& view, const Position& p) const = 0;
  virtual bool is_present(const BoardViewState& view, const Position& p) const = 0;
};

// The rules of every level kind but the puzzle.
class SimpleCellOperationRules : public CellOperationRules {
 public:
  // The target is free when its cell is leaving or it is idle and empty; fairy, ice and
  // born-ice-source cells never fall, whatever covers them now.
  bool can_fall(const BoardViewState& view, const Position& from, const Position& to) const override;
  bool can_arrive(const BoardViewState& view, const Position& p) const override;
  // Weed, ice and born ice hold a vindel in place; web and a butterfly do not.
  bool can_rotate(const BoardViewState& view, const Position& p) const override;
  bool can_match(const BoardViewState& view, const Position& p) const override;
  bool is_present(const BoardViewState& view, const Position& p) const override;
};

// No chain is ever taken on a puzzle board.
class PuzzleCellOperationRules : public SimpleCellOperationRules {
 public:
  bool can_match(const BoardViewState& view, const Position& p) const override;
};

}  // namespace vindels
}  // namespace dravo
