#include "game/view/CellsPicture.h"

#include <algorithm>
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
  int32_t left = std::numeric_limits<int32_t>::max();
  int32_t top = std::numeric_limits<int32_t>::max();
  int32_t right = std::numeric_limits<int32_t>::min();
  int32_t bottom = std::numeric_limits<int32_t>::min();
  for (const Position& p : cells) {
    const ScreenPoint at = view.view_position(p);
    const ScreenSize size = view.image_size(p);
    left = std::min(left, at.x);
    top = std::min(top, at.y);
    right = std::max(right, at.x + size.width);
    bottom = std::max(bottom, at.y + size.height);
  }
  if (right <= left || bottom <= top) return boost::shared_ptr<Kite::MemoryImage>();
  auto picture = boost::make_shared<Kite::MemoryImage>();
  picture->Create(right - left, bottom - top);
  picture->Clear();
  Kite::Graphics g(picture.get());
  g.Translate(-left, -top);
  for (const Position& p : cells) view.cell_view(p)->draw(g);
  return picture;
}

}  // namespace vindels
}  // namespace dravo
