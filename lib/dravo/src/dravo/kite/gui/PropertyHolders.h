#pragma once
// Property holders that bind a spot's or a control's rectangle to "position" and "dimensions"
// of a property set, so that the holders overlay and the property editor move and size them
// live. Missing properties start from the current rectangle; the properties are applied at
// once and at every later change. Spots and controls are borrowed and must outlive the holder.
//
//   PropertyControlHolder holder(panel, "root/game/panel");
#include <string>

#include "dravo/kite/RectanglePropertyHolder.h"

namespace dravo {
namespace kite {

class BasicSpot;
class Control;

class PropertySpotHolder : public RectanglePropertyHolder {
 public:
  PropertySpotHolder(BasicSpot& spot, Control& owner, const std::string& path);

  // The owner's absolute position plus the spot's.
  math::Point2<int> position() override;
  // Whether the owner belongs to the top screen.
  bool is_shown() override;

 private:
  BasicSpot& spot_;
  Control& owner_;
};

class PropertyControlHolder : public RectanglePropertyHolder {
 public:
  PropertyControlHolder(Control& control, const std::string& path);

  // The control's absolute position.
  math::Point2<int> position() override;
  // Visible and on the top screen.
  bool is_shown() override;

 private:
  Control& control_;
};

}  // namespace kite
}  // namespace dravo
