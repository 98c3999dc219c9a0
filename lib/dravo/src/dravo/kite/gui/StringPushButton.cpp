#include "dravo/kite/gui/StringPushButton.h"

#include "framework/graphics/MemoryImage.h"

namespace dravo {
namespace kite {

StringPushButton::StringPushButton(Control* parent) : StateImagesButton(parent, "", false) {}

void StringPushButton::layout_() {
  label_.render(look_);
  set_images(Images{label_.normal(), label_.active(), label_.pressed(), label_.disabled()});
  if (!label_.normal()) return;
  const int label_width = label_.normal()->mWidth;
  const int width = width_ > 0 ? width_ : label_width;
  set_image_origin(math::Point2<int>((width - label_width) / 2, 0));
  set_size(math::Dimensions2<int>(width, label_.normal()->mHeight));
  request_redraw();
}

void StringPushButton::set_width(int width) {
  width_ = width;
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
