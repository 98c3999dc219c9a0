// The scanline frame: which pixels a triangle covers, the values its interpolants take there,
// and that slivers and meshes never cover a pixel outside their triangle or twice.
#include "framework/rasteriser/TriangleFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "RasterTestSupport.h"
#include "framework/rasteriser/Drawers.h"

namespace {

using Kite::RasterVertex;
using kite_test::Fixed;

// Counts visits per pixel of a W x H grid of 4-byte pixels and keeps the u, v of the last visit.
struct CoverageGrid {
  static constexpr int W = 128, H = 128;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(W * H);
  std::vector<int> visits = std::vector<int>(W * H);
  std::vector<uint32_t> u = std::vector<uint32_t>(W * H), v = std::vector<uint32_t>(W * H);
  int minX = W, maxX = -1, minY = H, maxY = -1;  // bounds of the visited pixels

  void operator()(uint8_t* px, int32_t count, uint32_t* it, const uint32_t* grad) {
    for (; count > 0; --count, px += 4) {
      const ptrdiff_t i = reinterpret_cast<uint32_t*>(px) - pixels.data();
      ASSERT_TRUE(i >= 0 && i < W * H) << "pixel outside the grid";
      ++visits[i];
      minX = std::min(minX, int(i % W)), maxX = std::max(maxX, int(i % W));
      minY = std::min(minY, int(i / W)), maxY = std::max(maxY, int(i / W));
      u[i] = it[0];
      v[i] = it[1];
      it[0] += grad[0];
      it[1] += grad[1];
    }
  }
  void Draw(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
    const RasterVertex tri[3] = {a, b, c};
    Kite::raster::WalkTriangle<4, Kite::raster::Interpolants<true, false>>(tri, pixels.data(), W * 4, *this);
  }
  int At(int x, int y) const { return visits[y * W + x]; }
  int Total() const {
    int n = 0;
    for (int c : visits) n += c;
    return n;
  }
};

TEST(TriangleFrame, SquareFanCoversItsCellsExactlyOnce) {
  CoverageGrid g;
  const RasterVertex p[4] = {Fixed(99, 0), Fixed(99, 99), Fixed(0, 99), Fixed(0, 0)};
  g.Draw(p[0], p[1], p[2]);
  g.Draw(p[0], p[2], p[3]);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) ASSERT_EQ(g.At(x, y), (x < 99 && y < 99) ? 1 : 0) << x << "," << y;
  }
}

struct PixelCase {
  const char* name;
  double ax, ay, bx, by, cx, cy;
  int x, y;
  bool covered;
};

TEST(TriangleFrame, TopLeftRule) {
  const PixelCase cases[] = {
      {"top vertex row is drawn", 0, 5, 20, 5, 0, 15, 5, 5, true},
      {"row above the top is not", 0, 5, 20, 5, 0, 15, 5, 4, false},
      {"bottom vertex row is not", 0, 0, 20, 0, 10, 5, 10, 5, false},
      {"row above the bottom is", 0, 0, 20, 0, 10, 5, 10, 4, true},
      {"left edge column is drawn", 7, 0, 7, 20, 20, 10, 7, 10, true},
      {"right edge column is not", 7, 0, 7, 20, 0, 10, 7, 10, false},
      {"column left of a right edge is", 7, 0, 7, 20, 0, 10, 6, 10, true},
      {"flat top, first row", 0, 3, 10, 3, 5, 9, 5, 3, true},
      {"flat bottom, last row is not", 5, 3, 0, 9, 10, 9, 5, 9, false},
      {"flat bottom, row above is", 5, 3, 0, 9, 10, 9, 5, 8, true},
  };
  for (const PixelCase& c : cases) {
    CoverageGrid g;
    g.Draw(Fixed(c.ax, c.ay), Fixed(c.bx, c.by), Fixed(c.cx, c.cy));
    EXPECT_EQ(g.At(c.x, c.y), c.covered ? 1 : 0) << c.name;
  }
}

TEST(TriangleFrame, DegenerateTrianglesDrawNothing) {
  const double tris[][6] = {
      {0, 5.2, 40, 5.9, 20, 5.5},   // all three within one row band
      {0, 0, 10, 10, 20, 20},       // collinear, middle on the long edge
      {3, 3, 3, 3, 3, 3},           // one point
      {0, 0, 0, 0, 0, 50},          // zero width
  };
  for (const auto& t : tris) {
    CoverageGrid g;
    g.Draw(Fixed(t[0], t[1]), Fixed(t[2], t[3]), Fixed(t[4], t[5]));
    EXPECT_EQ(g.Total(), 0) << t[0] << "," << t[1];
  }
}

TEST(TriangleFrame, InterpolantsFollowThePlaneAndDoNotDependOnVertexOrder) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> pos(0, 120);
  for (int iter = 0; iter < 60; ++iter) {
    // u = x and v = y (in 16.16), so at pixel (c, r) the values are c and r, up to the floors of
    // the steps (about one unit a row and a pixel).
    RasterVertex p[3];
    for (RasterVertex& q : p) {
      const double x = pos(rng), y = pos(rng);
      q = Fixed(x, y, x, y);
    }
    CoverageGrid first;
    first.Draw(p[0], p[1], p[2]);
    for (int y = 0; y < CoverageGrid::H; ++y) {
      for (int x = 0; x < CoverageGrid::W; ++x) {
        if (!first.At(x, y)) continue;
        EXPECT_NEAR(double(int32_t(first.u[y * CoverageGrid::W + x])), x * 65536.0, 300) << iter;
        EXPECT_NEAR(double(int32_t(first.v[y * CoverageGrid::W + x])), y * 65536.0, 300) << iter;
      }
    }
    if (p[0].y == p[1].y || p[1].y == p[2].y || p[0].y == p[2].y) continue;
    CoverageGrid other;
    other.Draw(p[2], p[0], p[1]);
    EXPECT_EQ(other.visits, first.visits) << iter;
    EXPECT_EQ(other.u, first.u) << iter;
    EXPECT_EQ(other.v, first.v) << iter;
  }
}

TEST(TriangleFrame, RandomMeshesWithSharedEdgesVisitNoPixelTwice) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> jitter(-0.2, 0.2);
  constexpr int N = 8;
  constexpr double cell = 15.0;
  for (int iter = 0; iter < 40; ++iter) {
    // A grid of points; inner ones jittered (little enough that every quad stays convex), outer
    // ones on the square [0, 120].
    double px[N + 1][N + 1], py[N + 1][N + 1];
    for (int j = 0; j <= N; ++j) {
      for (int i = 0; i <= N; ++i) {
        const bool innerX = i > 0 && i < N, innerY = j > 0 && j < N;
        px[j][i] = (i + (innerX ? jitter(rng) : 0)) * cell;
        py[j][i] = (j + (innerY ? jitter(rng) : 0)) * cell;
      }
    }
    CoverageGrid g;
    for (int j = 0; j < N; ++j) {
      for (int i = 0; i < N; ++i) {
        const RasterVertex a = Fixed(px[j][i], py[j][i]), b = Fixed(px[j][i + 1], py[j][i + 1]);
        const RasterVertex c = Fixed(px[j + 1][i + 1], py[j + 1][i + 1]), d = Fixed(px[j + 1][i], py[j + 1][i]);
        if ((i + j + iter) % 2) {
          g.Draw(a, b, c);
          g.Draw(a, c, d);
        } else {
          g.Draw(b, c, d);
          g.Draw(b, d, a);
        }
      }
    }
    int once = 0;
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 120; ++x) {
        ASSERT_LE(g.At(x, y), 1) << iter << ": " << x << "," << y;
        once += g.At(x, y);
      }
    }
    EXPECT_EQ(g.Total(), once);
    EXPECT_GE(once, 120 * 120 - 8) << iter;  // at most a stray pixel where a span clamp bites
  }
}

TEST(TriangleFrame, SliversNeverLeaveTheirTrianglesRowsAndColumns) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int32_t> x(0, 127 << 16), tiny(1, 0x200);
  int drawn = 0;
  CoverageGrid g;
  for (int iter = 0; iter < 5000; ++iter) {
    // Almost horizontal: less than a hundredth of a pixel tall, often across a row boundary.
    RasterVertex p[3] = {};
    const int32_t y0 = (int32_t(rng() % 100) << 16) - tiny(rng) / 2;
    for (RasterVertex& q : p) {
      q.x = x(rng);
      q.y = y0 + tiny(rng);
    }
    g.minX = g.minY = 1 << 20;
    g.maxX = g.maxY = -1;
    g.Draw(p[0], p[1], p[2]);
    int32_t minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const RasterVertex& q : p) {
      minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
      minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    auto ceilWhole = [](int32_t v) { return (v + 0xFFFF) >> 16; };
    if (g.maxX < 0) continue;
    ASSERT_GE(g.minX, ceilWhole(minX)) << iter;
    ASSERT_LT(g.maxX, ceilWhole(maxX)) << iter;
    ASSERT_GE(g.minY, ceilWhole(minY)) << iter;
    ASSERT_LT(g.maxY, ceilWhole(maxY)) << iter;
    ++drawn;
  }
  EXPECT_GT(drawn, 100);
}

TEST(TriangleFrame, DrawNothingDrawerLeavesTheDestination) {
  std::vector<uint32_t> dst(64 * 64, 0x12345678);
  const RasterVertex tri[3] = {Fixed(0, 0), Fixed(60, 5), Fixed(10, 60)};
  Kite::DrawTriangle_None(tri, dst.data(), 64 * 4, nullptr, nullptr);
  for (uint32_t p : dst) ASSERT_EQ(p, 0x12345678u);
}

}  // namespace
