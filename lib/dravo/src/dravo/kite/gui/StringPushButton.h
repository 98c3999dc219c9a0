#pragma once
// A text button whose fonts, colours and pressed scale are set by its owner (no properties, no
// skin key); every setter renders the label at once and the button takes the label's size, or,
// given a width, that width with the label centred in it (its owner fits the text to it).
// Fonts are borrowed.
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
  // 0: as wide as the label.
  void set_width(int width);
  const ButtonLabelLook& look() const { return look_; }

 private:
  void layout_();

  ButtonLabelLook look_;
  ButtonLabel label_;
  int width_ = 0;
};

}  // namespace kite
}  // namespace dravo
