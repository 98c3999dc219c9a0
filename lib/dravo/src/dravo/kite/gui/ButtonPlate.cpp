/*
 * Loads one skin picture per button state, cuts them all with the same borders, and draws the
 * parts of the wanted state to a given size.
 */
#include "dravo/kite/gui/ButtonPlate.h"

#include "dravo/kite/gui/Skin.h"

namespace dravo {
namespace kite {

bool ButtonPlate::load(const std::string& key) {
  // Cleared first, so a failed load also empties a plate that was loaded before.
  loaded_ = false;
  const Skin* skin = Skin::instance();
  Kite::Image* normal_picture = skin && !key.empty() ? skin->find_image(key + "/normal") : nullptr;
  if (!normal_picture) return false;
  const std::string border = key + "/border";
  // A border side the skin does not give counts as 0.
  const auto side = [&](const char* name) {
    return skin->has_attribute(border, name) ? skin->attribute_int(border, name) : 0;
  };
  borders_.left = side("left");
  borders_.top = side("top");
  borders_.right = side("right");
  borders_.bottom = side("bottom");
  // Same order as State, because draw indexes parts_ with it; pressed uses "/selected".
  const char* const names[4] = {"/normal", "/active", "/selected", "/disabled"};
  for (int state = 0; state < 4; ++state) {
    Kite::Image* picture = skin->find_image(key + names[state]);
    parts_[state] = slice_frame(picture ? *picture : *normal_picture, borders_);
  }
  loaded_ = true;
  return true;
}

void ButtonPlate::draw(Kite::Graphics* g, State state, const math::Dimensions2<int>& size) const {
  if (loaded_) draw_frame(g, parts_[state], borders_, size);
}

}  // namespace kite
}  // namespace dravo
