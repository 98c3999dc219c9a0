#pragma once
// The 8888 composite eight pixels at a time, bit for bit Composite8888Lanes. Colours travel as
// pairs of 16-bit channels, two registers for eight pixels: blue with red (a pixel masked with
// 0x00FF00FF: blue in the low half of its lane, red in the high) and green with alpha (its
// 16-bit halves shifted right by 8). Every product of the composite stays below 2^16, so one
// 16-bit multiplication serves two channels.
//
// The quotient by the new coverage g is taken in integers: with r within 1 below 65536 / g,
// (x r) >> 16 falls short of x / g by less than 1 for x below 2^16, so one test of the
// remainder makes it exact.
#include <cstdint>

#include "framework/rasteriser/WideTarget.h"

namespace Kite {
namespace raster {

#if KITE_RASTER_WIDE
// Each lane's low 16 bits in both of its halves.
KITE_RASTER_WIDE_TARGET inline __m256i LowHalfTwice(__m256i x) {
  const __m256i pick = _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13, 0, 1, 0, 1, 4, 5, 4, 5, 8,
                                        9, 8, 9, 12, 13, 12, 13);
  return _mm256_shuffle_epi8(x, pick);
}

// Each pixel's alpha byte in both halves of its lane.
KITE_RASTER_WIDE_TARGET inline __m256i AlphaTwice(__m256i pixels) {
  const __m256i pick = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1, 7, -1,
                                        7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
  return _mm256_shuffle_epi8(pixels, pick);
}

// (a x b) >> 8 in each 16-bit half, for products below 2^16.
KITE_RASTER_WIDE_TARGET inline __m256i MulShiftHalves(__m256i a, __m256i b) {
  return _mm256_srli_epi16(_mm256_mullo_epi16(a, b), 8);
}

// r for DivideHalves: 65536 / g, or one less, in both halves of each lane, for g of 1 .. 256 in
// both halves (anything for g of 0). The lane holds g x 65537, exact in single precision, and
// the single-precision quotient of 65535.9 x 65537 by it (two roundings, each within a relative
// 2^-24) comes within 2^-7 / g of 65535.9 / g, closer than its fraction lies to a whole number
// (at least 0.9 / g, or 0.1 / g above one when 65536 / g is whole), so truncation finds the whole
// number below it. One division serves eight lanes, and is done sooner than an approximate
// reciprocal refined by a Newton step, whose chain of dependent steps every lane waits behind.
KITE_RASTER_WIDE_TARGET inline __m256i QuotientStep(__m256i g) {
  const __m256 step = _mm256_div_ps(_mm256_set1_ps(65535.9f * 65537.0f), _mm256_cvtepi32_ps(g));
  return LowHalfTwice(_mm256_cvttps_epi32(step));
}

// QuotientStep's r for g of 255 or 256, as a destination nearly opaque gives: 257 or 256,
// without waiting for the division.
KITE_RASTER_WIDE_TARGET inline __m256i WholeStep(__m256i g) {
  return _mm256_sub_epi16(_mm256_set1_epi16(256), _mm256_cmpeq_epi16(g, _mm256_set1_epi16(255)));
}

// x / g truncated in each 16-bit half, for x below 2^16 and g of 1 .. 256; g, g - 1 and
// QuotientStep's r stand in both halves.
KITE_RASTER_WIDE_TARGET inline __m256i DivideHalves(__m256i x, __m256i g, __m256i gLess1, __m256i r) {
  const __m256i q = _mm256_mulhi_epu16(x, r);
  const __m256i rest = _mm256_sub_epi16(x, _mm256_mullo_epi16(q, g));
  return _mm256_sub_epi16(q, _mm256_cmpgt_epi16(rest, gLess1));  // a rest of g or more: one more
}

// The source-over of a premultiplied colour of alpha sA (0..255, in both halves of each lane)
// over the destination pixels d, unpremultiplied by the new coverage. The colour comes as
// p x 256 in pairs (pBR, pGA; each p 0..255, the alpha halves ignored), and p x 256 +
// 254 x (256 - sA) must stay below 2^16 in every channel, as it does for a colour premultiplied
// by sA (or by a factor of its texels' weighted alpha). Lanes whose coverage comes to 0 (both
// alphas 0) are set in `clear`; the result there is meaningless and the caller leaves those
// pixels.
//
// kHeld holds quotients past 255 at 255; a colour premultiplied by sA itself (p = m x sA >> 8)
// never has one, so its caller may leave the test out. kAlphaAbove0 promises that no lane the
// caller keeps has sA of 0; `clear` is then never set.
//
// `ignore` marks lanes whose result the caller drops. While `tryWhole` is set, eight lanes whose
// coverages (those not ignored) are all 255 or 256 take WholeStep; the first that are not clear
// it, so that a run of mixed coverages does not pay for the test, or for guessing its outcome
// wrong, step after step. The caller sets it afresh for each span.
template <bool kHeld, bool kAlphaAbove0>
KITE_RASTER_WIDE_TARGET inline __m256i CompositePairs(__m256i pBR, __m256i pGA, __m256i sA, __m256i d, __m256i ignore,
                                                      bool& tryWhole, __m256i& clear) {
  const __m256i c256 = _mm256_set1_epi16(256), highBytes = _mm256_set1_epi32(int32_t(0xFF00FF00u));
  const __m256i opaqueAlpha = _mm256_set1_epi32(int32_t(0xFF000000u));
  const __m256i inv = _mm256_sub_epi16(c256, sA);
  if (_mm256_testc_si256(d, opaqueAlpha) &&
      (kAlphaAbove0 || _mm256_testz_si256(_mm256_cmpeq_epi16(sA, _mm256_setzero_si256()), _mm256_set1_epi32(-1)))) {
    // An opaque destination under a source with some alpha: g is 256, the quotients are shifts,
    // and d.c x 255 >> 8 is d.c - 1 held at 0.
    clear = _mm256_setzero_si256();
    const __m256i under = _mm256_subs_epu8(d, _mm256_set1_epi8(1));
    const __m256i xBR =
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(under, _mm256_set1_epi32(0x00FF00FF)), inv), pBR);
    const __m256i xGA = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(under, 8), inv), pGA);
    return _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi16(xBR, 8), _mm256_and_si256(xGA, _mm256_set1_epi32(0xFF00))),
                           opaqueAlpha);
  }
  const __m256i dA = AlphaTwice(d);
  // (d.c x dA >> 8) x inv + p x 256, the dividend of each channel; d.c x 256 x dA >> 16 is the
  // first product's high half.
  const __m256i xBR = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_mulhi_epu16(_mm256_slli_epi16(d, 8), dA), inv), pBR);
  const __m256i xGA =
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_mulhi_epu16(_mm256_and_si256(d, highBytes), dA), inv), pGA);
  // g = 256 - ((256 - dA) x inv >> 8). The product wraps to 0 only at 2^16, both alphas 0,
  // where the pixel is left.
  const __m256i g = _mm256_sub_epi16(c256, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(c256, dA), inv), 8));
  clear = kAlphaAbove0 ? _mm256_setzero_si256() : _mm256_cmpeq_epi32(_mm256_or_si256(sA, dA), _mm256_setzero_si256());
  const __m256i gLess1 = _mm256_sub_epi16(g, _mm256_set1_epi16(1));
  __m256i r;
  if (tryWhole && _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpgt_epi16(g, _mm256_set1_epi16(254)), ignore)) == -1) {
    r = WholeStep(g);
  } else {
    tryWhole = false;
    r = QuotientStep(g);
  }
  __m256i qBR = DivideHalves(xBR, g, gLess1, r), qG = DivideHalves(xGA, g, gLess1, r);
  if constexpr (kHeld) {
    const __m256i most = _mm256_set1_epi16(255);
    qBR = _mm256_min_epu16(qBR, most);
    qG = _mm256_min_epu16(qG, most);
  }
  return _mm256_or_si256(qBR, _mm256_slli_epi16(_mm256_blend_epi16(qG, gLess1, 0xAA), 8));
}
#endif

}  // namespace raster
}  // namespace Kite
