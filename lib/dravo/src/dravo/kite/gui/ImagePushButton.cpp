/*
 * Looks its four images up once, at construction, and hands them to the base class; without a skin
 * none are set.
 */
#include "dravo/kite/gui/ImagePushButton.h"

#include "dravo/kite/gui/Skin.h"

namespace dravo {
namespace kite {

ImagePushButton::ImagePushButton(Control* parent, const std::string& key) : StateImagesButton(parent, key, true) {
  const Skin* skin = Skin::instance();
  if (!skin) return;
  set_images(Images{skin->find_image(key + "/normal"), skin->find_image(key + "/active"),
                    skin->find_image(key + "/selected"), skin->find_image(key + "/disabled")});
}

}  // namespace kite
}  // namespace dravo
