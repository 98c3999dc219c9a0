/*
 * Draws a string into a fresh image measured to fit it.
 */
#include "game/view/TextImage.h"

#include <boost/make_shared.hpp>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace dravo {
namespace vindels {

boost::shared_ptr<Kite::MemoryImage> make_text_image(Kite::Font& font, const std::string& text,
                                                     const Kite::Color& color) {
  auto image = boost::make_shared<Kite::MemoryImage>();
  image->Create(font.StringWidth(text), font.GetHeight());
  image->Clear();
  Kite::Graphics g(image.get());
  // The y given is the baseline: with an ascent of 18 in a font 24 high, 6 rows remain below it
  // for descenders.
  font.DrawString(&g, 0, font.GetAscent(), text, color, Kite::Rect());
  return image;
}

}  // namespace vindels
}  // namespace dravo
