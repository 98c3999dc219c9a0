#pragma once
// The button that opens the in-game menu: the background picture "<key>/menu_back" with a
// labelled button "<key>/menu" on it (style "root/button_styles/normal", the label
// "root/buttons/menu/@label"), placed by the live "position" and "dimensions" of the key. The
// play screen and the adventure map build it from their skin path + "/menu_button".
//
// Throws the skin's error when the background picture is missing. The parent is borrowed.
//
//   MenuButton menu(&screen.control(), "root/game/menu_button");
//   menu.set_press_callback([this] { open_menu(); });
#include <boost/function.hpp>
#include <memory>
#include <string>

#include "dravo/kite/gui/Control.h"

namespace Kite {
class Image;
}

namespace dravo {
namespace kite {
class PropertyControlHolder;
class StringButton;
}  // namespace kite

namespace vindels {

class MenuButton : public kite::Control {
 public:
  MenuButton(kite::Control* parent, const std::string& key);
  ~MenuButton() override;

  // Called when the button is clicked (pressed and released over it).
  void set_press_callback(const boost::function<void()>& callback);
  kite::StringButton& button() { return *button_; }

  void draw(Kite::Graphics* g) override;

 private:
  Kite::Image* back_;
  std::unique_ptr<kite::StringButton> button_;
  std::unique_ptr<kite::PropertyControlHolder> holder_;
};

}  // namespace vindels
}  // namespace dravo
