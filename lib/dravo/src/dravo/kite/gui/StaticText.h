#pragma once
// A control that shows a text spot and takes no input. Made from a skin key it takes the key's
// size, text, font ("<key>/font": its "id", else the font of that key itself) and colour, and
// lays the text out; a font that cannot be found leaves the text undrawn.
//
//   StaticText title(&screen.control(), "root/main_menu/title");
//   title.set_text("Welcome");
//   title.fit_text();  // the control takes the size of the wrapped text
#include <string>

#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/TextSpot.h"

namespace dravo {
namespace kite {

class Skin;

// The font of a named text's font key: the font whose id is the key's "id" attribute, else the
// skin's font of the key itself; none when the skin has neither.
Kite::Font* named_text_font(const Skin& skin, const std::string& key);

class StaticText : public BasicStatic {
 public:
  StaticText() = default;
  StaticText(Control* parent, const std::string& key);

  // Sets the spot's text; while the typing effect is on it starts again from nothing shown.
  void set_text(const std::string& text);
  // The font is borrowed.
  void set_font(Kite::Font* font) { spot_.set_font(font); }
  void set_color(const Kite::Color& color) { spot_.set_color(color); }
  // Wraps the text in the control's width, then the control takes the text block's size.
  void fit_text();
  void set_typing_effect(bool on) { typing_ = on; }
  bool is_typing_effect() const { return typing_; }

  TextSpot& spot() { return spot_; }
  const TextSpot& spot() const { return spot_; }

  void draw(Kite::Graphics* g) override { spot_.draw_spot(g); }
  void adjust_size(math::Dimensions2<int>& size) override { spot_.set_size(size); }

 private:
  TextSpot spot_;
  bool typing_ = false;
};

}  // namespace kite
}  // namespace dravo
