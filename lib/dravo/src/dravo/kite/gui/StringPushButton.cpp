/*
 * Turns text, fonts, colours and a box into the state images of a push button. Each setter stores
 * one value and runs layout_, which renders the label again, hands its four images to the base
 * class, centres them and sets the button's size. Setting five values therefore renders five
 * times.
 */
#include "dravo/kite/gui/StringPushButton.h"

#include "framework/graphics/MemoryImage.h"

namespace dravo {
namespace kite {

StringPushButton::StringPushButton(Control* parent) : StateImagesButton(parent, "", false) {}

void StringPushButton::layout_() {
  label_.render(look_);
  set_images(Images{label_.normal(), label_.active(), label_.pressed(), label_.disabled()});
  // Without a normal image there is nothing to measure, so the origin and size keep their former
  // values.
  if (!label_.normal()) return;
  const int label_width = label_.normal()->mWidth;
  const int label_height = label_.normal()->mHeight;
  const int width = box_.width > 0 ? box_.width : label_width;
  const int height = box_.height > 0 ? box_.height : label_height;
  // A box 100 wide and a label 60 wide give an x of 20; a label 120 wide gives -10. On an axis
  // where the box is 0 the origin is 0.
  set_image_origin(math::Point2<int>((width - label_width) / 2, (height - label_height) / 2));
  set_size(math::Dimensions2<int>(width, height));
  request_redraw();
}

void StringPushButton::set_box(const math::Dimensions2<int>& box) {
  box_ = box;
  layout_();
}

void StringPushButton::set_text(const std::string& text) {
  look_.text = text;
  layout_();
}
void StringPushButton::set_normal_font(Kite::Font* font) {
  look_.normal_font = font;
  layout_();
}
void StringPushButton::set_active_font(Kite::Font* font) {
  look_.active_font = font;
  layout_();
}
void StringPushButton::set_disabled_font(Kite::Font* font) {
  look_.disabled_font = font;
  layout_();
}
void StringPushButton::set_normal_color(const Kite::Color& color) {
  look_.normal_color = color;
  layout_();
}
void StringPushButton::set_active_color(const Kite::Color& color) {
  look_.active_color = color;
  layout_();
}
void StringPushButton::set_disabled_color(const Kite::Color& color) {
  look_.disabled_color = color;
  layout_();
}
void StringPushButton::set_select_scale(float scale) {
  look_.select_scale = scale;
  layout_();
}

}  // namespace kite
}  // namespace dravo
