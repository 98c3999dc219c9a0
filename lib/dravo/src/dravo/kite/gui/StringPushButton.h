#pragma once
// A text button whose fonts, colours and pressed scale are set by its owner (no properties, no
// skin key); every setter renders the label at once and the button takes the label's size, or,
// given a box, the box's width and height (where not 0) with the label centred in it (its owner
// fits the text to it). Fonts are borrowed.
#include <string>

#include "dravo/kite/gui/ButtonLabel.h"
#include "dravo/kite/gui/StateImagesButton.h"

namespace dravo {
namespace kite {

class StringPushButton : public StateImagesButton {
 public:
  explicit StringPushButton(Control* parent);

  void set_text(const std::string& text);
  void set_normal_font(Kite::Font* font);
  void set_active_font(Kite::Font* font);
  void set_disabled_font(Kite::Font* font);
  void set_normal_color(const Kite::Color& color);
  void set_active_color(const Kite::Color& color);
  void set_disabled_color(const Kite::Color& color);
  void set_select_scale(float scale);
  // A width or height of 0: the label's own.
  void set_box(const math::Dimensions2<int>& box);
  const ButtonLabelLook& look() const { return look_; }

 private:
  void layout_();

  ButtonLabelLook look_;
  ButtonLabel label_;
  math::Dimensions2<int> box_;
};

}  // namespace kite
}  // namespace dravo
