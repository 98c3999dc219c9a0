// Strip forming, drawer selection, conversion to fixed point and the fan, seen through spy
// drawers placed in every table entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "RasterTestSupport.h"
#include "framework/rasteriser/DrawTriangles.h"
#include "framework/rasteriser/DrawerTable.h"

namespace {

using Kite::RasterVertex;
using Kite::TriVertex;
using kite_test::FakeTexture;

// Checks what Kite::DrawTriangles hands to the drawers, without drawing a pixel. The fixture saves
// the global drawer table and fills every entry with a spy that knows its own index. Each spy call
// appends that index with copies of the vertices, texture and colour to gCalls, which the tests
// then read in call order. The table is put back after each test, so later tests in the same
// program get the real drawers again.
struct Call {
  int index;
  std::array<RasterVertex, 3> v;
  Kite::RasterTexture texture;
  Kite::RasterColor colour;
};
// Global because a table entry is a plain function pointer with nowhere to carry a context. SetUp
// empties it; a test that draws several times must clear it itself or count on from the earlier
// calls.
std::vector<Call> gCalls;

// Each index gets its own instance, so the recorded index tells which entry was selected.
// Vertices, texture and colour are copied, as the pointers need not outlive the call. The texture
// pointer is read even for untextured draws, so it must not be null.
template <int I>
void Spy(const RasterVertex* v, void*, int32_t, const Kite::RasterTexture* t, const Kite::RasterColor* c) {
  gCalls.push_back({I, {v[0], v[1], v[2]}, *t, *c});
}

template <int... I>
void InstallSpies(std::integer_sequence<int, I...>) {
  ((Kite::gTriangleRasterisers[I] = &Spy<I>), ...);
}

class Submission : public testing::Test {
 protected:
  void SetUp() override {
    std::copy(std::begin(Kite::gTriangleRasterisers), std::end(Kite::gTriangleRasterisers), saved_.begin());
    InstallSpies(std::make_integer_sequence<int, Kite::kTriangleDrawerCount>());
    gCalls.clear();
  }
  void TearDown() override { std::copy(saved_.begin(), saved_.end(), std::begin(Kite::gTriangleRasterisers)); }

  // A count of -100 stands for the size of the vector, which leaves -1 free as a real test value.
  // The pitch of 400 bytes is 100 pixels of 4 bytes.
  void Draw(const std::vector<TriVertex>& v, Kite::RasterTextureSource* tex = nullptr,
            Kite::RasterColor colour = {255, 255, 255, 255}, int32_t format = Kite::kFormat8888, bool smooth = false,
            bool vertexColours = false, Kite::RasterClip clip = {0, 0, 100, 100}, int32_t count = -100) {
    Kite::DrawTriangles(v.data(), count == -100 ? int32_t(v.size()) : count, tex, colour, 0, clip, pixels_.data(),
                        400, format, smooth, vertexColours);
  }

  std::array<Kite::TriangleDrawer, Kite::kTriangleDrawerCount> saved_{};
  std::vector<uint32_t> pixels_ = std::vector<uint32_t>(100 * 100);
};

TriVertex V(float x, float y, float u = 0, float v = 0, uint32_t colour = 0) { return {x, y, u, v, colour}; }

// The whole column of a 16.16 x. It identifies a vertex only while clipping leaves that vertex
// where it was.
int VertexId(const RasterVertex& v) { return v.x >> 16; }

TEST_F(Submission, StripSwapsTheLastTwoVerticesOfEveryOddTriangle) {
  // Vertex k sits at column 10 k so that the spy can tell them apart.
  const std::vector<TriVertex> strip = {V(0, 0), V(10, 50), V(20, 0), V(30, 50), V(40, 0)};
  Draw(strip);
  ASSERT_EQ(gCalls.size(), 3u);
  // Triangle 1 would be 1, 2, 3 in strip order; swapping its last two gives 1, 3, 2 and keeps the
  // winding the same as in triangles 0 and 2.
  const int expected[3][3] = {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}};
  for (int t = 0; t < 3; ++t) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(VertexId(gCalls[t].v[k]) / 10, expected[t][k]) << t << "," << k;
  }
}

TEST_F(Submission, FewerThanThreeVerticesDrawNothingButStillUpdateTheAlphaFlags) {
  const std::vector<TriVertex> strip = {V(0, 0), V(10, 50), V(20, 0)};
  // The strip itself holds a full triangle, so only the count can stop the draw.
  for (int32_t count : {-1, 0, 1, 2}) {
    FakeTexture tex(4, 4);
    Draw(strip, &tex, {255, 255, 255, 255}, Kite::kFormat8888, false, false, {0, 0, 100, 100}, count);
    EXPECT_EQ(tex.updates, 1) << count;
    EXPECT_EQ(tex.pixelRequests, 0) << count;
  }
  EXPECT_TRUE(gCalls.empty());
}

struct IndexCase {
  const char* name;
  bool textured;
  uint32_t texelFill;  // sets the texture's alpha flags
  Kite::RasterColor colour;
  int32_t format;
  bool smooth;
  bool vertexColours;
  int expected;
};

// The expected index is a sum of bits. The format gives 0x00 for 8888, 0x20 for 888, 0x40 for 565
// and 0x60 for 555, and a texture adds 0x10. Smooth adds 0x01, a colour other than all 255 adds
// 0x02, vertex colours add 0x04, and blending adds 0x08, which smooth also sets when there is a
// texture. So the 555 case is 0x60 + 0x10 + 0x04 = 0x74.
TEST_F(Submission, IndexIsFormatBitsOrLetters) {
  const Kite::RasterColor white{255, 255, 255, 255};
  const IndexCase cases[] = {
      {"opaque texture", true, 0xFF102030, white, Kite::kFormat8888, false, false, 0x10},
      {"smooth sets B and F", true, 0xFF102030, white, Kite::kFormat8888, true, false, 0x19},
      {"alpha 254 tints", true, 0xFF102030, {254, 255, 255, 255}, Kite::kFormat8888, false, false, 0x12},
      {"blue 254 tints", true, 0xFF102030, {255, 255, 255, 254}, Kite::kFormat8888, false, false, 0x12},
      {"partial alpha blends", true, 0x80102030, white, Kite::kFormat8888, false, false, 0x18},
      {"transparency blends", true, 0x00102030, white, Kite::kFormat8888, false, false, 0x18},
      {"888", true, 0xFF102030, white, Kite::kFormat888, false, false, 0x30},
      {"565 everything", true, 0x80102030, {1, 2, 3, 4}, Kite::kFormat565, true, true, 0x5F},
      {"555 vertex colours", true, 0xFF102030, white, Kite::kFormat555, false, true, 0x74},
      {"unknown format is 8888", true, 0xFF102030, white, 0x1234, false, false, 0x10},
      {"untextured", false, 0, white, Kite::kFormat8888, false, false, 0x00},
      {"untextured smooth: no B", false, 0, white, Kite::kFormat888, true, false, 0x21},
      {"untextured shaded", false, 0, {9, 9, 9, 9}, Kite::kFormat565, false, true, 0x46},
  };
  const std::vector<TriVertex> tri = {V(0, 0), V(10, 50), V(20, 0)};
  for (const IndexCase& c : cases) {
    gCalls.clear();
    FakeTexture tex(2, 2, c.texelFill);
    Draw(tri, c.textured ? &tex : nullptr, c.colour, c.format, c.smooth, c.vertexColours);
    ASSERT_EQ(gCalls.size(), 1u) << c.name;
    EXPECT_EQ(gCalls[0].index, c.expected) << c.name;
    // The colour arrives unchanged whether or not it selected a tinting drawer.
    EXPECT_EQ(gCalls[0].colour.alpha, c.colour.alpha) << c.name;
    EXPECT_EQ(gCalls[0].colour.blue, c.colour.blue) << c.name;
  }
}

TEST_F(Submission, PixelsAreAskedOnceForEverySurvivingTriangle) {
  FakeTexture tex(4, 4);
  const std::vector<TriVertex> strip = {V(0, 0), V(10, 50), V(20, 0), V(30, 50)};
  Draw(strip, &tex);
  EXPECT_EQ(tex.pixelRequests, 2);
  EXPECT_EQ(gCalls.size(), 2u);
  // The clip rectangle ends at column 99, so triangle 0 lies wholly to its right. Triangle 1 takes
  // in the vertex at column 10; its two cuts on the right bound leave three vertices, hence one
  // more call.
  const std::vector<TriVertex> outside = {V(200, 0), V(210, 50), V(220, 0), V(10, 50)};
  Draw(outside, &tex);
  EXPECT_EQ(tex.pixelRequests, 3);  // only the second triangle reaches into the clip rectangle
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(gCalls[2].texture.pixels, tex.texels.data());
  EXPECT_EQ(gCalls[2].texture.width, 4);
  EXPECT_EQ(gCalls[2].texture.texelCount, 16);
}

TEST_F(Submission, ClippedPolygonIsDrawnAsAFanFromItsFirstVertex) {
  // A triangle that contains the whole clip rectangle becomes its four corners: two calls.
  const std::vector<TriVertex> big = {V(-1000, -1000, 0, 0, 0xFF102030), V(3000, -1000, 0, 0, 0xFF102030),
                                      V(-1000, 3000, 0, 0, 0xFF102030)};
  // The bounds are the first and last column and row: 10 to 10 + 30 - 1 = 39, and 20 to 20 + 40 -
  // 1 = 59.
  Draw(big, nullptr, {255, 255, 255, 255}, Kite::kFormat8888, false, true, {10, 20, 30, 40});
  ASSERT_EQ(gCalls.size(), 2u);
  for (const Call& c : gCalls) {
    EXPECT_EQ(c.v[0].x, gCalls[0].v[0].x);
    EXPECT_EQ(c.v[0].y, gCalls[0].v[0].y);
    EXPECT_EQ(c.v[0].r, 0x10 << 16);
  }
  // A fan over four vertices is 0, 1, 2 and then 0, 2, 3, so the third vertex of the first call is
  // the second of the next.
  EXPECT_EQ(gCalls[0].v[2].x, gCalls[1].v[1].x);
  EXPECT_EQ(gCalls[0].v[2].y, gCalls[1].v[1].y);
  // The corners, widened by nothing: clipping already put them on the bounds.
  std::vector<std::pair<int32_t, int32_t>> corners;
  for (const RasterVertex& v : {gCalls[0].v[0], gCalls[0].v[1], gCalls[0].v[2], gCalls[1].v[2]})
    corners.push_back({v.x, v.y});
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {10 << 16, 20 << 16}, {39 << 16, 20 << 16}, {39 << 16, 59 << 16}, {10 << 16, 59 << 16}};
  // The corners are looked up in any order, since this test does not fix which one the fan starts
  // from.
  for (const auto& e : expected) EXPECT_NE(std::find(corners.begin(), corners.end(), e), corners.end());
}

TEST_F(Submission, ConversionTruncatesTowardZeroAndSaturatesTextureCoordinates) {
  FakeTexture tex(16, 8);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<TriVertex> tri = {V(10.75f, 2.99999f, 1.0f, 0.5f, 0x80402010), V(-0.5f, 50, nan, -1e30f),
                                      V(60, 0.25f, 1e30f, 0)};
  // The clip rectangle starts at -10 so that the vertex at x = -0.5 is converted uncut.
  Draw(tri, &tex, {255, 255, 255, 255}, Kite::kFormat8888, false, true, {-10, -10, 100, 100});
  ASSERT_EQ(gCalls.size(), 1u);
  const RasterVertex* v = gCalls[0].v.data();
  EXPECT_EQ(v[0].x, int32_t(10.75 * 65536));
  EXPECT_EQ(v[0].y, int32_t(double(2.99999f) * 65536));  // truncated, not rounded
  EXPECT_EQ(v[1].x, -32768);
  // Texture coordinates are scaled by the texture's size: u = 1.0 times width 16 is 16, and v =
  // 0.5 times height 8 is 4.
  EXPECT_EQ(v[0].u, 16 << 16);  // one column past the last texel
  EXPECT_EQ(v[0].v, 4 << 16);
  EXPECT_EQ(v[1].u, 0);  // NaN
  EXPECT_EQ(v[1].v, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(v[2].u, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(v[0].a, 0x80 << 16);
  EXPECT_EQ(v[0].r, 0x40 << 16);
  EXPECT_EQ(v[0].g, 0x20 << 16);
  EXPECT_EQ(v[0].b, 0x10 << 16);
}

TEST_F(Submission, NonFiniteTrianglesAreSkippedAndTheStripGoesOn) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float bad : {inf, -inf, nan}) {
    gCalls.clear();
    // Triangle 0 holds the bad vertex; triangles 1 and 2 do too; triangle 3 does not.
    const std::vector<TriVertex> strip = {V(bad, 0), V(10, 50), V(20, 0), V(30, 50), V(40, 0), V(50, 50)};
    Draw(strip);
    // Six vertices form four triangles, and vertex 0 belongs to the first one alone, so three
    // calls remain and the first of them starts at vertex 1, column 10.
    ASSERT_EQ(gCalls.size(), 3u);
    EXPECT_EQ(VertexId(gCalls[0].v[0]), 10);
    std::vector<TriVertex> badY = strip;
    badY[0] = V(0, bad);
    gCalls.clear();
    Draw(badY);
    EXPECT_EQ(gCalls.size(), 3u);
  }
}

TEST_F(Submission, FarAwayVerticesStayWithinHalfAPixelOfTheClipBounds) {
  const std::vector<TriVertex> tri = {V(-3e9f, 5), V(50, 1e30f), V(3e38f, -7e20f)};
  Draw(tri, nullptr, {255, 255, 255, 255}, Kite::kFormat8888, false, true, {5, 6, 20, 30});
  // Without this the loops below would pass on an empty list.
  ASSERT_FALSE(gCalls.empty());
  for (const Call& c : gCalls) {
    for (const RasterVertex& v : c.v) {
      // The clip rectangle gives columns 5 to 24 and rows 6 to 35; 0x8000 is half a pixel in
      // 16.16.
      EXPECT_GE(v.x, (5 << 16) - 0x8000);
      EXPECT_LE(v.x, (24 << 16) + 0x8000);
      EXPECT_GE(v.y, (6 << 16) - 0x8000);
      EXPECT_LE(v.y, (35 << 16) + 0x8000);
    }
  }
}

TEST_F(Submission, EmptyClipRectangleDrawsNothing) {
  // The triangle surrounds the rectangle, so only its emptiness can stop the draw. A width of 0
  // puts the right bound at 10 + 0 - 1 = 9, left of the left bound at 10.
  const std::vector<TriVertex> tri = {V(-100, -100), V(300, -100), V(-100, 300)};
  Draw(tri, nullptr, {255, 255, 255, 255}, Kite::kFormat8888, false, true, {10, 10, 0, 20});
  Draw(tri, nullptr, {255, 255, 255, 255}, Kite::kFormat8888, false, true, {10, 10, 20, 0});
  EXPECT_TRUE(gCalls.empty());
}

}  // namespace
