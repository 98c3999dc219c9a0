#pragma once
// A control that shows one image at its top-left corner and takes no input. The image is
// borrowed and must outlive the control (or be replaced first).
#include "dravo/kite/gui/Control.h"

namespace Kite {
class Image;
}

namespace dravo {
namespace kite {

class StaticImage : public BasicStatic {
 public:
  using BasicStatic::BasicStatic;

  // A non-null image resizes the control to the image's size.
  void set_image(Kite::Image* image);
  Kite::Image* image() const { return image_; }
  // (0, 0) without an image.
  math::Dimensions2<int> image_size() const;
  void draw(Kite::Graphics* g) override;

 private:
  Kite::Image* image_ = nullptr;
};

}  // namespace kite
}  // namespace dravo
