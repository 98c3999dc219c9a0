#pragma once
// A picture of some cells of the board as they show now, for a formed comb that flies away.
#include <boost/shared_ptr.hpp>

#include "game/rules/Position.h"

namespace Kite {
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace vindels {

class BoardView;

// The cell views of the positions drawn into one image whose top-left is the top-left of their
// views (the smallest x and y of their positions) and which reaches the right and bottom edges
// of their pictures; a view without a picture counts with its position only. Empty for no
// positions or nothing to show.
boost::shared_ptr<Kite::MemoryImage> make_cells_picture(const BoardView& view, const PositionList& cells);

}  // namespace vindels
}  // namespace dravo
