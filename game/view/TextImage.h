#pragma once
// A line of text drawn once into an image of its own, for pictures that move, fade and scale
// as a whole (floating points, grade words, the buyers' balloons).
#include <boost/shared_ptr.hpp>
#include <string>

#include "framework/graphics/Color.h"

namespace Kite {
class Font;
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace vindels {

// An image as wide as the font measures the text and as high as the font, cleared to
// transparent, with the text's baseline at the font's ascent. An empty text gives an image of
// width 0, which nothing draws.
boost::shared_ptr<Kite::MemoryImage> make_text_image(Kite::Font& font, const std::string& text,
                                                     const Kite::Color& color);

}  // namespace vindels
}  // namespace dravo
