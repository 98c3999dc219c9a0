/*
 * Draws a borrowed image at the spot's position, either clipped or stretched; without an image it
 * draws nothing.
 */
#include "dravo/kite/gui/ImageSpot.h"

#include <algorithm>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace dravo {
namespace kite {

math::Dimensions2<int> ImageSpot::image_size() const {
  return image_ ? math::Dimensions2<int>(image_->mWidth, image_->mHeight) : math::Dimensions2<int>();
}

void ImageSpot::draw(Kite::Graphics* g) {
  if (!image_) return;
  const math::Point2<int> at = position();
  if (scale_ == 1.0f) {
    // A spot of 100 x 50 with an image of 80 x 60 draws the part 80 x 50.
    const Kite::Rect source(0, 0, std::min(size().width, image_->mWidth), std::min(size().height, image_->mHeight));
    g->DrawImagePart(image_, at.x, at.y, source);
    return;
  }
  // Adding a half rounds to the nearest pixel: 33 at scale 0.5 becomes 17.
  g->DrawImageStretched(image_, at.x, at.y, static_cast<int>(scale_ * size().width + 0.5f),
                        static_cast<int>(scale_ * size().height + 0.5f));
}

}  // namespace kite
}  // namespace dravo
