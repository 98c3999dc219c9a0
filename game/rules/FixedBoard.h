#pragma once
// A board from the data put in place of a level's own (the first tutorial's): it keeps the
// level's size and holes, and it plays with the level's kinds. The generator draws the kinds a
// level plays with at random, and its gather slots and the vindels that arrive come from that
// draw; a fixed board written with kinds of its own would ask for chains no slot counts. So
// the board's vindel kinds, taken in ascending order, become the generator's kinds in
// ascending order: the board's pattern (every chain the tutorial scripts) stays, only its
// colours follow the level. A board already of the level's kinds is left as it is. The
// generator is not asked to draw, so the game's random sequence is the same with or without
// a fixed board.
//
//   if (fit_fixed_board(board, level) == FixedBoardFit::fits) level.board().assign(...);
#include <cstdint>
#include <vector>

#include "game/rules/Board.h"

namespace dravo {
namespace vindels {

class Level;

enum class FixedBoardFit {
  fits,
  // Another width or height, or a cell where the level's board has a hole (or the reverse).
  other_shape,
  // More kinds of vindel on the board than the level's generator makes.
  too_many_kinds,
};

// Renames the board's kinds onto the level's as above. Only a board that fits is changed.
FixedBoardFit fit_fixed_board(Board& board, Level& level);

// The kinds of vindel (0..7) on the board's present cells, ascending, each once.
std::vector<int32_t> vindel_kinds(const Board& board);

}  // namespace vindels
}  // namespace dravo
