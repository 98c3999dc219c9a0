/*
 * Sets up a header spot from the skin, centres it on a skin point and binds its position to a
 * property.
 */
#include "game/frontend/DialogHeader.h"

#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/properties/ValueUpdater.h"

namespace dravo {
namespace vindels {

void place_header(kite::StringSpot& header, kite::KitePropertyHolder& holder, const std::string& font_id,
                  const std::string& text_id, const std::string& key, const std::string& property) {
  const kite::Skin& skin = *kite::Skin::instance();
  header.set_font(skin.font(font_id));
  header.set_color(Kite::Color(255, 255, 255, 255));
  header.set_text(skin.text(text_id));
  // The size must follow the font and text, since the centring below halves this width: 101 wide
  // at x 400 gives 400 - 50 = 350.
  header.set_size(header.text_size());
  math::Point2<int> position = skin.position(key);
  position.x -= header.size().width / 2;
  header.set_position(position);
  // The default is the shifted point, so the property holds the top left corner, not the centre.
  holder.get_int_pair(property, kite::IntPair(position.x, position.y),
                      properties::make_bound_property_value_updater<math::Point2<int>>(
                          static_cast<kite::BasicSpot*>(&header), &kite::BasicSpot::set_position));
}

}  // namespace vindels
}  // namespace dravo
