#pragma once
// A picture with a block of text to its right, the two centred on each other vertically: the
// content of the game's information balloons (tutorial balloons, slot and bonus hints).
//
// The picture is drawn at `scale` times its size; the layout uses that scaled size while the
// picture spot keeps the unscaled one. The text spot is shared with the caller and laid out
// here (wrapped to the width it has, then sized to its block), so give it its wrap width,
// font and text first. The control is made without a parent; its user adds it where needed.
//
//   boost::shared_ptr<kite::TextSpot> text(new kite::TextSpot);
//   text->set_size(math::Dimensions2<int>(200, 0));
//   text->set_font(skin.font("root/tooltips/tooltip/font"));
//   text->set_text(hint);
//   boost::shared_ptr<ImageWithTextControl> content(new ImageWithTextControl(picture, 0.75f, text, 5));
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/ImageSpot.h"
#include "dravo/kite/gui/TextSpot.h"

namespace Kite {
class Image;
}

namespace dravo {
namespace vindels {

class ImageWithTextControl : public kite::Control {
 public:
  // The picture is borrowed (it may be null: an empty picture of size 0).
  ImageWithTextControl(Kite::Image* picture, float scale, const boost::shared_ptr<kite::TextSpot>& text, int32_t gap);
  // The control keeps the picture alive.
  ImageWithTextControl(const boost::shared_ptr<Kite::Image>& picture, float scale,
                       const boost::shared_ptr<kite::TextSpot>& text, int32_t gap);
  ~ImageWithTextControl() override;

  void draw(Kite::Graphics* g) override;

  const kite::ImageSpot& picture_spot() const { return picture_; }
  const kite::TextSpot& text_spot() const { return *text_; }

 private:
  void lay_out_(float scale, int32_t gap);

  kite::ImageSpot picture_;
  boost::shared_ptr<kite::TextSpot> text_;
  boost::shared_ptr<Kite::Image> owned_picture_;
};

}  // namespace vindels
}  // namespace dravo
