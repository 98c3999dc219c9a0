/*
 * Holds the geometry and drawing shared by panels made of slots. A PointRectPropHolder keeps a
 * slot's point in step with its property, and the free functions take that point together with the
 * fill image, whose size defines the slot's rectangle. They keep no state of their own, so callers
 * pass in the current point, count and sizes at each call.
 */
#include "game/view/GatherSlots.h"

#include <algorithm>

#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/TopScreen.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/view/Pixels.h"

namespace dravo {
namespace vindels {

PointRectPropHolder::PointRectPropHolder(const std::string& path, kite::Control& panel, math::Point2<int>& slot)
    : kite::RectanglePropertyHolder(path), panel_(panel), slot_(slot) {
  (void)get_int_pair("position", kite::IntPair(0, 0),
                     properties::make_property_value_updater<math::Point2<int>>([this](const math::Point2<int>& p) {
                       slot_ = p;
                       panel_.request_redraw();
                     }));
}

math::Point2<int> PointRectPropHolder::position() {
  const math::Point2<int> at = panel_.absolute_position();
  return math::Point2<int>(at.x + slot_.x, at.y + slot_.y);
}

bool PointRectPropHolder::is_shown() { return kite::is_on_top_screen(panel_); }

math::Dimensions2<int> image_size(const Kite::Image* image) {
  return image ? math::Dimensions2<int>(image->mWidth, image->mHeight) : math::Dimensions2<int>();
}

// The slot's corner plus half the fill less half the picture: slot x 10, fill width 60 and picture
// width 40 put the left edge at 20.
void draw_slot_picture(Kite::Graphics* g, Kite::Image* picture, math::Point2<int> slot, math::Dimensions2<int> fill,
                       math::Dimensions2<int> size) {
  if (!picture) return;
  g->DrawImageStretched(picture, slot.x + fill.width / 2 - size.width / 2, slot.y + fill.height / 2 - size.height / 2,
                        size.width, size.height);
}

void draw_slot_fill(Kite::Graphics* g, Kite::Image* fill, math::Point2<int> slot, int32_t count, int32_t limit) {
  if (!fill || limit == 0) return;
  const int32_t fh = fill->mHeight;
  // The casts to float keep the fraction that an integer division would lose. A count of 3 out of
  // 10 on a fill 50 high gives 15 rows, taken from row 35 of the image and drawn 35 below the
  // slot's top. The clamp covers negative counts and counts beyond the limit.
  const int32_t h = std::min(std::max(round_pixel(static_cast<float>(count) / static_cast<float>(limit) * fh), 0), fh);
  if (h == 0) return;
  g->DrawImagePart(fill, slot.x, slot.y + fh - h, Kite::Rect(0, fh - h, fill->mWidth, h));
}

math::Point2<int> slot_centre(math::Point2<int> slot, const Kite::Image* fill) {
  const math::Dimensions2<int> size = image_size(fill);
  return math::Point2<int>(slot.x + size.width / 2, slot.y + size.height / 2);
}

}  // namespace vindels
}  // namespace dravo
