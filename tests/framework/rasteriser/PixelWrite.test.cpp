// Writes into the four pixel formats: opaque packings, the composites (the 16-bit ones
// exhaustively against the per-channel formulas), and the plain and blended textured drawers.
#include "framework/rasteriser/PixelWrite.h"

#include <gtest/gtest.h>

#include <vector>

#include "RasterTestSupport.h"
#include "framework/rasteriser/DrawTriangles.h"
#include "framework/rasteriser/DrawerTable.h"
#include "framework/rasteriser/Drawers.h"

namespace {

using Kite::raster::Composite;
using Kite::raster::Format;
using kite_test::DrawSquare;
using kite_test::FakeTexture;
using kite_test::GuardedSurface;

uint32_t Composited8888(uint32_t dst, uint32_t sA, uint32_t r, uint32_t g, uint32_t b) {
  uint8_t p[4];
  Kite::raster::Store32(p, dst);
  Composite<Format::k8888>(p, sA, r, g, b);
  return Kite::raster::Load32(p);
}

// A texel composited as the point-sampled blended drawers do: premultiplied by its own alpha.
uint32_t TexelOver8888(uint32_t texel, uint32_t dst) {
  const uint32_t a = texel >> 24;
  return Composited8888(dst, a, ((texel >> 16 & 0xFF) * a) >> 8, ((texel >> 8 & 0xFF) * a) >> 8,
                        ((texel & 0xFF) * a) >> 8);
}

TEST(PixelWrite, Composite8888Examples) {
  EXPECT_EQ(TexelOver8888(0x80C86432, 0x00000000), 0x7FC86432u);
  EXPECT_EQ(TexelOver8888(0x80C86432, 0xFFFFFFFF), 0xFFE3B198u);
  EXPECT_EQ(TexelOver8888(0x80C86432, 0x80FFFFFF), 0xBFDA9776u);
  EXPECT_EQ(TexelOver8888(0x09FFFFFF, 0x00000000), 0x08E3E3E3u);
  EXPECT_EQ(TexelOver8888(0xEFFFFFFF, 0xFF000000), 0xFFEEEEEEu);
}

TEST(PixelWrite, Composite8888LeavesTwoZeroAlphasAndHoldsAQuotientOf256) {
  // sA 0 over alpha 0: no coverage to divide by; the pixel stays as it was.
  EXPECT_EQ(Composited8888(0x00123456, 0, 0, 0, 0), 0x00123456u);
  // A channel equal to sA over alpha 0 gives 256 * P / sA = 256: held at 255.
  EXPECT_EQ(Composited8888(0x00000000, 100, 100, 50, 0), 0x63FF8000u);
  // sA 0 over a covered pixel: alpha drops by one, channels are divided back.
  EXPECT_EQ(Composited8888(0x80FFFFFF, 0, 0, 0, 0), 0x7FFEFEFEu);
}

// The shortcut through a reciprocal against the plain division, for every source alpha,
// destination alpha and destination channel, with sources of 0, sA and 255 (the last two give
// quotients of 256 over alpha 0).
TEST(PixelWrite, Composite8888MatchesTheDivisionExhaustively) {
  for (uint32_t sA = 0; sA < 256; ++sA) {
    const uint32_t inv = 256 - sA;
    for (uint32_t dA = 0; dA < 256; ++dA) {
      const uint32_t g = 256 - (((256 - dA) * inv) >> 8);
      for (uint32_t dc = 0; dc < 256; ++dc) {
        const uint32_t d = dA << 24 | dc << 16 | (dc ^ 0x55) << 8 | (255 - dc);
        const uint32_t got = Composited8888(d, sA, 0, sA, 255);
        if (g == 0) {
          ASSERT_EQ(got, d);
          continue;
        }
        auto expect = [&](uint32_t p, uint32_t c) {
          const uint32_t q = (p * 256 + ((c * dA) >> 8) * inv) / g;
          return q > 255 ? 255 : q;
        };
        ASSERT_EQ(got, (g - 1) << 24 | expect(0, dc) << 16 | expect(sA, dc ^ 0x55) << 8 | expect(255, 255 - dc))
            << sA << "," << dA << "," << dc;
      }
    }
  }
}

template <Format F>
void CheckSixteenBitCompositeExhaustively(int greenBits) {
  const int redShift = greenBits == 6 ? 11 : 10;
  const uint32_t greenMax = (1u << greenBits) - 1;
  for (uint32_t sA = 0; sA < 256; ++sA) {
    const uint32_t k = (255 - sA) >> 3;
    for (uint32_t d = 0; d < 0x10000; ++d) {
      // A source colour that varies with the destination, premultiplied by sA.
      const uint32_t pr = (((d * 7) & 0xFF) * sA) >> 8, pg = (((d * 13 + 5) & 0xFF) * sA) >> 8;
      const uint32_t pb = (((d * 31 + 11) & 0xFF) * sA) >> 8;
      uint8_t px[2];
      Kite::raster::Store16(px, d);
      Composite<F>(px, sA, pr, pg, pb);
      const uint32_t r = (pr >> 3) + ((((d >> redShift) & 0x1F) * k) >> 5);
      const uint32_t g = (pg >> (8 - greenBits)) + ((((d >> 5) & greenMax) * k) >> 5);
      const uint32_t b = (pb >> 3) + (((d & 0x1F) * k) >> 5);
      ASSERT_EQ(Kite::raster::Load16(px), r << redShift | g << 5 | b) << sA << "," << d;
    }
  }
}

TEST(PixelWrite, Composite565IsExactlyThePerChannelFormula) { CheckSixteenBitCompositeExhaustively<Format::k565>(6); }
TEST(PixelWrite, Composite555IsExactlyThePerChannelFormula) { CheckSixteenBitCompositeExhaustively<Format::k555>(5); }

TEST(PixelWrite, OpaquePackingsTruncate) {
  EXPECT_EQ(Kite::raster::Pack565(0x102030), (2 << 11) | (8 << 5) | 6);
  EXPECT_EQ(Kite::raster::Pack555(0x102030), (2 << 10) | (4 << 5) | 6);
  EXPECT_EQ(Kite::raster::Pack565(0x123456), (2 << 11) | (13 << 5) | 10);
  EXPECT_EQ(Kite::raster::Pack555(0x123456), (2 << 10) | (6 << 5) | 10);
}

// The texel 0x80C86432 (alpha 128) composited over white by each format's TB drawer.
TEST(PixelWrite, BlendedTexelOverWhiteInEveryFormat) {
  const FakeTexture tex(1, 1, 0x80C86432);
  const Kite::RasterTexture raster = tex.Raster();
  const Kite::RasterColor white{255, 255, 255, 255};
  struct Case {
    Kite::TriangleDrawer drawer;
    int32_t bytes;
    uint32_t before, after;
  } cases[] = {
      {&Kite::DrawTriangle_8888_TB, 4, 0xFFFFFFFF, 0xFFE3B198},
      {&Kite::DrawTriangle_888_TB, 4, 0x00FFFFFF, 0xFFE2B097},
      {&Kite::DrawTriangle_565_TB, 2, 0xFFFF, 26u << 11 | 41u << 5 | 17},
      {&Kite::DrawTriangle_555_TB, 2, 0xFFFF, 26u << 10 | 20u << 5 | 17},
      {&Kite::DrawTriangle_555_TB, 2, 0x7FFF, 26u << 10 | 20u << 5 | 17},
  };
  for (const Case& c : cases) {
    GuardedSurface dst(4, 4, c.bytes);
    dst.Fill(c.before);
    DrawSquare(c.drawer, dst, &raster, white, 0.5, 0.5, 0);
    EXPECT_EQ(dst.Get(2, 2), c.after) << c.bytes << " " << std::hex << c.before;
    EXPECT_TRUE(dst.GuardsIntact());
  }
}

TEST(PixelWrite, BlendedThresholdsOnTheTexelAlpha) {
  const Kite::RasterColor white{255, 255, 255, 255};
  struct Case {
    uint32_t texel, expected;
  } cases[] = {
      {0x08FFFFFF, 0xFF000000},  // alpha 8: untouched
      {0x09FFFFFF, 0xFF080808},  // alpha 9: composited
      {0xEFFFFFFF, 0xFFEEEEEE},  // alpha 239: composited
      {0xF0123456, 0xFF123456},  // alpha 240: the texel itself, opaque
  };
  for (const Case& c : cases) {
    const FakeTexture tex(1, 1, c.texel);
    const Kite::RasterTexture raster = tex.Raster();
    GuardedSurface dst(4, 4, 4);
    dst.Fill(0xFF000000);
    DrawSquare(&Kite::DrawTriangle_8888_TB, dst, &raster, white, 0.5, 0.5, 0);
    EXPECT_EQ(dst.Get(1, 1), c.expected) << std::hex << c.texel;
  }
  // A fetch outside the texture leaves the pixel; the opaque drawers write black there.
  const FakeTexture tex(1, 1, 0xFFFFFFFF);
  const Kite::RasterTexture raster = tex.Raster();
  GuardedSurface dst(4, 4, 4);
  dst.Fill(0xFF123456);
  DrawSquare(&Kite::DrawTriangle_8888_TB, dst, &raster, white, 1.5, 0.5, 0);
  EXPECT_EQ(dst.Get(1, 1), 0xFF123456u);
  DrawSquare(&Kite::DrawTriangle_8888_T, dst, &raster, white, 1.5, 0.5, 0);
  EXPECT_EQ(dst.Get(1, 1), 0xFF000000u);
  GuardedSurface dst16(4, 4, 2);
  dst16.Fill(0x1234);
  DrawSquare(&Kite::DrawTriangle_565_T, dst16, &raster, white, 1.5, 0.5, 0);
  EXPECT_EQ(dst16.Get(1, 1), 0u);
}

TEST(PixelWrite, FilteredBlendWritesThePremultipliedValueOrComposites) {
  const Kite::RasterColor white{255, 255, 255, 255};
  // Opaque white at a texel centre: alpha 254 >= 240, written as the filtered 253s.
  FakeTexture tex(4, 4, 0xFFFFFFFF);
  Kite::RasterTexture raster = tex.Raster();
  GuardedSurface dst(4, 4, 4);
  DrawSquare(&Kite::DrawTriangle_8888_TBF, dst, &raster, white, 1.5, 1.5, 0);
  EXPECT_EQ(dst.Get(0, 0), 0xFFFDFDFDu);
  // Texels of alpha 240 filter to at most 239: composited, never opaque.
  FakeTexture faint(4, 4, 0xF0FFFFFF);
  raster = faint.Raster();
  dst.Fill(0xFF000000);
  DrawSquare(&Kite::DrawTriangle_8888_TBF, dst, &raster, white, 1.5, 1.5, 0);
  const uint32_t got = dst.Get(0, 0);
  EXPECT_EQ(got >> 24, 0xFFu);
  EXPECT_LT(got & 0xFF, 0xEFu);
}

// A point-sampled image drawn at a whole position through DrawTriangles, its corners moved half
// a pixel up and left as the matrix blit does, lands texel for pixel.
TEST(PixelWrite, OneToOneCopiesInEveryFormat) {
  Kite::InitTriangleRasterisers();
  constexpr int W = 7, H = 5;
  FakeTexture tex(W, H);
  for (int i = 0; i < W * H; ++i) tex.texels[i] = 0xFF000000u | uint32_t(i * 0x2F1B37);
  for (int32_t format : {Kite::kFormat8888, Kite::kFormat888, Kite::kFormat565, Kite::kFormat555}) {
    GuardedSurface dst(W + 1, H + 1, kite_test::BytesOf(format));
    dst.Fill(0x5A5A5A5A);
    const float l = -0.5f, t = -0.5f, r = W - 0.5f, b = H - 0.5f;
    const Kite::TriVertex quad[4] = {{l, t, 0, 0, 0}, {r, t, 1, 0, 0}, {l, b, 0, 1, 0}, {r, b, 1, 1, 0}};
    Kite::DrawTriangles(quad, 4, &tex, {255, 255, 255, 255}, 0, {0, 0, W + 1, H + 1}, dst.Pixels(), dst.pitch,
                        format, false, false);
    for (int y = 0; y <= H; ++y) {
      for (int x = 0; x <= W; ++x) {
        uint32_t expected = dst.bytes == 4 ? 0x5A5A5A5A : 0x5A5A;
        if (x < W && y < H) {
          const uint32_t t = tex.texels[y * W + x];
          expected = format == Kite::kFormat565   ? Kite::raster::Pack565(t)
                     : format == Kite::kFormat555 ? Kite::raster::Pack555(t)
                                                  : t;
        }
        ASSERT_EQ(dst.Get(x, y), expected) << std::hex << format << " " << x << "," << y;
      }
    }
    EXPECT_TRUE(dst.GuardsIntact());
  }
}

}  // namespace
