#include "game/view/MapScroller.h"

#include <cmath>

#include "game/view/MapView.h"

namespace dravo {
namespace vindels {
namespace {

// The rounding of a part of a difference: + 0.5, then toward zero (-2.6 gives -2).
int part_of(int difference, float t) { return static_cast<int>(static_cast<float>(difference) * t + 0.5f); }

}  // namespace

MapScroller::MapScroller(MapView& map) : map_(map) {}

MapScroller::~MapScroller() = default;

void MapScroller::scroll_to(const math::Point2<int>& target) {
  std::unique_ptr<Scroll> scroll(new Scroll);
  scroll->from = map_.view_centre();
  scroll->to = target;
  map_.clamp_view_centre(scroll->to);
  const float dx = static_cast<float>(scroll->to.x - scroll->from.x);
  const float dy = static_cast<float>(scroll->to.y - scroll->from.y);
  const float distance = std::sqrt(dx * dx + dy * dy);
  if (distance > 0) scroll->acceleration = kPixelsPerSecondPerUpdate / distance;
  scroll_ = std::move(scroll);
}

void MapScroller::update(float seconds) {
  if (!scroll_) return;
  Scroll& s = *scroll_;
  // No way to go: there.
  if (s.acceleration == 0) return finish_();
  s.speed += s.acceleration;
  if (s.speed < 0) s.speed = 0;
  s.t += seconds * s.speed;
  // Braked to a standstill short of the target: left there, the scroll would hold the map a
  // few pixels off it for ever and pull it back after every other placement.
  if (s.t >= 1 || s.speed == 0) return finish_();
  if (s.t > 0.5f && s.acceleration > 0) s.acceleration = -s.acceleration;
  map_.scroll_to(
      math::Point2<int>(s.from.x + part_of(s.to.x - s.from.x, s.t), s.from.y + part_of(s.to.y - s.from.y, s.t)));
}

void MapScroller::finish_() {
  const math::Point2<int> to = scroll_->to;
  scroll_.reset();
  map_.scroll_to(to);
}

}  // namespace vindels
}  // namespace dravo
