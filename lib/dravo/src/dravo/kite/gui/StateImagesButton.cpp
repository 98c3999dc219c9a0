/*
 * Keeps one current image, chosen by the mouse handlers and painted by draw. The handlers run the
 * base's part first, then read the button's state, pick an image and request a redraw.
 */
#include "dravo/kite/gui/StateImagesButton.h"

#include "framework/graphics/Graphics.h"

namespace dravo {
namespace kite {

StateImagesButton::StateImagesButton(Control* parent, const std::string& key, bool stretch)
    : BasicButton(parent, key), stretch_(stretch) {}

// Falls back to the normal image even if the mouse is over the button, so call it before the
// handler that picks the image.
void StateImagesButton::set_images(const Images& images) {
  images_ = images;
  current_ = images_.normal;
}

void StateImagesButton::show_(Kite::Image* image) {
  current_ = image;
  request_redraw();
}

void StateImagesButton::on_selected() {
  BasicButton::on_selected();
  show_(images_.pressed);
}

void StateImagesButton::on_deselected() {
  BasicButton::on_deselected();
  show_(is_mouse_over() ? images_.active : images_.normal);
}

void StateImagesButton::on_activated() {
  BasicButton::on_activated();
  show_(is_pressed() ? images_.pressed : images_.active);
}

void StateImagesButton::on_deactivated() {
  BasicButton::on_deactivated();
  show_(images_.normal);
}

void StateImagesButton::draw(Kite::Graphics* g) {
  // The disabled image is chosen only while drawing; current_ is kept and shows again once the
  // button is enabled.
  Kite::Image* image = !is_enabled() && images_.disabled ? images_.disabled : current_;
  if (!image) return;
  if (stretch_) {
    // Stretching starts at the control's corner and ignores origin_.
    g->DrawImageStretched(image, 0, 0, size().width, size().height);
  } else {
    g->DrawImage(image, origin_.x, origin_.y);
  }
}

}  // namespace kite
}  // namespace dravo
