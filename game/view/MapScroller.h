#pragma once
// Glides the adventure map's view from its current centre to a target: the speed along the way
// grows by 25 pixels per second at every update until more than half of the way is done, then
// falls by as much at every update, whatever the distance (the acceleration is 25 / distance
// parts of the way per second, added once per update, not scaled by the step).
//
// A scroll ends at its target: when t reaches 1, when the target is the current centre (at the
// first update), or when the braking has brought the speed to 0 a little short of it (the
// discrete steps often stop a pixel or a dozen early). A new scroll_to replaces a running
// scroll. The map is borrowed and must outlive the scroller.
//
//   MapScroller scroller(map);
//   scroller.scroll_to(location_centre);
//   every step: scroller.update(dt);
#include <memory>

#include "dravo/math/Point2.h"

namespace dravo {
namespace vindels {

class MapView;

class MapScroller {
 public:
  static constexpr float kPixelsPerSecondPerUpdate = 25.0f;

  explicit MapScroller(MapView& map);
  MapScroller(MapView&&) = delete;
  ~MapScroller();
  MapScroller(const MapScroller&) = delete;
  MapScroller& operator=(const MapScroller&) = delete;

  // Starts from the map's view centre towards the target clamped into the map.
  void scroll_to(const math::Point2<int>& target);
  // Nothing while idle; else one step of `seconds`, which puts the map on the way.
  void update(float seconds);
  bool is_scrolling() const { return scroll_ != nullptr; }

 private:
  struct Scroll {
    math::Point2<int> from;
    math::Point2<int> to;
    float t = 0;
    float speed = 0;         // parts of the way per second
    float acceleration = 0;  // added to the speed at every update; 0 for no way at all
  };

  void finish_();

  MapView& map_;
  std::unique_ptr<Scroll> scroll_;
};

}  // namespace vindels
}  // namespace dravo
