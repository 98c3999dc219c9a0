#pragma once
// One image at the spot's top-left corner: cut to the spot's size at scale 1, otherwise the
// whole image stretched to the spot's size times the scale. The image is borrowed.
#include "dravo/kite/gui/BasicSpot.h"

namespace Kite {
class Image;
}

namespace dravo {
namespace kite {

class ImageSpot : public BasicSpot {
 public:
  void set_image(Kite::Image* image) { image_ = image; }
  Kite::Image* image() const { return image_; }
  void set_scale(float scale) { scale_ = scale; }
  float scale() const { return scale_; }
  // (0, 0) without an image.
  math::Dimensions2<int> image_size() const;

  void draw(Kite::Graphics* g) override;

 private:
  Kite::Image* image_ = nullptr;
  float scale_ = 1.0f;
};

}  // namespace kite
}  // namespace dravo
