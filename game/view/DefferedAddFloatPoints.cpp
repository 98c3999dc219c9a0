/*
 * Gathers points per cell in a map, then turns each entry into a rising float string at the next
 * update and finishes, so points must be added before that update to show.
 */
#include "game/view/DefferedAddFloatPoints.h"

#include "framework/graphics/MemoryImage.h"
#include "game/view/FloatPointsFont.h"
#include "game/view/FloatStringForSubmitController.h"

namespace dravo {
namespace vindels {
namespace {

constexpr int kRise = 50;

}  // namespace

DefferedAddFloatPoints::DefferedAddFloatPoints(FloatStringForSubmitController& strings, const FloatPointsFont& font)
    : strings_(strings), font_(font) {}

void DefferedAddFloatPoints::add_points(int32_t points, ScreenPoint point, const Position& p) {
  const auto found = pending_.find(p);
  if (found != pending_.end()) {
    // Only the sum changes and the new point is ignored: 50 and then 30 rise as one 80 from the
    // first point.
    found->second.points += points;
    return;
  }
  pending_.emplace(p, Pending{points, point});
}

void DefferedAddFloatPoints::update(float) {
  for (const auto& entry : pending_) {
    const math::Point2<int> start(entry.second.point.x, entry.second.point.y);
    const math::Point2<int> end(start.x, start.y - kRise);
    strings_.add_float_string(font_.make_image(entry.second.points), start, &end);
  }
  pending_.clear();
  finish();
}

}  // namespace vindels
}  // namespace dravo
