/*
 * Resolves property text through the current skin: an unknown id still counts as parsed and sets
 * null, while a missing skin returns false and leaves the target alone.
 */
#include "dravo/kite/gui/SkinValueParsers.h"

#include "dravo/kite/gui/Skin.h"

namespace dravo {
namespace kite {

bool parse_skin_font(const std::string& text, Kite::Font*& font) {
  const Skin* skin = Skin::instance();
  if (!skin) return false;
  font = skin->find_font(text);
  return true;
}

bool parse_skin_image(const std::string& text, Kite::Image*& image) {
  const Skin* skin = Skin::instance();
  if (!skin) return false;
  image = skin->find_image(text);
  return true;
}

}  // namespace kite
}  // namespace dravo
