// The map scroller's glide: speeding up to half way, braking after it, and always ending at
// its target.
#include "game/view/MapScroller.h"

#include <gtest/gtest.h>

#include "tests/game/view/MapViewFake.h"

namespace dravo {
namespace vindels {
namespace {

using Point = math::Point2<int>;

// Each test sets a target and calls update() by hand, then reads the map's centre and its list of
// placements. The fake's default map is 1600 x 1200, so the centre can lie from 400 to 1200 across
// and from 300 to 900 down.
class MapScrollerTest : public ::testing::Test {
 protected:
  // Updates until the scroll ends (at most `limit`); the number of updates it took.
  int run(float dt, int limit = 1000) {
    // The limit keeps a scroll that never ends from hanging the test; callers check is_scrolling()
    // afterwards to tell the two ways out apart.
    int updates = 0;
    while (scroller.is_scrolling() && updates < limit) {
      scroller.update(dt);
      ++updates;
    }
    return updates;
  }

  vindels_test::FakeMapView map;
  // Must stay declared after the map, which it is built on.
  MapScroller scroller{map};
};

TEST_F(MapScrollerTest, FourHundredPixelsAtTheDefaultStep) {
  scroller.scroll_to(Point(800, 300));
  for (int i = 0; i < 22; ++i) {
    scroller.update(0.033f);
    // Each update records one placement, so placements[i] belongs to update i + 1. The first step
    // has no earlier one to compare with and counts as following a step of 0.
    if (i > 0) {
      const int step = map.placements[i].x - map.placements[i - 1].x;
      const int before = i > 1 ? map.placements[i - 1].x - map.placements[i - 2].x : 0;
      EXPECT_GE(step, before) << "still speeding up at update " << i + 1;
    }
  }
  // 400 x 0.5218 is 208.7; adding a half and cutting the fraction gives 209.
  EXPECT_EQ(map.centre, Point(400 + 209, 300)) << "t = 0.5218 after the 22nd update";
  for (int i = 22; i < 43; ++i) scroller.update(0.033f);
  // 399.3 + 0.5 is cut to 399, so the map is one pixel short while the scroll still runs.
  EXPECT_EQ(map.centre, Point(799, 300)) << "t = 0.9983 after 43 updates";
  EXPECT_TRUE(scroller.is_scrolling());
  scroller.update(0.033f);
  EXPECT_FALSE(scroller.is_scrolling()) << "the speed is 0 at the 44th update: the scroll ends";
  EXPECT_EQ(map.centre, Point(800, 300));
  EXPECT_EQ(map.placements.size(), 44u);
}

TEST_F(MapScrollerTest, AStallShortOfTheTargetEndsThere) {
  scroller.scroll_to(Point(800, 300));
  for (int i = 0; i < 43; ++i) scroller.update(0.032f);
  // At this shorter step the glide has covered only 387 of its 400 pixels when its speed runs out,
  // so the next update has to jump the last 13.
  EXPECT_EQ(map.centre, Point(787, 300));
  scroller.update(0.032f);
  EXPECT_FALSE(scroller.is_scrolling());
  EXPECT_EQ(map.centre, Point(800, 300));
  map.scroll_to(Point(500, 500));
  scroller.update(0.032f);
  EXPECT_EQ(map.centre, Point(500, 500)) << "an ended scroll no longer pulls the map back";
}

TEST_F(MapScrollerTest, EndsAtTheTarget) {
  struct Case {
    const char* name;
    Point target;
    Point expected;
    int updates;
  };
  // An update count of 0 means the count is not checked for that case.
  const Case cases[] = {
      {"the current centre: no way to go", Point(400, 300), Point(400, 300), 1},
      {"off the map: clamped at the start", Point(5000, -50), Point(1200, 300), 0},
      {"a long way on both axes", Point(1100, 900), Point(1100, 900), 0},
  };
  for (const Case& c : cases) {
    // Setting the centre directly resets the map without recording a placement.
    map.centre = Point(400, 300);
    scroller.scroll_to(c.target);
    const int updates = run(0.033f);
    EXPECT_FALSE(scroller.is_scrolling()) << c.name;
    EXPECT_EQ(map.centre, c.expected) << c.name;
    if (c.updates) {
      EXPECT_EQ(updates, c.updates) << c.name;
    }
    for (const Point& p : map.placements) {
      EXPECT_GE(p.x, 400) << c.name;
      EXPECT_LE(p.x, 1200) << c.name;
    }
    map.placements.clear();
  }
}

TEST_F(MapScrollerTest, NegativeDifferencesRoundTowardZeroAfterAddingAHalf) {
  // 26 pixels left at t = 0.1: -2.6 + 0.5 gives -2.
  map.centre = Point(926, 300);
  scroller.scroll_to(Point(900, 300));
  // The first update: speed = 25 / 26, t = dt * speed; choose dt for t = 0.1.
  scroller.update(0.1f * 26.0f / 25.0f);
  // Rounding to the nearest pixel would give 923.
  EXPECT_EQ(map.centre, Point(924, 300));
}

TEST_F(MapScrollerTest, ANewScrollReplacesARunningOne) {
  scroller.scroll_to(Point(800, 300));
  for (int i = 0; i < 10; ++i) scroller.update(0.033f);
  const Point halfway = map.centre;
  scroller.scroll_to(Point(halfway.x, 700));
  run(0.033f);
  EXPECT_EQ(map.centre, Point(halfway.x, 700)) << "the new scroll starts where the old one left the map";
  // Placements 0 to 9 come from the first scroll, so index 10 is the new scroll's first; an
  // unchanged x shows that the old pull toward 800 is gone.
  EXPECT_EQ(map.placements[10].x, halfway.x);
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
