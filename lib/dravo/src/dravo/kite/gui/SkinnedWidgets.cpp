/*
 * Copies a skin key's rectangle and colour into a framework widget; a key without a position or
 * dimensions reads as zeros and is applied all the same.
 */
#include "dravo/kite/gui/SkinnedWidgets.h"

#include "dravo/kite/gui/Skin.h"
#include "framework/app/Widget.h"

namespace dravo {
namespace kite {

void place_from_skin(Kite::Widget& widget, const Skin& skin, const std::string& key) {
  const math::Point2<int> at = skin.position(key);
  const math::Dimensions2<int> size = skin.dimensions(key);
  widget.Resize(at.x, at.y, size.width, size.height);
}

// Without the check a key lacking a colour would paint the widget opaque black.
void skin_color(Kite::Widget& widget, const Skin& skin, const std::string& key, int index) {
  if (skin.has_attribute(key, "color")) widget.SetColor(index, skin.color(key));
}

}  // namespace kite
}  // namespace dravo
