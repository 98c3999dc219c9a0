/*
 * Checks how a region collects dirty rectangles, joining near ones as they are added and forcing a
 * join once there are too many.
 */
#include "framework/app/DirtyRegion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kite::DirtyRegion;
using Kite::Rect;

// Returns what is left after adding the boxes in order.
std::vector<Rect> Joined(const std::vector<Rect>& added) {
  DirtyRegion region;
  for (const Rect& r : added) region.Add(r);
  return region.Rects();
}

// The gap is 8 pixels: a box ending at 10 joins one starting at 18, but not one starting at 19.
TEST(DirtyRegion, NearBoxesJoinFarOnesStayApartAndEmptyOnesAreIgnored) {
  struct Case {
    const char* what;
    std::vector<Rect> added;
    std::vector<Rect> expected;
  };
  const Case cases[] = {
      {"a caret and a clock far apart", {Rect(10, 10, 3, 30), Rect(700, 20, 60, 16)},
       {Rect(10, 10, 3, 30), Rect(700, 20, 60, 16)}},
      {"within the gap", {Rect(0, 0, 10, 10), Rect(18, 0, 10, 10)}, {Rect(0, 0, 28, 10)}},
      {"just past the gap", {Rect(0, 0, 10, 10), Rect(19, 0, 10, 10)}, {Rect(0, 0, 10, 10), Rect(19, 0, 10, 10)}},
      {"a join that reaches a third box", {Rect(0, 0, 10, 10), Rect(40, 0, 10, 10), Rect(10, 0, 30, 4)},
       {Rect(0, 0, 50, 10)}},
      {"empty and negative boxes", {Rect(5, 5, 0, 10), Rect(5, 5, 10, -1)}, {}},
      {"one inside another", {Rect(0, 0, 100, 100), Rect(10, 10, 5, 5)}, {Rect(0, 0, 100, 100)}},
  };
  for (const Case& c : cases) EXPECT_EQ(Joined(c.added), c.expected) << c.what;
}

TEST(DirtyRegion, PastTheLimitTheTwoWhoseJoinWastesLeastAreJoined) {
  DirtyRegion region;
  // Four far corners, then a fifth box beside the first: it joins that one, not a far one.
  for (const Rect& r : {Rect(0, 0, 10, 10), Rect(700, 0, 10, 10), Rect(0, 500, 10, 10), Rect(700, 500, 10, 10)})
    region.Add(r);
  // Joining with the first box covers 10 by 110 and wastes 900 pixels, while joining with the one
  // at 0, 500 would waste 3900.
  region.Add(Rect(0, 100, 10, 10));
  ASSERT_EQ(region.Rects().size(), static_cast<size_t>(DirtyRegion::kMaxRects));
  // The joined box goes to the end of the list.
  EXPECT_EQ(region.Rects().back(), Rect(0, 0, 10, 110));
  EXPECT_EQ(region.Bounds(), Rect(0, 0, 710, 510));
  region.Clear();
  EXPECT_TRUE(region.Empty());
  EXPECT_EQ(region.Bounds().mWidth, 0);
}

}  // namespace
