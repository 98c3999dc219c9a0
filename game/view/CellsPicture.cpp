/*
 * Renders a group of cell views into a fresh off-screen image cropped to their common box, and
 * returns a null pointer when there is nothing to show.
 */
#include "game/view/CellsPicture.h"

#include <boost/make_shared.hpp>
#include <limits>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/view/BoardView.h"
#include "game/view/CellView.h"

namespace dravo {
namespace vindels {

boost::shared_ptr<Kite::MemoryImage> make_cells_picture(const BoardView& view, const PositionList& cells) {
  if (cells.empty()) return boost::shared_ptr<Kite::MemoryImage>();
  constexpr int32_t kFar = std::numeric_limits<int32_t>::max();
  // The seed box is inside out, with left and top at the maximum and right and bottom at its
  // negative, so if nothing widens it the test below returns null.
  const ScreenBox box = views_box(view, cells, {kFar, kFar, -kFar, -kFar});
  if (box.right <= box.left || box.bottom <= box.top) return boost::shared_ptr<Kite::MemoryImage>();
  auto picture = boost::make_shared<Kite::MemoryImage>();
  picture->Create(box.right - box.left, box.bottom - box.top);
  picture->Clear();
  Kite::Graphics g(picture.get());
  g.Translate(-box.left, -box.top);
  for (const Position& p : cells) view.cell_view(p)->draw(g);
  return picture;
}

}  // namespace vindels
}  // namespace dravo
