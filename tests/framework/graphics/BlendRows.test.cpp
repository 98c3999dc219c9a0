// The blending rows against the blit formulas written out pixel by pixel, over every source
// channel, destination channel and alpha. The three colour channels carry different values
// (channel, channel ^ 0x5A, channel ^ 0xA5) so that a lane mix-up shows.
#include "framework/graphics/BlendRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "framework/graphics/Composite.h"
#include "framework/graphics/WideKernels.h"

namespace Kite {
namespace {

uint32_t Word(uint32_t a, uint32_t c) { return a << 24 | c << 16 | (c ^ 0x5A) << 8 | (c ^ 0xA5); }
uint32_t Channel(uint32_t p, int shift) { return p >> shift & 0xFF; }

uint32_t Exact(uint32_t s, uint32_t d, uint32_t r) { return (s * r + d * (256 - r)) >> 8; }
uint32_t Split(uint32_t s, uint32_t d, uint32_t r) { return ((d * (256 - r)) >> 8) + ((s * r) >> 8); }

uint32_t ExpectedOntoOpaque(uint32_t s, uint32_t d) {
  uint32_t a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  return 0xFF000000 | Exact(Channel(s, 16), Channel(d, 16), a) << 16 | Exact(Channel(s, 8), Channel(d, 8), a) << 8 |
         Split(Channel(s, 0), Channel(d, 0), a);
}

uint32_t ExpectedComposite(uint32_t s, uint32_t d) {
  uint32_t sa = s >> 24, da = d >> 24;
  if (sa == 0) return d;
  uint32_t n = da + (255 - da) * sa / 255, r = sa * 255 / n;
  return n << 24 | Exact(Channel(s, 16), Channel(d, 16), r) << 16 | Exact(Channel(s, 8), Channel(d, 8), r) << 8 |
         Split(Channel(s, 0), Channel(d, 0), r);
}

// CompositeExact written out: every channel exact.
uint32_t ExpectedFill(uint32_t colour, uint32_t d) {
  uint32_t sa = colour >> 24, da = d >> 24;
  uint32_t n = da + (255 - da) * sa / 255, r = sa * 255 / n;
  return n << 24 | Exact(Channel(colour, 16), Channel(d, 16), r) << 16 |
         Exact(Channel(colour, 8), Channel(d, 8), r) << 8 | Exact(Channel(colour, 0), Channel(d, 0), r);
}

uint32_t Saturate(uint32_t d, uint32_t r, uint32_t g, uint32_t b) {
  auto sat = [](uint32_t v) { return v > 255 ? 255u : v; };
  return (d & 0xFF000000) | sat(Channel(d, 16) + r) << 16 | sat(Channel(d, 8) + g) << 8 | sat(Channel(d, 0) + b);
}

uint32_t ExpectedAdd(uint32_t s, uint32_t d, bool scaled) {
  uint32_t a = scaled ? s >> 24 : 256;
  return Saturate(d, Channel(s, 16) * a >> 8, Channel(s, 8) * a >> 8, Channel(s, 0) * a >> 8);
}

uint32_t ExpectedAddTinted(uint32_t s, uint32_t d, bool scaled, uint32_t tr, uint32_t tg, uint32_t tb) {
  uint32_t a = s >> 24, r = Channel(s, 16), g = Channel(s, 8), b = Channel(s, 0);
  if (!scaled) return Saturate(d, (tr * r) >> 8, (tg * g) >> 8, (tb * b) >> 8);
  return Saturate(d, (tr * r * a) >> 16, (a * g * tg) >> 16, (a * ((tb * b) >> 8)) >> 8);
}

// A pixel clear, opaque or partial (opaque only if asked), of a random colour.
uint32_t RandomPixel(std::mt19937& random, bool opaque) {
  const uint32_t roll = random() % 4, colour = random() & 0xFFFFFF;
  const uint32_t a = opaque || roll == 0 ? 255 : roll == 1 ? 0 : random() & 0xFF;
  return a << 24 | colour;
}

// A row of up to 39 source pixels, clear, opaque or partial, over destination pixels of the
// same kinds (opaque only if asked).
void RandomRows(std::mt19937& random, bool opaqueDest, std::vector<uint32_t>& source, std::vector<uint32_t>& dest) {
  const size_t count = random() % 40;
  source.resize(count);
  dest.resize(count);
  for (size_t i = 0; i < count; ++i) {
    source[i] = RandomPixel(random, false);
    dest[i] = RandomPixel(random, opaqueDest);
  }
}

// Runs `draw(dest, source, count)` over a row of 256 pixels for every (outer, middle) pair,
// the row index being the third value; make(outer, middle, inner, s, d) builds the pixels.
template <typename Make, typename Draw, typename Expect>
void Sweep(const char* what, Make make, Draw draw, Expect expect) {
  std::vector<uint32_t> source(256), dest(256), before(256);
  int failures = 0;
  for (uint32_t outer = 0; outer < 256; ++outer)
    for (uint32_t middle = 0; middle < 256; ++middle) {
      for (uint32_t inner = 0; inner < 256; ++inner) make(outer, middle, inner, source[inner], dest[inner]);
      before = dest;
      draw(dest.data(), source.data(), outer);
      for (uint32_t i = 0; i < 256 && failures < 5; ++i) {
        uint32_t want = expect(source[i], before[i], outer);
        if (dest[i] != want) {
          ++failures;
          ADD_FAILURE() << what << ": source 0x" << std::hex << source[i] << " over 0x" << before[i] << " gave 0x"
                        << dest[i] << ", formula 0x" << want;
        }
      }
    }
}

// Eight-lane forms where the processor has them, then the four-lane ones.
class BlendRowsWidths : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { SetWideKernels(GetParam()); }
  void TearDown() override { SetWideKernels(true); }
};

INSTANTIATE_TEST_SUITE_P(BlendRows, BlendRowsWidths, ::testing::Values(true, false));

TEST_P(BlendRowsWidths, NormalBlitsMatchTheFormulasEverywhere) {
  // Every source alpha, source channel and destination channel over an opaque destination.
  auto opaque = [](uint32_t a, uint32_t s, uint32_t d, uint32_t& sp, uint32_t& dp) {
    sp = Word(a, s);
    dp = Word(255, d);
  };
  Sweep(
      "onto opaque", opaque, [](uint32_t* d, const uint32_t* s, uint32_t) { BlendRowOntoOpaque(d, s, 256); },
      [](uint32_t s, uint32_t d, uint32_t) { return ExpectedOntoOpaque(s, d); });
  // A destination of alpha 255 makes the ratio the source alpha itself: every ratio with every
  // pair of channels. The second sweep walks every pair of alphas.
  Sweep(
      "composite, ratio = alpha", opaque, [](uint32_t* d, const uint32_t* s, uint32_t) { CompositeRow(d, s, 256); },
      [](uint32_t s, uint32_t d, uint32_t) { return ExpectedComposite(s, d); });
  Sweep(
      "composite, every alpha pair",
      [](uint32_t sa, uint32_t da, uint32_t c, uint32_t& sp, uint32_t& dp) {
        sp = Word(sa, c);
        dp = Word(da, (c * 7 + sa + da) & 0xFF);
      },
      [](uint32_t* d, const uint32_t* s, uint32_t) { CompositeRow(d, s, 256); },
      [](uint32_t s, uint32_t d, uint32_t) { return ExpectedComposite(s, d); });
  // Opaque and clear lanes beside blended ones in one step, and a tail shorter than a step.
  for (int count : {1, 3, 5, 7}) {
    std::vector<uint32_t> source = {0x00FFFFFF, 0xFF123456, 0x80FF00FF, 0x01010101, 0xFE808080, 0xFF000000, 0x7F00FF00};
    std::vector<uint32_t> opaqueDest(7, 0xFF406080),
        alphaDest = {0, 0x10203040, 0x80FFFFFF, 0xFF000000, 0x01020304, 0, 0xFEFEFEFE};
    std::vector<uint32_t> a = opaqueDest, b = alphaDest;
    BlendRowOntoOpaque(a.data(), source.data(), count);
    CompositeRow(b.data(), source.data(), count);
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(i < count ? ExpectedOntoOpaque(source[i], opaqueDest[i]) : opaqueDest[i], a[i]) << count << " " << i;
      EXPECT_EQ(i < count ? ExpectedComposite(source[i], alphaDest[i]) : alphaDest[i], b[i]) << count << " " << i;
    }
  }
  // Random rows of clear, opaque and partial pixels, several steps long, onto opaque and
  // translucent destinations.
  std::mt19937 random(246);
  std::vector<uint32_t> source, dest;
  for (int round = 0; round < 4000; ++round) {
    const bool opaqueDest = round % 2 == 0;
    RandomRows(random, opaqueDest, source, dest);
    const int count = static_cast<int>(source.size());
    std::vector<uint32_t> row = dest;
    if (opaqueDest)
      BlendRowOntoOpaque(row.data(), source.data(), count);
    else
      CompositeRow(row.data(), source.data(), count);
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(opaqueDest ? ExpectedOntoOpaque(source[i], dest[i]) : ExpectedComposite(source[i], dest[i]), row[i])
          << std::hex << "source " << source[i] << " over " << dest[i] << " at " << std::dec << i;
  }
}

TEST_P(BlendRowsWidths, AdditiveRowsMatchTheFormulasEverywhere) {
  auto make = [](uint32_t a, uint32_t s, uint32_t d, uint32_t& sp, uint32_t& dp) {
    sp = Word(a, s);
    dp = Word((d * 3) & 0xFF, d);
  };
  for (bool scaled : {false, true})
    Sweep(
        scaled ? "add scaled" : "add", make,
        [scaled](uint32_t* d, const uint32_t* s, uint32_t) { AddRow(d, s, 256, scaled); },
        [scaled](uint32_t s, uint32_t d, uint32_t) { return ExpectedAdd(s, d, scaled); });
  // Every tint with every source channel and alpha; the destination channel runs with them.
  for (bool scaled : {false, true})
    Sweep(
        scaled ? "add tinted scaled" : "add tinted",
        [](uint32_t t, uint32_t a, uint32_t s, uint32_t& sp, uint32_t& dp) {
          sp = Word(a, s);
          dp = Word(a ^ s, (s * 5 + t) & 0xFF);
        },
        [scaled](uint32_t* d, const uint32_t* s, uint32_t t) {
          AddRowTinted(d, s, 256, scaled, t, t ^ 0x5A, t ^ 0xA5);
        },
        [scaled](uint32_t s, uint32_t d, uint32_t t) {
          return ExpectedAddTinted(s, d, scaled, t, t ^ 0x5A, t ^ 0xA5);
        });
}

TEST_P(BlendRowsWidths, TranslucentFillsMatchTheFormulaEverywhere) {
  // Every colour alpha and colour channel over every destination channel, opaque; then over
  // every destination alpha, the channels running with it.
  const struct {
    const char* name;
    uint32_t (*dest)(uint32_t inner, uint32_t channel);
  } destinations[] = {
      {"fill onto opaque", [](uint32_t inner, uint32_t) { return Word(255, inner); }},
      {"fill onto alpha", [](uint32_t inner, uint32_t c) { return Word(inner, (inner * 7 + c) & 0xFF); }},
  };
  for (const auto& d : destinations) {
    uint32_t colour = 0;
    Sweep(
        d.name,
        [&](uint32_t a, uint32_t c, uint32_t inner, uint32_t&, uint32_t& dp) {
          colour = Word(a, c);
          dp = d.dest(inner, c);
        },
        [&](uint32_t* dest, const uint32_t*, uint32_t a) {
          if (a != 0 && a != 255) FillRowComposite(dest, 256, colour);
        },
        [&](uint32_t, uint32_t before, uint32_t a) {
          return a == 0 || a == 255 ? before : ExpectedFill(colour, before);
        });
  }
  // Rows whose opaque start turns translucent after any number of pixels, opaque pixels still
  // coming after it, at every length up to a few steps.
  std::mt19937 random(146);
  for (int round = 0; round < 4000; ++round) {
    const uint32_t colour = (1 + random() % 254) << 24 | (random() & 0xFFFFFF);
    const int count = static_cast<int>(random() % 40), opaqueStart = static_cast<int>(random() % 41);
    std::vector<uint32_t> dest(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
      dest[i] = (i < opaqueStart || random() % 3 == 0 ? 255 : random() & 0xFF) << 24 | (random() & 0xFFFFFF);
    std::vector<uint32_t> row = dest;
    FillRowComposite(row.data(), count, colour);
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(ExpectedFill(colour, dest[i]), row[i])
          << std::hex << "colour " << colour << " over " << dest[i] << " at " << std::dec << i << " of " << count;
  }
}

TEST_P(BlendRowsWidths, TintedRowsEqualThePixelByPixelComposite) {
  // Every tint alpha, source alpha and destination alpha, under a colour tint and a grey one;
  // the channels run with them.
  for (const Color& tint : {Color(255, 160, 80), Color(90, 90, 90)}) {
    Sweep(
        tint.mRed == tint.mGreen ? "grey tint, every alpha" : "colour tint, every alpha",
        [](uint32_t, uint32_t sa, uint32_t da, uint32_t& sp, uint32_t& dp) {
          sp = Word(sa, (sa * 13 + da) & 0xFF);
          dp = Word(da, (da * 29 + sa * 3) & 0xFF);
        },
        [&](uint32_t* d, const uint32_t* s, uint32_t a) {
          TintCompositeRow(d, s, 256, Color(tint.mRed, tint.mGreen, tint.mBlue, static_cast<int32_t>(a)));
        },
        [&](uint32_t s, uint32_t d, uint32_t a) {
          return NormalComposite(Color(tint.mRed, tint.mGreen, tint.mBlue, static_cast<int32_t>(a)))(s, d);
        });
  }
  // Every source channel under every source and destination alpha, each row's alphas alike so
  // that whole steps are clear, opaque or over opaque pixels; the destination's channels run
  // with the source's. Tints opaque and not, of a colour with channels at both ends, and grey.
  for (const Color& tint : {Color(255, 1, 254), Color(255, 1, 254, 77), Color(200, 200, 200)}) {
    const NormalComposite composite(tint);
    Sweep(
        "every channel",
        [](uint32_t sa, uint32_t da, uint32_t c, uint32_t& sp, uint32_t& dp) {
          sp = Word(sa, c);
          dp = Word(da, (c * 3 + 1) & 0xFF);
        },
        [&](uint32_t* d, const uint32_t* s, uint32_t) { TintCompositeRow(d, s, 256, tint); },
        [&](uint32_t s, uint32_t d, uint32_t) { return composite(s, d); });
  }
  // Random tints over random rows whose pixels are clear, opaque or partial, onto opaque and
  // translucent destinations, rows of every length up to a few steps.
  std::mt19937 random(46);
  for (int round = 0; round < 4000; ++round) {
    const uint32_t t = random();
    const uint32_t grey = t & 0xFF;
    const Color tint = round % 3 == 0 ? Color(grey, grey, grey, t >> 24)
                                      : Color(t & 0xFF, t >> 8 & 0xFF, t >> 16 & 0xFF, round % 5 ? t >> 24 : 255);
    std::vector<uint32_t> source, dest;
    RandomRows(random, round % 2 == 0, source, dest);
    const int count = static_cast<int>(source.size());
    std::vector<uint32_t> row = dest;
    TintCompositeRow(row.data(), source.data(), count, tint);
    const NormalComposite composite(tint);
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(composite(source[i], dest[i]), row[i])
          << std::hex << "tint " << tint.ToInt() << " source " << source[i] << " over " << dest[i] << " at " << i;
  }
}

TEST(BlendRows, RatioTableHoldsTheCompositeOfEveryAlphaPair) {
  const uint16_t* table = CompositeRatioTable();
  for (uint32_t s = 0; s < 256; ++s)
    for (uint32_t d = 0; d < 256; ++d) {
      uint32_t n = s ? d + (255 - d) * s / 255 : d, r = s ? s * 255 / n : 0;
      ASSERT_EQ(n | r << 8, table[s * 256 + d]) << s << " " << d;
    }
}

}  // namespace
}  // namespace Kite
