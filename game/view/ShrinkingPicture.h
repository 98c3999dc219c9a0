#pragma once
// How a flying picture is drawn: stretched from its own size at the start of its way to a final
// size at the end, its top-left at a fractional screen point.
#include "dravo/math/Dimensions2.h"
#include "dravo/math/Point2.h"

namespace Kite {
class Graphics;
class Image;
}  // namespace Kite

namespace dravo {
namespace vindels {

// The picture at the position (+ 0.5, truncated) with the size (1 - progress) x (own size -
// final size) + final size (+ 0.5, truncated); nothing for a missing picture or a size that is
// not positive or beyond reason.
void draw_shrinking(Kite::Graphics& g, Kite::Image* image, const math::Point2<float>& position,
                    const math::Dimensions2<int>& final_size, float progress);

}  // namespace vindels
}  // namespace dravo
