// The eight-lane quotient by the new coverage, which the composite's equality with the one-pixel
// stage rests on: exact for every coverage and every dividend.
#include "framework/rasteriser/WideComposite.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

#if KITE_RASTER_WIDE
using Kite::raster::DivideHalves;
using Kite::raster::QuotientStep;
using Kite::raster::WholeStep;

KITE_RASTER_WIDE_TARGET uint32_t CountWrongQuotients() {
  uint32_t wrong = 0;
  for (int g = 1; g <= 256; ++g) {
    const __m256i gs = _mm256_set1_epi16(int16_t(g)), gLess1 = _mm256_set1_epi16(int16_t(g - 1));
    const __m256i r = g >= 255 ? WholeStep(gs) : QuotientStep(gs);
    for (int x = 0; x < 65536; x += 16) {
      const __m256i xs = _mm256_add_epi16(_mm256_set1_epi16(int16_t(x)),
                                          _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
      alignas(32) uint16_t got[16];
      _mm256_store_si256(reinterpret_cast<__m256i*>(got), DivideHalves(xs, gs, gLess1, r));
      for (int k = 0; k < 16; ++k) wrong += got[k] != uint16_t((x + k) / g);
    }
  }
  return wrong;
}

TEST(WideComposite, QuotientsAreExactForEveryCoverageAndDividend) {
  if (!Kite::raster::WideDrawers()) GTEST_SKIP() << "no AVX2";
  EXPECT_EQ(CountWrongQuotients(), 0u);
}
#endif

}  // namespace
