#pragma once
// The slots of the gathered-vindels panel and of the removal progress column, which share the
// skin images and properties of "root/gathered_vindels_control": a slot is the fill image's
// rectangle at the slot's position, with a picture centred on it and a fill rising from its
// bottom as the count grows towards the limit.
//
// PointRectPropHolder binds a slot's position to the live "position" of its property set
// ("<key>/p" + index) and shows it on the holders overlay at its place on the screen while the
// panel is on the top screen. The panel and the point are borrowed and outlive the holder.
#include <cstdint>
#include <string>

#include "dravo/kite/RectanglePropertyHolder.h"
#include "dravo/math/Dimensions2.h"
#include "dravo/math/Point2.h"

namespace Kite {
class Graphics;
class Image;
}  // namespace Kite

namespace dravo {
namespace kite {
class Control;
}  // namespace kite

namespace vindels {

class PointRectPropHolder : public kite::RectanglePropertyHolder {
 public:
  // Reads "position" into the point now and at every change.
  PointRectPropHolder(const std::string& path, kite::Control& panel, math::Point2<int>& slot);
  // The panel's absolute position plus the slot's.
  math::Point2<int> position() override;
  bool is_shown() override;

 private:
  kite::Control& panel_;
  math::Point2<int>& slot_;
};

// The image's size; 0 x 0 without one.
math::Dimensions2<int> image_size(const Kite::Image* image);

// The picture stretched to `size`, centred on the fill rectangle at `slot` (halves truncated).
void draw_slot_picture(Kite::Graphics* g, Kite::Image* picture, math::Point2<int> slot, math::Dimensions2<int> fill,
                       math::Dimensions2<int> size);
// The lowest nearest(count / limit x fill height) rows of the fill at their place in the slot,
// at most the whole fill and at least none; nothing when the limit is 0.
void draw_slot_fill(Kite::Graphics* g, Kite::Image* fill, math::Point2<int> slot, int32_t count, int32_t limit);
// The centre of the fill rectangle at the slot (halves truncated).
math::Point2<int> slot_centre(math::Point2<int> slot, const Kite::Image* fill);

}  // namespace vindels
}  // namespace dravo
