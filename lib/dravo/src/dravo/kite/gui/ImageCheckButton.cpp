/*
 * Keeps one image of a two-by-four table as the current one and draws it. The select and activate
 * handlers run the base class first, so that the image is then chosen from the button's updated
 * state.
 */
#include "dravo/kite/gui/ImageCheckButton.h"

#include "dravo/kite/gui/Skin.h"
#include "framework/graphics/Graphics.h"

namespace dravo {
namespace kite {

ImageCheckButton::ImageCheckButton(Control* parent, const std::string& key) : BasicButton(parent, key) {
  static const char* const kNames[kStateCount] = {"normal", "active", "selected", "disabled"};
  // Without a skin every entry stays null and draw paints nothing.
  if (const Skin* skin = Skin::instance()) {
    for (int state = 0; state < kStateCount; ++state) {
      images_[0][state] = skin->find_image(key + "/" + kNames[state]);
      images_[1][state] = skin->find_image(key + "/checked-" + kNames[state]);
    }
  }
  current_ = images_[0][kNormal];
}

Kite::Image* ImageCheckButton::state_image() const {
  const int checked = checked_ ? 1 : 0;
  if (!is_enabled()) return images_[checked][kDisabled];
  if (is_pressed()) return images_[checked][kSelected];
  if (is_mouse_over()) return images_[checked][kActive];
  return images_[checked][kNormal];
}

void ImageCheckButton::set_checked(bool checked) {
  // The change function therefore hears only real changes, and setting the same value from inside
  // it ends here.
  if (checked == checked_) return;
  checked_ = checked;
  show_state_();
  if (on_change_) on_change_(checked_);
}

void ImageCheckButton::show_state_() {
  current_ = state_image();
  request_redraw();
}

void ImageCheckButton::on_selected() {
  BasicButton::on_selected();
  show_state_();
}

void ImageCheckButton::on_deselected() {
  BasicButton::on_deselected();
  // Shows the released look with the old value first; the flip then always differs from it, so it
  // picks the image again and reports.
  show_state_();
  set_checked(!checked_);
}

void ImageCheckButton::on_activated() {
  BasicButton::on_activated();
  show_state_();
}

void ImageCheckButton::on_deactivated() {
  BasicButton::on_deactivated();
  show_state_();
}

void ImageCheckButton::draw(Kite::Graphics* g) {
  Kite::Image* image = !is_enabled() && images_[0][kDisabled] ? images_[0][kDisabled] : current_;
  if (image) g->DrawImage(image, 0, 0);
}

}  // namespace kite
}  // namespace dravo
