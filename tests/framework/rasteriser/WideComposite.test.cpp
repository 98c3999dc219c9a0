// The wide quotients by the new coverage (eight lanes, and sixteen where the processor has
// AVX-512), which the composites' equality with the one-pixel stage rests on: exact for every
// coverage and every dividend.
#include "framework/rasteriser/WideComposite.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "framework/rasteriser/WiderComposite.h"
#include "framework/rasteriser/WiderSpan.h"

namespace {

#if KITE_RASTER_WIDE
using Kite::raster::DivideHalves;
using Kite::raster::QuotientStep;
using Kite::raster::WholeStep;

// Every divisor from 1 to 256 meets every 16-bit dividend, and each lane that differs from plain
// integer division adds one to the result, so 0 means all 16,777,216 quotients agree.
KITE_RASTER_WIDE_TARGET uint32_t CountWrongQuotients() {
  uint32_t wrong = 0;
  for (int g = 1; g <= 256; ++g) {
    const __m256i gs = _mm256_set1_epi16(int16_t(g)), gLess1 = _mm256_set1_epi16(int16_t(g - 1));
    // Divisors 255 and 256 take their step from WholeStep, 1 to 254 from QuotientStep;
    // DivideHalves is the same for both.
    const __m256i r = g >= 255 ? WholeStep(gs) : QuotientStep(gs);
    for (int x = 0; x < 65536; x += 16) {
      // Dividends are unsigned although the intrinsics take signed halves: the cast keeps the low
      // 16 bits, and the last block, from 65520, ends with 65535 in lane 15 without wrapping.
      const __m256i xs = _mm256_add_epi16(_mm256_set1_epi16(int16_t(x)),
                                          _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
      alignas(32) uint16_t got[16];
      _mm256_store_si256(reinterpret_cast<__m256i*>(got), DivideHalves(xs, gs, gLess1, r));
      for (int k = 0; k < 16; ++k) wrong += got[k] != uint16_t((x + k) / g);
    }
  }
  return wrong;
}

// The skip has to come before the call, since running AVX2 instructions on a processor without
// them would kill the whole test program.
TEST(WideComposite, QuotientsAreExactForEveryCoverageAndDividend) {
  if (!Kite::raster::WideDrawers()) GTEST_SKIP() << "no AVX2";
  EXPECT_EQ(CountWrongQuotients(), 0u);
}

KITE_RASTER_WIDER_TARGET uint32_t CountWrongQuotients16() {
  uint32_t wrong = 0;
  for (int g = 1; g <= 256; ++g) {
    const __m512i gs = _mm512_set1_epi16(int16_t(g));
    const __m512i r = g >= 255 ? Kite::raster::WholeStep16(gs) : Kite::raster::QuotientStep16(gs);
    for (int x = 0; x < 65536; x += 32) {
      // The aligned 512-bit load and store below fault on addresses that are not multiples of 64.
      alignas(64) uint16_t xs[32], got[32];
      for (int k = 0; k < 32; ++k) xs[k] = uint16_t(x + k);
      const __m512i q = Kite::raster::DivideHalves16(_mm512_load_si512(xs), gs, r);
      _mm512_store_si512(got, q);
      for (int k = 0; k < 32; ++k) wrong += got[k] != uint16_t((x + k) / g);
    }
  }
  return wrong;
}

TEST(WideComposite, SixteenLaneQuotientsAreExactForEveryCoverageAndDividend) {
  if (!Kite::raster::WiderLanes()) GTEST_SKIP() << "no AVX-512";
  EXPECT_EQ(CountWrongQuotients16(), 0u);
}
#endif

}  // namespace
