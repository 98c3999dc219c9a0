#pragma once
// The local bonuses carried by cells of the chains a submit step found: a lightning bolt strikes
// its row, a bomb every vindel of its kind, a sota its neighbours. A bonus fires whether or not
// its chain was taken. Struck cells score the bonus's points (1 where the level counts a cell as
// one), count towards the level's goal through the level alone, and are removed.
//
// A position is struck only when the rules count its vindel present (a hole, an empty cell or a
// busy vindel, falling for example, scores nothing), its cell does not start empty, and it lies
// outside every found group and taken comb. Striking starts the removal, so a cell in the areas
// of two bonuses is struck once.
#include "game/rules/MatchFinder.h"

namespace dravo {
namespace vindels {

class BoardController;

// One bolt per row and step. Area: the row; only vindels (not grass).
void fire_lightning_bolts(const PositionSet& used, BoardController& controller, const GroupSet& found);
// Area: the whole board; cells of the bomb cell's kind, covered or not.
void fire_bombs(const PositionSet& used, BoardController& controller, const GroupSet& found);
// Area: the neighbours; any kind, grass included.
void fire_sotas(const PositionSet& used, BoardController& controller, const GroupSet& found);

}  // namespace vindels
}  // namespace dravo
