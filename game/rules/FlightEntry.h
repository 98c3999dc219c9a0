#pragma once
// One vindel falling in the shoot level's rain. The rules see the vindel it carries; the
// presentation keeps its view, its fall and its rising points beside it.
#include <boost/shared_ptr.hpp>

#include "game/rules/Cell.h"

namespace dravo {
namespace vindels {

struct FlightEntry {
  virtual ~FlightEntry() = default;
  // Made for the flight; never on the board.
  boost::shared_ptr<Cell> cell;
};

}  // namespace vindels
}  // namespace dravo
