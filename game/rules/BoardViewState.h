#pragma once
// What the rules read of the board view: each position's view refers to its board slot, and an
// animation that holds the view makes it busy. A busy cell takes part in nothing; a vacating
// one is leaving its position, so a falling vindel may already take its place.
#include "game/rules/Cell.h"
#include "game/rules/Position.h"

namespace dravo {
namespace vindels {

class BoardViewState {
 public:
  virtual ~BoardViewState() = default;

  // The cell the position's view refers to.
  virtual const Cell& cell(const Position& p) const = 0;
  virtual bool is_busy(const Position& p) const = 0;
  virtual bool is_vacating(const Position& p) const = 0;
};

}  // namespace vindels
}  // namespace dravo
