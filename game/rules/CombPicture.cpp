/*
 * Draws a comb's picture in two steps: the cell images at full size into a temporary image, then
 * that image stretched to the skin's scale. Each class supplies only a plan of cells on a small
 * piece of board, and build_image turns it into pixels with the current level's geometry and skin.
 * The result depends on that level, so it has to be built again when the level or the kinds
 * change.
 */
#include <boost/make_shared.hpp>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/rules/BoardHost.h"
#include "game/rules/BoardPresentation.h"
#include "game/rules/Cell.h"
#include "game/rules/Comb.h"

namespace dravo {
namespace vindels {

void Comb::build_image() {
  // Dropped first, so that every early return below leaves the comb without a picture.
  picture_.reset();
  const boost::shared_ptr<GameHolder> holder = game_.lock();
  GameServices* game = holder ? holder->game() : nullptr;
  BoardLevel* level = game ? game->current_level() : nullptr;
  if (!level) return;
  BoardPresentation& skin = level->presentation();
  const CellGeometry& geometry = skin.geometry();
  const PicturePlan plan = picture_plan();
  const int32_t kinds[3] = {a_, b_, c_};
  const int32_t shift = plan.shift_half_cell ? geometry.cell_size().width / 2 : 0;
  auto image_of = [&](const PictureCell& cell) { return skin.cell_image(kinds[cell.kind], state_healthy); };
  auto place_of = [&](const PictureCell& cell) {
    ScreenPoint p = geometry.cell_screen_position(cell.column, cell.row);
    p.x -= shift;
    return p;
  };

  // Checked before anything is measured or drawn: the width and height below use the images of
  // right and bottom without a test of their own, which holds because each plan lists those cells
  // here too.
  for (const PictureCell& cell : plan.cells) {
    if (!image_of(cell)) return;
  }
  const int32_t width = place_of(plan.right).x + image_of(plan.right)->GetWidth();
  const int32_t height = place_of(plan.bottom).y + image_of(plan.bottom)->GetHeight();
  if (width <= 0 || height <= 0) return;
  Kite::MemoryImage cells;
  cells.Create(width, height);
  cells.Clear();
  {
    // The inner block ends this context before the image serves as a source.
    Kite::Graphics g(&cells);
    for (const PictureCell& cell : plan.cells) {
      const ScreenPoint at = place_of(cell);
      g.DrawImage(image_of(cell), at.x, at.y);
    }
  }
  const float scale = skin.comb_image_scale();
  // Adding 0.5 before the cut rounds to the nearest pixel: 101 at a scale of 0.5 gives 50.5 + 0.5
  // = 51.
  const int32_t scaled_width = static_cast<int32_t>(scale * static_cast<float>(width) + 0.5f);
  const int32_t scaled_height = static_cast<int32_t>(scale * static_cast<float>(height) + 0.5f);
  if (!(scaled_width > 0 && scaled_height > 0)) return;
  auto picture = boost::make_shared<Kite::MemoryImage>();
  picture->Create(scaled_width, scaled_height);
  picture->Clear();
  Kite::Graphics g(picture.get());
  g.DrawImageStretched(&cells, 0, 0, scaled_width, scaled_height);
  picture_ = picture;
}

Comb::PicturePlan SmallComb::picture_plan() const {
  // Only the upward triangle is pictured, though find accepts both. Its leftmost cell is column 0
  // of odd row 1, half a cell in, which the shift takes away.
  return {{{0, 1, 0}, {0, 0, 1}, {0, 1, 1}}, {0, 1, 1}, {0, 1, 1}, true};
}

Comb::PicturePlan QuadroComb::picture_plan() const {
  return {{{0, 1, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 2}}, {1, 1, 1}, {0, 1, 2}, true};
}

Comb::PicturePlan PentaComb::picture_plan() const {
  // No shift here, as column 0 of even row 0 already lies at the left edge.
  return {{{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {0, 0, 2}, {0, 1, 2}}, {0, 1, 0}, {0, 1, 2}, false};
}

Comb::PicturePlan LargeComb::picture_plan() const {
  // Cells follow the order of LargeComb::find, ring first and centre last.
  return {{{0, 1, 0}, {1, 2, 0}, {0, 2, 1}, {1, 2, 2}, {0, 1, 2}, {1, 0, 1}, {2, 1, 1}}, {0, 2, 1}, {1, 2, 2}, true};
}

}  // namespace vindels
}  // namespace dravo
