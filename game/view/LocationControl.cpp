#include "game/view/LocationControl.h"

#include "dravo/kite/gui/Skin.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace dravo {
namespace vindels {

LocationControl::LocationControl(kite::Control* parent, const std::string& id, const std::string& image_path,
                                 boost::function<void()> on_click)
    : MapSpotControl(parent, image_path, id),
      on_click_(std::move(on_click)),
      image_(kite::Skin::instance()->image(image_path)),
      id_(id) {
  set_size(math::Dimensions2<int>(image_->mWidth, image_->mHeight));
}

void LocationControl::set_shown(bool shown) {
  shown_ = shown;
  request_redraw();
}

void LocationControl::on_press() {
  if (on_click_) on_click_();
}

void LocationControl::draw(Kite::Graphics* g) {
  // Every open place shows its picture, lit or not, so that a player sees where to go; the
  // cursor over it brings its name and sparkles.
  g->DrawImage(image_, 0, 0);
}

}  // namespace vindels
}  // namespace dravo
