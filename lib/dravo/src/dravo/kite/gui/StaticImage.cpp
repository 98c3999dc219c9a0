#include "dravo/kite/gui/StaticImage.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace dravo {
namespace kite {

void StaticImage::set_image(Kite::Image* image) {
  image_ = image;
  if (image_) set_size(image_size());
  request_redraw();
}

math::Dimensions2<int> StaticImage::image_size() const {
  return image_ ? math::Dimensions2<int>(image_->mWidth, image_->mHeight) : math::Dimensions2<int>();
}

void StaticImage::draw(Kite::Graphics* g) {
  if (image_) g->DrawImage(image_, 0, 0);
}

}  // namespace kite
}  // namespace dravo
