#pragma once
// Value updaters of fonts and images: the property's text is a resource id, looked up through
// the skin (none when the resource manager lacks it). Without a skin nothing changes.
#include <string>

#include "dravo/properties/ValueUpdater.h"

namespace Kite {
class Font;
class Image;
}  // namespace Kite

namespace dravo {
namespace kite {

bool parse_skin_font(const std::string& text, Kite::Font*& font);
bool parse_skin_image(const std::string& text, Kite::Image*& image);

}  // namespace kite

namespace properties {

template <>
struct ValueParser<Kite::Font*> {
  static bool parse(const std::string& text, Kite::Font*& font) { return kite::parse_skin_font(text, font); }
};

template <>
struct ValueParser<Kite::Image*> {
  static bool parse(const std::string& text, Kite::Image*& image) { return kite::parse_skin_image(text, image); }
};

}  // namespace properties
}  // namespace dravo
