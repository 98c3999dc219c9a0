#pragma once
// The 8888 composite sixteen pixels at a time with AVX-512 (F and BW): WideComposite.h's
// CompositePairs on twice the lanes, with the same products, quotients and tests, so bit for bit
// Composite8888Lanes. Lanes come in and out as masks rather than as vectors of all-ones lanes.
#include <cstdint>

#include "framework/rasteriser/WideTarget.h"

namespace Kite {
namespace raster {

#if KITE_RASTER_WIDE
// GCC 12's AVX-512 intrinsics pass an undefined vector as the unused source of their unmasked
// forms, which its uninitialised-value warnings report once they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Each pixel's alpha byte in both halves of its lane.
KITE_RASTER_WIDER_TARGET inline __m512i AlphaTwice16(__m512i pixels) {
  const __m512i pick =
      _mm512_setr4_epi32(int32_t(0xFF03FF03u), int32_t(0xFF07FF07u), int32_t(0xFF0BFF0Bu), int32_t(0xFF0FFF0Fu));
  return _mm512_shuffle_epi8(pixels, pick);
}

// QuotientStep on sixteen lanes: one division serves them all.
KITE_RASTER_WIDER_TARGET inline __m512i QuotientStep16(__m512i g) {
  const __m512 step = _mm512_div_ps(_mm512_set1_ps(65535.9f * 65537.0f), _mm512_cvtepi32_ps(g));
  const __m512i lowTwice = _mm512_setr4_epi32(0x01000100, 0x05040504, 0x09080908, 0x0D0C0D0C);
  return _mm512_shuffle_epi8(_mm512_cvttps_epi32(step), lowTwice);
}

// WholeStep on sixteen lanes: 257 for g of 255, else 256.
KITE_RASTER_WIDER_TARGET inline __m512i WholeStep16(__m512i g) {
  const __mmask32 at255 = _mm512_cmpeq_epi16_mask(g, _mm512_set1_epi16(255));
  return _mm512_mask_blend_epi16(at255, _mm512_set1_epi16(256), _mm512_set1_epi16(257));
}

// DivideHalves on sixteen lanes: x / g truncated in each 16-bit half, for x below 2^16 and g of
// 1 .. 256, r from QuotientStep16 or WholeStep16.
KITE_RASTER_WIDER_TARGET inline __m512i DivideHalves16(__m512i x, __m512i g, __m512i r) {
  const __m512i q = _mm512_mulhi_epu16(x, r);
  const __m512i rest = _mm512_sub_epi16(x, _mm512_mullo_epi16(q, g));
  // A rest of g or more: one more.
  return _mm512_mask_sub_epi16(q, _mm512_cmpge_epu16_mask(rest, g), q, _mm512_set1_epi16(-1));
}

// CompositePairs for members whose kept lanes all have sA above 0 (nothing is ever cleared).
// `wanted` marks the lanes whose result the caller keeps; the opaque destination's shortcut and
// tryWhole's test look at those alone, which changes only which exact path a step takes.
template <bool kHeld>
KITE_RASTER_WIDER_TARGET inline __m512i CompositePairs16(__m512i pBR, __m512i pGA, __m512i sA, __m512i d,
                                                         __mmask16 wanted, bool& tryWhole) {
  const __m512i c256 = _mm512_set1_epi16(256), opaqueAlpha = _mm512_set1_epi32(int32_t(0xFF000000u));
  const __m512i lowBytes = _mm512_set1_epi32(0x00FF00FF), highBytes = _mm512_set1_epi32(int32_t(0xFF00FF00u));
  const __m512i inv = _mm512_sub_epi16(c256, sA);
  if (_mm512_mask_cmpge_epu32_mask(wanted, d, opaqueAlpha) == wanted) {
    // g is 256: the quotients are shifts, and d.c x 255 >> 8 is d.c - 1 held at 0.
    const __m512i under = _mm512_subs_epu8(d, _mm512_set1_epi8(1));
    const __m512i xBR = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(under, lowBytes), inv), pBR);
    const __m512i xGA = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(under, 8), inv), pGA);
    // (xBR >> 8) | (xGA & 0xFF00FF00) as one three-way logic operation; the alpha byte is then set.
    const __m512i out = _mm512_ternarylogic_epi32(_mm512_srli_epi16(xBR, 8), xGA, highBytes, 0xF8);
    return _mm512_or_si512(out, opaqueAlpha);
  }
  const __m512i dA = AlphaTwice16(d);
  const __m512i xBR = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_mulhi_epu16(_mm512_slli_epi16(d, 8), dA), inv), pBR);
  const __m512i xGA =
      _mm512_add_epi16(_mm512_mullo_epi16(_mm512_mulhi_epu16(_mm512_and_si512(d, highBytes), dA), inv), pGA);
  const __m512i g = _mm512_sub_epi16(c256, _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_sub_epi16(c256, dA), inv), 8));
  __m512i r;
  // g stands in both halves, so the lane compares as g x 65537.
  if (tryWhole && _mm512_mask_cmpgt_epu32_mask(wanted, g, _mm512_set1_epi32(254 * 65537)) == wanted) {
    r = WholeStep16(g);
  } else {
    tryWhole = false;
    r = QuotientStep16(g);
  }
  __m512i qBR = DivideHalves16(xBR, g, r), qG = DivideHalves16(xGA, g, r);
  if constexpr (kHeld) {
    const __m512i most = _mm512_set1_epi16(255);
    qBR = _mm512_min_epu16(qBR, most);
    qG = _mm512_min_epu16(qG, most);
  }
  const __m512i gLess1 = _mm512_sub_epi16(g, _mm512_set1_epi16(1));
  const __mmask32 alphaHalves = 0xAAAAAAAAu;
  return _mm512_or_si512(qBR, _mm512_slli_epi16(_mm512_mask_blend_epi16(alphaHalves, qG, gLess1), 8));
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

}  // namespace raster
}  // namespace Kite
