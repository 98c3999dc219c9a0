// The clipper: the pass rules on small cases, and random triangles against a clip done wholly
// in double precision.
#include "framework/rasteriser/TriangleClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using Kite::TriVertex;

// Checks Kite::ClipTriangle, first on small cases with known results and then on 20000 random
// triangles against a double precision clip. The tests go through a wrapper that builds the
// null-terminated input list, runs the clipper and collects the pointers it returns. Those point
// either to the caller's own vertices, when they survive, or to records in the shared
// Kite::gClipVertexPool for the cuts, so a result should be read before the next clip.
struct Clipped {
  std::vector<const TriVertex*> out;
  int32_t count;
};

Clipped Clip(const TriVertex& a, const TriVertex& b, const TriVertex& c, float l, float r, float t, float bo) {
  const TriVertex* in[4] = {&a, &b, &c, nullptr};
  const TriVertex* out[Kite::kClipListSize];
  Clipped result;
  result.count = Kite::ClipTriangle(in, out, l, r, t, bo);
  result.out.assign(out, out + result.count);
  // The end marker is checked only when something is left; nothing is asked of the list at a count
  // of 0.
  if (result.count > 0) {
    EXPECT_EQ(out[result.count], nullptr);
  }
  return result;
}

bool FromPool(const TriVertex* v) {
  return v >= Kite::gClipVertexPool && v < Kite::gClipVertexPool + Kite::kClipPoolSize;
}

TEST(TriangleClip, InsideTriangleKeepsItsPointersAndUsesNoPoolRecord) {
  const TriVertex a{1, 1, 0, 0, 0}, b{9, 2, 0, 0, 0}, c{5, 9, 0, 0, 0};
  const Clipped r = Clip(a, b, c, 0, 9, 0, 9);
  ASSERT_EQ(r.count, 3);
  EXPECT_EQ(r.out[0], &a);
  EXPECT_EQ(r.out[1], &b);
  EXPECT_EQ(r.out[2], &c);
  EXPECT_EQ(Kite::gClipVertexCount, 0);
}

TEST(TriangleClip, FirstVertexLeftOfTheRectangleGivesTwoCutsOnTheLeftBound) {
  const TriVertex a{-10, 5, 0, 0, 0xFF000000}, b{10, 0, 1, 0, 0xFFFFFFFF}, c{10, 10, 1, 1, 0xFFFFFFFF};
  // The edges from a to b and from c to a both cross x = 0 half way, as (0 + 10) / (10 + 10) =
  // 0.5. That gives y = 2.5 and y = 7.5, and a is replaced by these two cuts at the ends of the
  // list.
  const Clipped r = Clip(a, b, c, 0, 20, -5, 20);
  ASSERT_EQ(r.count, 4);
  EXPECT_TRUE(FromPool(r.out[0]));
  EXPECT_EQ(r.out[1], &b);
  EXPECT_EQ(r.out[2], &c);
  EXPECT_TRUE(FromPool(r.out[3]));
  EXPECT_FLOAT_EQ(r.out[0]->x, 0);
  EXPECT_FLOAT_EQ(r.out[0]->y, 2.5f);
  EXPECT_FLOAT_EQ(r.out[0]->u, 0.5f);
  EXPECT_FLOAT_EQ(r.out[3]->y, 7.5f);
  // Black to white at t = 0.5: 127.5 truncates to 127 in every channel; alpha stays 255.
  EXPECT_EQ(r.out[0]->colour, 0xFF7F7F7Fu);
}

TEST(TriangleClip, BoundsAreInclusive) {
  const float right = 9;
  const TriVertex a{1, 1, 0, 0, 0}, b{5, 9, 0, 0, 0};
  // The next float above 9 is already outside, so that vertex gives way to two cuts and the count
  // rises to 4.
  const TriVertex onBound{right, 2, 0, 0, 0}, past{std::nextafter(right, 100.0f), 2, 0, 0, 0};
  EXPECT_EQ(Clip(a, onBound, b, 0, right, 0, 9).count, 3);
  EXPECT_EQ(Kite::gClipVertexCount, 0);
  EXPECT_EQ(Clip(a, past, b, 0, right, 0, 9).count, 4);
}

TEST(TriangleClip, TriangleAroundTheRectangleBecomesItsCornersInWindingOrder) {
  const TriVertex a{-100, -100, 0, 0, 0}, b{300, -100, 0, 0, 0}, c{-100, 300, 0, 0, 0};
  const Clipped r = Clip(a, b, c, 10, 39, 20, 59);
  ASSERT_EQ(r.count, 4);
  // Walk the polygon from the corner (10, 20): clockwise on screen like a, b, c.
  int start = 0;
  while (start < 4 && !(r.out[start]->x == 10 && r.out[start]->y == 20)) ++start;
  ASSERT_LT(start, 4);
  // The result is a ring that may start at any corner, so it is compared from the corner found
  // above, with the index wrapping round.
  const float expected[4][2] = {{10, 20}, {39, 20}, {39, 59}, {10, 59}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(r.out[(start + k) % 4]->x, expected[k][0], 1e-4) << k;
    EXPECT_NEAR(r.out[(start + k) % 4]->y, expected[k][1], 1e-4) << k;
  }
}

TEST(TriangleClip, EmptyRectangleRemovesEverything) {
  const TriVertex a{-100, -100, 0, 0, 0}, b{300, -100, 0, 0, 0}, c{-100, 300, 0, 0, 0};
  // With the right bound left of the left bound, no x can satisfy both; the second call does the
  // same with the rows.
  EXPECT_EQ(Clip(a, b, c, 10, 9, 0, 50).count, 0);
  EXPECT_EQ(Clip(a, b, c, 0, 50, 10, 9).count, 0);
}

// Sutherland-Hodgman in double throughout, as the reference.
struct D {
  double x, y, u;
};
// Clips a closed polygon against one bound, the last point joining the first. A point on the bound
// counts as inside. The cut is measured from the outside point, so an edge gives the same cut in
// either direction: with bound 10, from x = 0 outside to x = 40 inside, t = 0.25. The divisor
// cannot be zero, because the two ends lie on different sides.
std::vector<D> ReferencePass(const std::vector<D>& in, int axis, double bound, bool keepBelow) {
  std::vector<D> out;
  auto coord = [axis](const D& d) { return axis == 0 ? d.x : d.y; };
  auto outside = [&](const D& d) { return keepBelow ? coord(d) > bound : coord(d) < bound; };
  for (size_t k = 0; k < in.size(); ++k) {
    const D& cur = in[k];
    const D& next = in[(k + 1) % in.size()];
    if (!outside(cur)) out.push_back(cur);
    if (outside(cur) != outside(next)) {
      const D& o = outside(cur) ? cur : next;
      const D& i = outside(cur) ? next : cur;
      const double t = (bound - coord(o)) / (coord(i) - coord(o));
      out.push_back({o.x + (i.x - o.x) * t, o.y + (i.y - o.y) * t, o.u + (i.u - o.u) * t});
    }
  }
  return out;
}

TEST(TriangleClip, AgreesWithADoublePrecisionClipOnRandomTriangles) {
  std::mt19937 rng(1234);
  const float l = 10, r = 90, t = 20, b = 70;
  int cut = 0;
  for (int iter = 0; iter < 20000; ++iter) {
    // Mostly near the rectangle, sometimes very far away.
    const double spread = iter % 10 == 0 ? 1e7 : 200;
    std::uniform_real_distribution<float> coord(float(-spread), float(spread));
    TriVertex v[3];
    // Adding 50 centres the vertices near the middle of the rectangle, so that many triangles
    // cross it.
    for (TriVertex& x : v) x = {coord(rng) + 50, coord(rng) + 50, coord(rng), 0, 0};
    const Clipped got = Clip(v[0], v[1], v[2], l, r, t, b);
    std::vector<D> ref;
    for (const TriVertex& x : v) ref.push_back({x.x, x.y, x.u});
    // The results are compared index by index, so the reference must yield the same vertex order
    // and the same starting vertex as the clipper.
    ref = ReferencePass(ref, 0, l, false);
    if (ref.size() >= 3) ref = ReferencePass(ref, 0, r, true);
    if (ref.size() >= 3) ref = ReferencePass(ref, 1, t, false);
    if (ref.size() >= 3) ref = ReferencePass(ref, 1, b, true);
    // One or two leftover points are no polygon and must match a count of 0.
    if (ref.size() < 3) ref.clear();
    ASSERT_EQ(size_t(got.count), ref.size()) << iter;
    if (got.count > 3) ++cut;
    for (int32_t k = 0; k < got.count; ++k) {
      // The allowance grows with the coordinates, as float precision falls: about 0.0012 for a
      // spread of 200 and about 10 for 1e7.
      const double tol = 1e-6 * spread + 1e-3;
      EXPECT_NEAR(got.out[k]->x, ref[k].x, tol) << iter;
      EXPECT_NEAR(got.out[k]->y, ref[k].y, tol) << iter;
      EXPECT_NEAR(got.out[k]->u, ref[k].u, 1e-5 * spread + 1e-3) << iter;
      // Every vertex lies on or inside the bounds, to within float rounding of the bound.
      EXPECT_GE(got.out[k]->x, l - 1e-3);
      EXPECT_LE(got.out[k]->x, r + 1e-3);
      EXPECT_GE(got.out[k]->y, t - 1e-3);
      EXPECT_LE(got.out[k]->y, b + 1e-3);
    }
  }
  // Makes sure the random set really exercised cutting, not just triangles kept whole or removed.
  EXPECT_GT(cut, 1000);
}

}  // namespace
