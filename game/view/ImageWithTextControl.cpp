/*
 * Places a picture spot and a text spot once, during construction, and afterwards only draws them.
 * Both constructors end up in lay_out_, which sets the two positions and the control's own size.
 * Nothing runs it again, so a later change to the shared text is not centred anew.
 */
#include "game/view/ImageWithTextControl.h"

#include <algorithm>

#include "framework/graphics/Image.h"
#include "game/view/Pixels.h"

namespace dravo {
namespace vindels {

ImageWithTextControl::ImageWithTextControl(Kite::Image* picture, float scale,
                                           const boost::shared_ptr<kite::TextSpot>& text, int32_t gap)
    : text_(text ? text : boost::shared_ptr<kite::TextSpot>(new kite::TextSpot)) {
  picture_.set_image(picture);
  lay_out_(scale, gap);
}

ImageWithTextControl::ImageWithTextControl(const boost::shared_ptr<Kite::Image>& picture, float scale,
                                           const boost::shared_ptr<kite::TextSpot>& text, int32_t gap)
    : ImageWithTextControl(picture.get(), scale, text, gap) {
  // Held only for its lifetime: the picture spot was given the raw pointer.
  owned_picture_ = picture;
}

ImageWithTextControl::~ImageWithTextControl() = default;

// A 100 by 80 picture at 0.75 takes 75 by 60; with a 200 by 30 text and a gap of 5, the text goes
// to (80, 15) and the control becomes 280 by 60.
void ImageWithTextControl::lay_out_(float scale, int32_t gap) {
  const math::Dimensions2<int> picture = picture_.image_size();
  picture_.set_scale(scale);
  picture_.set_size(picture);
  text_->layout();
  const math::Dimensions2<int> text = text_->size();
  const int32_t scaled_width = round_pixel(static_cast<float>(picture.width) * scale);
  const int32_t scaled_height = round_pixel(static_cast<float>(picture.height) * scale);
  if (scaled_height > text.height) {
    picture_.set_position(math::Point2<int>(0, 0));
    text_->set_position(math::Point2<int>(scaled_width + gap, (scaled_height - text.height) / 2));
  } else {
    picture_.set_position(math::Point2<int>(0, (text.height - scaled_height) / 2));
    text_->set_position(math::Point2<int>(scaled_width + gap, 0));
  }
  set_size(math::Dimensions2<int>(text_->position().x + text.width, std::max(scaled_height, text.height)));
}

void ImageWithTextControl::draw(Kite::Graphics* g) {
  picture_.draw_spot(g);
  text_->draw_spot(g);
}

}  // namespace vindels
}  // namespace dravo
