/*
 * Draws a button's text into off-screen images, one per state. Each call of render drops the old
 * set, measures the text in the normal font and gives every image that size; the pressed image
 * comes last because it is built from the finished active one.
 */
#include "dravo/kite/gui/ButtonLabel.h"

#include "framework/graphics/AffineTransform2D.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace dravo {
namespace kite {
namespace {

std::unique_ptr<Kite::MemoryImage> blank(int width, int height) {
  std::unique_ptr<Kite::MemoryImage> image(new Kite::MemoryImage());
  image->Create(width, height);
  image->Clear();
  return image;
}

std::unique_ptr<Kite::MemoryImage> text_image(const ButtonLabelLook& look, Kite::Font* font, const Kite::Color& color,
                                              int width, int height) {
  std::unique_ptr<Kite::MemoryImage> image = blank(width, height);
  Kite::Graphics g(image.get());
  (font ? font : look.normal_font)->DrawString(&g, 0, look.normal_font->GetAscent(), look.text, color, Kite::Rect());
  return image;
}

}  // namespace

ButtonLabel::ButtonLabel() = default;
ButtonLabel::~ButtonLabel() = default;

void ButtonLabel::render(const ButtonLabelLook& look) {
  normal_.reset();
  active_.reset();
  pressed_.reset();
  disabled_.reset();
  // The old images are already dropped, so without a font all four getters return null.
  if (!look.normal_font) return;
  const int width = look.normal_font->StringWidth(look.text);
  const int height = look.normal_font->GetHeight();
  normal_ = text_image(look, look.normal_font, look.normal_color, width, height);
  active_ = text_image(look, look.active_font, look.active_color, width, height);
  disabled_ = text_image(look, look.disabled_font, look.disabled_color, width, height);
  pressed_ = blank(width, height);
  // Drawing is not exact at 1:1 (the stretch filters, the blit rounds): an unscaled pressed
  // label is a copy of the active one.
  if (look.select_scale == 1.0f) {
    pressed_->SetPixels(active_->GetPixels(), width, height, true);
    return;
  }
  Kite::Graphics g(pressed_.get());
  Kite::AffineTransform2D shrink;
  shrink.Scale(look.select_scale, look.select_scale);
  // Half the image size puts the shrunk copy in the middle: at scale 0.95 a 100 by 20 label draws
  // 95 by 19, leaving 2.5 pixels at each side and 0.5 above and below.
  shrink.Translate(width * 0.5f, height * 0.5f);
  g.DrawImageTransform(active_.get(), shrink, 0, 0);
}

}  // namespace kite
}  // namespace dravo
