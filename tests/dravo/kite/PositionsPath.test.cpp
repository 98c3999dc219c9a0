/*
 * Checks an ordered list of points, built by hand or from the coloured pixels of an image, and the
 * controller that moves a position along it. scan() turns a few pixels into an image and returns
 * the points in path order. The controller must be started before it moves, then each update
 * advances it by speed times time until it reaches an end.
 */
#include "dravo/kite/PositionsPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "dravo/kite/PositionsPathController.h"
#include "framework/graphics/MemoryImage.h"

namespace dravo {
namespace kite {
namespace {

using Point = PositionsPath::Point;

struct Pixel {
  int x, y;
  uint32_t argb;
};

// Pixels not listed stay 0 and give no position, so the result holds just the listed pixels, in
// the order of the path.
std::vector<Point> scan(int w, int h, const std::vector<Pixel>& pixels) {
  Kite::MemoryImage image(nullptr);
  std::vector<uint32_t> bits(static_cast<size_t>(w * h), 0);
  for (const Pixel& p : pixels) bits[static_cast<size_t>(p.y * w + p.x)] = p.argb;
  image.SetPixels(bits.data(), w, h, true);
  PositionsPath path(&image);
  EXPECT_EQ(path.width(), w);
  EXPECT_EQ(path.height(), h);
  std::vector<Point> out;
  for (int i = 0; i < path.size(); ++i) out.push_back(path.position(i));
  return out;
}

TEST(PositionsPathTest, ImagePixelsAreOrderedByColour) {
  EXPECT_EQ(scan(6, 5, {{0, 0, 0xFF000003}, {5, 0, 0xFF000001}, {2, 4, 0xFF000002}}),
            (std::vector<Point>{{5, 0}, {2, 4}, {0, 0}}));
  // Equal colours come out in the reverse of their row order, before the higher colour.
  EXPECT_EQ(scan(4, 1, {{0, 0, 0xFF000001}, {1, 0, 0xFF000001}, {2, 0, 0xFF000001}, {3, 0, 0xFF000002}}),
            (std::vector<Point>{{2, 0}, {1, 0}, {0, 0}, {3, 0}}));
  // One colour alone keeps the row-by-row order.
  EXPECT_EQ(scan(3, 2, {{2, 0, 0xFF102030}, {0, 1, 0xFF102030}, {1, 1, 0xFF102030}}),
            (std::vector<Point>{{2, 0}, {0, 1}, {1, 1}}));
  // Colours compare unsigned: an opaque pixel sorts after a translucent one.
  EXPECT_EQ(scan(2, 1, {{0, 0, 0xFF000000}, {1, 0, 0x01000000}}), (std::vector<Point>{{1, 0}, {0, 0}}));
  // A null image gives an empty path instead of an error.
  EXPECT_EQ(PositionsPath(nullptr).size(), 0);
}

TEST(PositionsPathTest, EditsAndRotation) {
  PositionsPath path;
  path.add(Point(10, 0));
  // The point added last ends up at index 0, and the translation then moves both: (1, 2) becomes
  // (2, 3).
  path.insert_front(Point(1, 2));
  path.translate(math::Vector2<int>(1, 1));
  EXPECT_EQ(path.position(0), Point(2, 3));
  EXPECT_EQ(path.position(1), Point(11, 1));

  PositionsPath turn;
  turn.add(Point(10, 0));
  turn.add(Point(12, 5));
  // A quarter turn about the origin sends (x, y) to (-y, x), so (10, 0) becomes (0, 10) and (12,
  // 5) lands near (-5, 12) before rounding.
  turn.rotate(1.5708f, Point(0, 0));
  EXPECT_EQ(turn.position(0), Point(0, 10));
  // -5.00004 + 0.5 truncates toward zero: a negative half rounds up.
  EXPECT_EQ(turn.position(1), Point(-4, 12));
  PositionsPath copy(turn);
  EXPECT_EQ(copy.position(1), Point(-4, 12));
}

TEST(PositionsPathTest, MissingPositionThrowsWithItsText) {
  PositionsPath path;
  for (int i = 0; i < 3; ++i) path.add(Point(i, i));
  // 3 is one past the last index and -1 lies before the first; both must throw instead of being
  // clamped or wrapped.
  for (int index : {3, -1}) {
    try {
      path.position(index);
      FAIL() << "no throw for " << index;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Attempt to take non-existent positions-path's position");
    }
  }
  const PositionsPath empty;
  PositionsPathController controller{empty};
  // An empty path can be given to a controller; the error comes only at start, which needs a first
  // position.
  EXPECT_THROW(controller.start(false), std::runtime_error);
}

TEST(PositionsPathControllerTest, MovesAtItsSpeedAndStopsAtTheEnd) {
  PositionsPath path;
  path.add(Point(0, 0));
  path.add(Point(10, 0));
  PositionsPathController c(path);
  // A controller that was never started counts as finished.
  EXPECT_TRUE(c.is_finished());
  c.set_speed(2.0f);
  c.start(false);
  EXPECT_FALSE(c.is_finished());
  // Speed 2 for a time of 2 covers 4 of the 10 units, hence a progress of 0.4.
  c.update(2.0f);
  EXPECT_FLOAT_EQ(c.position().x, 4.0f);
  EXPECT_FLOAT_EQ(c.position().y, 0.0f);
  EXPECT_FLOAT_EQ(c.progress(), 0.4f);
  // Another 8 units would reach 12, so the position is held at the last point.
  c.update(4.0f);
  EXPECT_TRUE(c.is_finished());
  EXPECT_FLOAT_EQ(c.position().x, 10.0f);
  EXPECT_FLOAT_EQ(c.progress(), 1.0f);

  // Started in reverse, the controller begins at the last point and finishes at the first.
  c.start(true);
  EXPECT_FLOAT_EQ(c.position().x, 10.0f);
  c.update(100.0f);
  EXPECT_TRUE(c.is_finished());
  EXPECT_FLOAT_EQ(c.position().x, 0.0f);
}

TEST(PositionsPathControllerTest, CrossesSeveralSegmentsAndEmptyOnesInOneUpdate) {
  PositionsPath path;
  for (const Point& p : {Point(0, 0), Point(3, 0), Point(3, 0), Point(3, 4), Point(3, 4)}) path.add(p);
  PositionsPathController c(path);
  c.start(false);
  // No speed was set, and a time of 5 covers 5 units. The zero-length segment must be skipped,
  // because dividing by its length would give NaN.
  c.update(5.0f);  // 3 along x, across the repeated point, 2 up
  EXPECT_FALSE(std::isnan(c.position().x));
  EXPECT_FLOAT_EQ(c.position().x, 3.0f);
  EXPECT_FLOAT_EQ(c.position().y, 2.0f);
  // 2 + 3 would reach y = 5, so the position stops at 4 and the empty last segment must not keep
  // the path from finishing.
  c.update(3.0f);  // past the last point and across the repeated end
  EXPECT_TRUE(c.is_finished());
  EXPECT_FLOAT_EQ(c.position().y, 4.0f);
  EXPECT_FLOAT_EQ(c.progress(), 1.0f);

  // An update of no time on a repeated first point leaves the point where it is.
  PositionsPath repeated;
  for (const Point& p : {Point(1, 1), Point(1, 1), Point(4, 1)}) repeated.add(p);
  PositionsPathController still(repeated);
  still.start(false);
  // With no time and no length the fraction along the segment would be 0 / 0, so exact equality is
  // checked here.
  still.update(0.0f);
  EXPECT_EQ(still.position().x, 1.0f);
  EXPECT_EQ(still.position().y, 1.0f);
}

}  // namespace
}  // namespace kite
}  // namespace dravo
