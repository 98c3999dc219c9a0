#pragma once
// The label images of the text buttons: the text rendered in the normal, active and disabled
// fonts and colours (the active and disabled fonts fall back to the normal one), all on the
// normal font's baseline and cut to the normal text's width, and a pressed image that is the
// active one shrunk about its centre by the select scale. Fonts are borrowed.
#include <memory>
#include <string>

#include "framework/graphics/Color.h"

namespace Kite {
class Font;
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace kite {

struct ButtonLabelLook {
  std::string text;
  Kite::Font* normal_font = nullptr;
  Kite::Font* active_font = nullptr;
  Kite::Font* disabled_font = nullptr;
  Kite::Color normal_color;
  Kite::Color active_color;
  Kite::Color disabled_color;
  float select_scale = 0.95f;
};

class ButtonLabel {
 public:
  ButtonLabel();
  ~ButtonLabel();

  // Renders the images anew; without a normal font there are none.
  void render(const ButtonLabelLook& look);

  Kite::MemoryImage* normal() const { return normal_.get(); }
  Kite::MemoryImage* active() const { return active_.get(); }
  Kite::MemoryImage* pressed() const { return pressed_.get(); }
  Kite::MemoryImage* disabled() const { return disabled_.get(); }

 private:
  std::unique_ptr<Kite::MemoryImage> normal_;
  std::unique_ptr<Kite::MemoryImage> active_;
  std::unique_ptr<Kite::MemoryImage> pressed_;
  std::unique_ptr<Kite::MemoryImage> disabled_;
};

}  // namespace kite
}  // namespace dravo
