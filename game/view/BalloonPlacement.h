#pragma once
// Where a balloon stands beside what it talks about: the place first asked for when it covers
// none of the boxes it explains, else above, below, left of or right of the first box that
// leaves room (the boxes in turn), always inside the window. A balloon that fits nowhere keeps
// the place asked for, moved inside the window.
//
//   balloon.set_position(place_beside(balloon.position(), balloon.size(), {cell_box}, {800, 600}));
#include <vector>

#include "dravo/math/Dimensions2.h"
#include "dravo/math/Point2.h"
#include "game/rules/BoardPresentation.h"

namespace dravo {
namespace vindels {

// Pixels between a balloon and the box it stands beside.
constexpr int32_t kBalloonGap = 4;

math::Point2<int> place_beside(math::Point2<int> asked, math::Dimensions2<int> size,
                               const std::vector<ScreenBox>& about, ScreenSize window);

// The box covering both.
ScreenBox box_union(const ScreenBox& a, const ScreenBox& b);

}  // namespace vindels
}  // namespace dravo
