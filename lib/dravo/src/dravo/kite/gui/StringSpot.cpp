/*
 * Draws one line of text from an image that is built at the first draw after a change. The text
 * and font setters measure at once, so text_size is right before any draw, while the costlier
 * rendering waits for draw.
 */
#include "dravo/kite/gui/StringSpot.h"

#include <algorithm>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace dravo {
namespace kite {
// Defined here, where MemoryImage is a complete type, as the unique_ptr needs it for deletion.
StringSpot::StringSpot() = default;
StringSpot::~StringSpot() = default;

void StringSpot::set_text(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  measure_();
  image_.reset();
}

void StringSpot::set_font(Kite::Font* font) {
  if (font == font_) return;
  font_ = font;
  measure_();
  image_.reset();
}

void StringSpot::set_color(const Kite::Color& color) {
  color_ = color;
  image_.reset();
}

void StringSpot::measure_() {
  if (!font_ || text_.empty()) {
    width_ = height_ = 0;
    return;
  }
  width_ = font_->StringWidth(text_) + 2 * kMargin;
  height_ = font_->GetHeight();
}

void StringSpot::draw(Kite::Graphics* g) {
  if (!font_ || text_.empty()) return;
  if (!image_) {
    image_.reset(new Kite::MemoryImage());
    image_->Create(width_, height_);
    image_->Clear();
    Kite::Graphics image_g(image_.get());
    font_->DrawString(&image_g, kMargin, font_->GetAscent(), text_, color_,
                      Kite::Rect(0, 0, width_ - 2 * kMargin, height_));
  }
  // Centring uses the cut width: a spot 50 wide at x 200 with an image of 120 draws the image's
  // left 50 pixels from x 175.
  const int source_width = std::min(size().width, image_->mWidth);
  const int x = centered_ ? position().x - source_width / 2 : position().x;
  g->DrawImagePart(image_.get(), x, position().y, Kite::Rect(0, 0, source_width, image_->mHeight));
}

}  // namespace kite
}  // namespace dravo
