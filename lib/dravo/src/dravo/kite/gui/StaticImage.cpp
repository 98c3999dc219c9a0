/*
 * Chooses a control's image when it is built from a key, trying the key's file before the skin's
 * own image, and lets a caller replace it later.
 */
#include "dravo/kite/gui/StaticImage.h"

#include "dravo/kite/gui/Skin.h"

namespace dravo {
namespace kite {

StaticImage::StaticImage(const std::string& key) : BasicStatic(key) { load_(key); }

StaticImage::StaticImage(Control* parent, const std::string& key) : BasicStatic(parent, key) { load_(key); }

void StaticImage::load_(const std::string& key) {
  spot_.set_size(size());
  Skin* skin = Skin::instance();
  if (key.empty() || !skin) return;
  if (skin->has_attribute(key, "path")) {
    file_image_ = skin->image_from_file(skin->path(key));
    spot_.set_image(file_image_.get());
  }
  // Also reached when the file gave no image, not just when the key has no "path".
  if (!spot_.image()) spot_.set_image(skin->find_image(key));
}

void StaticImage::set_image(Kite::Image* image) {
  spot_.set_image(image);
  // A null image leaves the control at its last size.
  if (image) set_size(image_size());
  request_redraw();
}

}  // namespace kite
}  // namespace dravo
