#pragma once
// One line of text, rendered once into a cached image that is drawn until the text, font or
// colour changes. The image has 10 pixels of room on either side of the text. The spot never
// sizes itself: its owner sets the size, whose width cuts the drawn image on the right. A
// centred string is centred on the spot's left edge.
//
// The font is borrowed and must outlive the spot.
#include <memory>
#include <string>

#include "dravo/kite/gui/BasicSpot.h"
#include "framework/graphics/Color.h"

namespace Kite {
class Font;
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace kite {

class StringSpot : public BasicSpot {
 public:
  // The room on either side of the text.
  static constexpr int kMargin = 10;

  StringSpot();
  ~StringSpot() override;

  // Nothing when equal to the current text.
  void set_text(const std::string& text);
  // Nothing when it is the current font.
  void set_font(Kite::Font* font);
  void set_color(const Kite::Color& color);
  // There is no way back.
  void set_centered() { centered_ = true; }
  // The text's width + 20 and the font's height; (0, 0) without a font or text.
  math::Dimensions2<int> text_size() const { return math::Dimensions2<int>(width_, height_); }
  const std::string& text() const { return text_; }

  void draw(Kite::Graphics* g) override;

 private:
  void measure_();

  std::string text_;
  Kite::Font* font_ = nullptr;
  Kite::Color color_;
  bool centered_ = false;
  std::unique_ptr<Kite::MemoryImage> image_;  // null when stale
  int width_ = 0;
  int height_ = 0;
};

}  // namespace kite
}  // namespace dravo
