#pragma once
// The plate a text button stands on, so that what looks pressable is exactly the box that
// answers the mouse: the pictures of a skin key for the button's states ("<key>/normal",
// "/active", "/selected", "/disabled"; a missing one is the normal picture) cut by the borders
// of "<key>/border" into nine parts, so that a plate of any box keeps its corners and rim.
//
//   ButtonPlate plate;
//   if (plate.load("root/button_plates/wood")) plate.draw(g, ButtonPlate::normal, size());
#include <array>
#include <string>

#include "dravo/kite/gui/Tooltip.h"

namespace dravo {
namespace kite {

class ButtonPlate {
 public:
  enum State { normal, active, pressed, disabled };

  // Without a skin or its normal picture the plate is empty and draws nothing; an empty key
  // empties it.
  bool load(const std::string& key);
  bool empty() const { return !loaded_; }
  void draw(Kite::Graphics* g, State state, const math::Dimensions2<int>& size) const;

 private:
  std::array<FrameParts, 4> parts_;
  Sides borders_;
  bool loaded_ = false;
};

}  // namespace kite
}  // namespace dravo
