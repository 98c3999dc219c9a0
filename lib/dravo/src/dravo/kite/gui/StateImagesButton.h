#pragma once
// A button that shows one of four images by its state: normal, active (mouse over), pressed
// and disabled. A released button shows the active image while the mouse is over it, else the
// normal one; a button the mouse comes back over while pressed shows the pressed image. A
// disabled button shows its disabled image when it has one. A missing image draws nothing.
// Images are borrowed.
#include <string>

#include "dravo/kite/gui/BasicButton.h"

namespace Kite {
class Image;
}

namespace dravo {
namespace kite {

class StateImagesButton : public BasicButton {
 public:
  struct Images {
    Kite::Image* normal = nullptr;
    Kite::Image* active = nullptr;
    Kite::Image* pressed = nullptr;
    Kite::Image* disabled = nullptr;
  };

  // `stretch`: drawn stretched to the control's size rather than at the image's own.
  StateImagesButton(Control* parent, const std::string& key, bool stretch);

  void on_selected() override;
  void on_deselected() override;
  void on_activated() override;
  void on_deactivated() override;
  void draw(Kite::Graphics* g) override;

  // The image shown now (the normal one after set_images).
  Kite::Image* image() const { return current_; }

 protected:
  void set_images(const Images& images);
  const Images& images() const { return images_; }
  // Where an unstretched image's top left stands in the control.
  void set_image_origin(const math::Point2<int>& origin) { origin_ = origin; }
  const math::Point2<int>& image_origin() const { return origin_; }

 private:
  void show_(Kite::Image* image);

  Images images_;
  Kite::Image* current_ = nullptr;
  math::Point2<int> origin_;
  bool stretch_;
};

}  // namespace kite
}  // namespace dravo
