// The point and bilinear fetches on small textures, values worked out from the formulas.
#include "framework/rasteriser/TexelFetch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kite::raster::BilinearFetch;
using Kite::raster::PointFetch;

struct Texture {
  Texture(int32_t w, int32_t h, uint32_t fill) : width(w), texels(size_t(w) * h, fill) {}
  Kite::RasterTexture Raster() const { return {texels.data(), width, int32_t(texels.size())}; }
  int32_t width;
  std::vector<uint32_t> texels;
};

// Texel (x, y) of a 3 x 2 texture is 0xFF0000yx, every texel distinct.
Texture Numbered() {
  Texture t(3, 2, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) t.texels[y * 3 + x] = 0xFF000000u | uint32_t(y << 4 | x);
  return t;
}

struct FetchCase {
  const char* name;
  uint32_t u, v, expected;
};

TEST(TexelFetch, PointFetchRunsOnIntoTheNextRowAndReadsZeroPastTheEnd) {
  const Texture t = Numbered();
  const FetchCase cases[] = {
      {"first texel", 0, 0, 0xFF000000},
      {"inside a texel", 0x1FFFF, 0x1FFFF, 0xFF000011},
      {"one column past the width runs on", 3 << 16, 0, 0xFF000010},
      {"past the width on the last row", 3 << 16, 1 << 16, 0},
      {"index equal to the texel count", 0, 2 << 16, 0},
      {"slightly negative u", 0xFFFFC000u, 0, 0},
      {"negative v", 0, 0xFFFF0000u, 0},
  };
  for (const FetchCase& c : cases) EXPECT_EQ(PointFetch(c.u, c.v, t.Raster()), c.expected) << c.name;
  const Texture one(1, 1, 0x80402010);
  EXPECT_EQ(PointFetch(0xFFFF, 0xFFFF, one.Raster()), 0x80402010u);
  EXPECT_EQ(PointFetch(0x10000, 0, one.Raster()), 0u);
}

TEST(TexelFetch, BilinearFetchWeightsFourTexelsByDistanceAndAlpha) {
  const Texture white(4, 4, 0xFFFFFFFF);
  // At a texel's centre: weight 0xFFFE on one texel; alpha (0xFFFE * 255) >> 16, channels one less.
  EXPECT_EQ(BilinearFetch(0x18000, 0x18000, white.Raster()), 0xFEFDFDFDu);

  // Half way between four opaque texels of red 0, 100, 200, 255: weights 0x3FFF, 0x3FFF, 0x3FFF,
  // 0x4001, alpha weights 63 each; red (555 * 63) >> 8.
  Texture quad(2, 2, 0);
  quad.texels = {0xFF000000, 0xFF640000, 0xFFC80000, 0xFFFF0000};
  EXPECT_EQ(BilinearFetch(0x10000, 0x10000, quad.Raster()), 0xFC880000u);

  // Transparent texels add nothing.
  quad.texels = {0x00FFFFFF, 0xFF000000, 0x00FFFFFF, 0x00FFFFFF};
  EXPECT_EQ(BilinearFetch(0x10000, 0x10000, quad.Raster()), 0x3F000000u);

  // A 1 x 1 texture at its centre: three neighbours read 0.
  const Texture one(1, 1, 0xFFFFFFFF);
  EXPECT_EQ(BilinearFetch(0x8000, 0x8000, one.Raster()), 0xFEFDFDFDu);
}

TEST(TexelFetch, BilinearFetchFloorsEveryCoordinateIncludingZero) {
  // Texel (2, 0) opaque red, texel (0, 1) opaque blue. At u = 0x8000 (u' = 0) on row 1's centre
  // the fetch takes column 0 of row 1, never the last texel of row 0.
  Texture t(3, 3, 0);
  t.texels[2] = 0xFFFF0000;
  t.texels[3] = 0xFF0000FF;
  EXPECT_EQ(BilinearFetch(0x8000, 0x18000, t.Raster()), 0xFE0000FDu);
  EXPECT_EQ(BilinearFetch(0x8001, 0x18000, t.Raster()), 0xFE0000FDu);

  // An image drawn at a whole position samples its top-left texel at full weight.
  const Texture white(4, 4, 0xFFFFFFFF);
  EXPECT_EQ(BilinearFetch(0x8000, 0x8000, white.Raster()), 0xFEFDFDFDu);

  // u' = -0x4000: column -1 (before the texture: 0) weighs 0x3FFE, column 0 weighs 0xBFFF;
  // alpha (0xBFFF * 255) >> 16 = 191, blue (255 * 191) >> 8 = 190.
  Texture blue(2, 2, 0);
  blue.texels[0] = 0xFF0000FF;
  EXPECT_EQ(BilinearFetch(0x4000, 0x8000, blue.Raster()), 0xBF0000BEu);
}

}  // namespace
