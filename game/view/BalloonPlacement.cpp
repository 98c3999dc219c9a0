/*
 * Finds a balloon a place inside the window that covers none of the given boxes. The asked place,
 * pulled into the window, is taken if it is clear; otherwise each box in turn offers four places
 * beside it, and the first that fits the window and clears all the boxes wins.
 */
#include "game/view/BalloonPlacement.h"

#include <algorithm>

namespace dravo {
namespace vindels {
namespace {

math::Point2<int> inside(math::Point2<int> at, math::Dimensions2<int> size, ScreenSize window) {
  // The outer max wins when the balloon is larger than the window: 900 wide in 800 gives at most
  // -100, then 0, so its left edge stays in view.
  at.x = std::max(0, std::min(at.x, window.width - size.width));
  at.y = std::max(0, std::min(at.y, window.height - size.height));
  return at;
}

bool fits(math::Point2<int> at, math::Dimensions2<int> size, ScreenSize window) {
  return at.x >= 0 && at.y >= 0 && at.x + size.width <= window.width && at.y + size.height <= window.height;
}

// Boxes touching at an edge do not overlap.
bool covers(math::Point2<int> at, math::Dimensions2<int> size, const ScreenBox& box) {
  return at.x < box.right && box.left < at.x + size.width && at.y < box.bottom && box.top < at.y + size.height;
}

bool covers_none(math::Point2<int> at, math::Dimensions2<int> size, const std::vector<ScreenBox>& about) {
  return std::none_of(about.begin(), about.end(), [&](const ScreenBox& box) { return covers(at, size, box); });
}

// The four places beside the box; across the side, as near the place asked for as the window
// lets it be.
std::vector<math::Point2<int>> beside(const ScreenBox& box, math::Point2<int> asked, math::Dimensions2<int> size,
                                      ScreenSize window) {
  const math::Point2<int> near = inside(asked, size, window);
  // The order is the preference: above, below, left, right.
  return {{near.x, box.top - kBalloonGap - size.height},
          {near.x, box.bottom + kBalloonGap},
          {box.left - kBalloonGap - size.width, near.y},
          {box.right + kBalloonGap, near.y}};
}

}  // namespace

math::Point2<int> place_beside(math::Point2<int> asked, math::Dimensions2<int> size,
                               const std::vector<ScreenBox>& about, ScreenSize window) {
  const math::Point2<int> moved_in = inside(asked, size, window);
  if (covers_none(moved_in, size, about)) return moved_in;
  for (const ScreenBox& box : about) {
    for (const math::Point2<int>& at : beside(box, asked, size, window)) {
      if (fits(at, size, window) && covers_none(at, size, about)) return at;
    }
  }
  // No place was clear, so the one pulled into the window is used although it covers a box.
  return moved_in;
}

ScreenBox box_union(const ScreenBox& a, const ScreenBox& b) {
  // Boxes reaching from 10 to 50 and from 70 to 90 across give 10 to 90, the gap between them
  // included.
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace vindels
}  // namespace dravo
