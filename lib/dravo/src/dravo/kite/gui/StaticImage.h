#pragma once
// A control that shows one image through an image spot of its own size and takes no input.
// Made from a skin key, the image is the file named by the key's "path" (loaded once through
// the skin's image cache) or else the skin's image of that key. Images given are borrowed and
// must outlive the control (or be replaced first).
#include <boost/shared_ptr.hpp>
#include <string>

#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/ImageSpot.h"

namespace dravo {
namespace kite {

class StaticImage : public BasicStatic {
 public:
  StaticImage() = default;
  explicit StaticImage(const std::string& key);
  explicit StaticImage(Control* parent) : BasicStatic(parent, "") {}
  StaticImage(Control* parent, const std::string& key);

  // A non-null image resizes the control to the image's size.
  void set_image(Kite::Image* image);
  Kite::Image* image() const { return spot_.image(); }
  // (0, 0) without an image.
  math::Dimensions2<int> image_size() const { return spot_.image_size(); }
  const std::string& skin_key() const { return name(); }
  ImageSpot& spot() { return spot_; }

  void draw(Kite::Graphics* g) override { spot_.draw_spot(g); }
  void on_resized() override { spot_.set_size(size()); }

 private:
  void load_(const std::string& key);

  ImageSpot spot_;
  boost::shared_ptr<Kite::Image> file_image_;  // keeps an image read from a file alive
};

}  // namespace kite
}  // namespace dravo
