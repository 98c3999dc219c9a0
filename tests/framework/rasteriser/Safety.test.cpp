// Random draws through every table entry, with far-away vertices, slivers and odd texture
// coordinates: nothing outside the clip rectangle (and nothing in the guard bands around the
// destination) may change. Run under ASan and UBSan in CI.
#include <gtest/gtest.h>

#include <random>

#include "RasterTestSupport.h"
#include "framework/rasteriser/DrawTriangles.h"
#include "framework/rasteriser/DrawerTable.h"

namespace {

using kite_test::FakeTexture;
using kite_test::GuardedSurface;

float RandomCoordinate(std::mt19937& rng, float size) {
  switch (rng() % 8) {
    case 0:
      return std::uniform_real_distribution<float>(-1e30f, 1e30f)(rng);
    case 1:
      return std::uniform_real_distribution<float>(-1e6f, 1e6f)(rng);
    case 2:  // near a whole or half pixel
      return float(int(rng() % 80) - 10) + (rng() % 2 ? 0.5f : 0.0f) + float(int(rng() % 3) - 1) * 1e-4f;
    default:
      return std::uniform_real_distribution<float>(-20, size + 20)(rng);
  }
}

TEST(RasteriserSafety, RandomDrawsStayInsideTheClipRectangle) {
  Kite::InitTriangleRasterisers();
  std::mt19937 rng(2024);
  const int32_t formats[4] = {Kite::kFormat8888, Kite::kFormat888, Kite::kFormat565, Kite::kFormat555};
  int drawn = 0;
  for (int iter = 0; iter < 3000; ++iter) {
    const int32_t format = formats[iter % 4];
    GuardedSurface dst(48, 40, kite_test::BytesOf(format));
    dst.Fill(0x77777777);
    // The clip rectangle lies within the destination, as callers guarantee.
    const Kite::RasterClip clip{int32_t(rng() % 10), int32_t(rng() % 10), int32_t(rng() % 39), int32_t(rng() % 31)};
    FakeTexture tex(int32_t(1 + rng() % 9), int32_t(1 + rng() % 9));
    for (uint32_t& t : tex.texels) t = rng() % 3 == 0 ? 0xFFFFFFFF : rng();
    Kite::TriVertex v[6];
    const bool sliver = iter % 5 == 0;
    for (Kite::TriVertex& p : v) {
      p.x = RandomCoordinate(rng, 48);
      p.y = sliver ? 20.0f + float(rng() % 100) * 1e-4f : RandomCoordinate(rng, 40);
      p.u = std::uniform_real_distribution<float>(-2, 3)(rng);
      p.v = std::uniform_real_distribution<float>(-2, 3)(rng);
      p.colour = rng();
    }
    const Kite::RasterColor colour{int32_t(rng() % 257), int32_t(rng() % 257), int32_t(rng() % 257),
                                   int32_t(rng() % 257)};
    Kite::DrawTriangles(v, 6, rng() % 4 ? &tex : nullptr, colour, 0, clip, dst.Pixels(), dst.pitch, format,
                        rng() % 2, rng() % 2);
    ASSERT_TRUE(dst.GuardsIntact()) << iter;
    bool changed = false;
    for (int y = 0; y < dst.height; ++y) {
      for (int x = 0; x < dst.width; ++x) {
        // The clip rectangle's last column and row are never drawn either.
        const bool inside = x >= clip.x && x < clip.x + clip.width - 1 && y >= clip.y && y < clip.y + clip.height - 1;
        const bool same = dst.Get(x, y) == (dst.bytes == 4 ? 0x77777777u : 0x7777u);
        if (!inside) {
          ASSERT_TRUE(same) << iter << ": " << x << "," << y;
        }
        changed = changed || !same;
      }
    }
    drawn += changed;
  }
  EXPECT_GT(drawn, 500);
}

}  // namespace
