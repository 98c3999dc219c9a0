#pragma once
// What the map scroller and the navigator's points need of the adventure map: its view centre
// (the map point shown at the middle of the screen), the clamp that keeps the screen inside the
// map, and the placement that moves everything to a new centre. The map screen implements it;
// tests use a fake.
#include "dravo/math/Point2.h"

namespace dravo {
namespace vindels {

class MapView {
 public:
  virtual ~MapView() = default;

  virtual math::Point2<int> view_centre() const = 0;
  // Moves the point so that the screen around it lies inside the map.
  virtual void clamp_view_centre(math::Point2<int>& point) const = 0;
  // Puts the view centre at the point at once (clamped) and moves the map's contents.
  virtual void scroll_to(const math::Point2<int>& point) = 0;
};

}  // namespace vindels
}  // namespace dravo
