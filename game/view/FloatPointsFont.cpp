/*
 * Turns a score into a white picture of a plus and the number, using a font looked up once from
 * the skin: 50 becomes "+50".
 */
#include "game/view/FloatPointsFont.h"

#include <string>

#include "dravo/kite/gui/Skin.h"
#include "framework/graphics/MemoryImage.h"
#include "game/view/TextImage.h"

namespace dravo {
namespace vindels {

FloatPointsFont::FloatPointsFont() : font_(kite::Skin::instance()->font("root/float_points/font")) {}

boost::shared_ptr<Kite::MemoryImage> FloatPointsFont::make_image(int32_t points) const {
  return make_text_image(*font_, "+" + std::to_string(points), Kite::Color::White);
}

}  // namespace vindels
}  // namespace dravo
