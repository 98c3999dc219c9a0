#pragma once
// The parts of the screen to draw again before the next presentation: a few rectangles that
// together cover every rectangle added since the last Clear. Rectangles that meet or nearly
// meet are joined, and past kMaxRects the two whose join wastes least are joined, so a frame
// draws a few boxes, not one per request. Empty and negative rectangles are ignored.
//
//   DirtyRegion region;
//   region.Add(Rect(10, 10, 3, 30));     // a caret
//   region.Add(Rect(700, 20, 60, 16));   // a clock
//   for (const Rect& r : region.Rects()) draw_clipped_to(r);
//   region.Clear();
#include <vector>

#include "framework/graphics/Rect.h"

namespace Kite {

class DirtyRegion {
 public:
  static constexpr int kMaxRects = 4;
  // Rectangles this far apart, or closer, are drawn as one.
  static constexpr int kJoinGap = 8;

  void Add(const Rect& rect);
  void Clear() { mRects.clear(); }
  bool Empty() const { return mRects.empty(); }
  // Disjoint-enough boxes covering everything added; at most kMaxRects.
  const std::vector<Rect>& Rects() const { return mRects; }
  // The box around all of them (empty when there are none).
  Rect Bounds() const;

 private:
  std::vector<Rect> mRects;
};

// The smallest rectangle holding both; an empty one gives the other.
Rect UnionOf(const Rect& a, const Rect& b);
// Whether the two overlap or lie within `gap` pixels of each other.
bool NearOrMeeting(const Rect& a, const Rect& b, int gap);

}  // namespace Kite
