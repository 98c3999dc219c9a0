#pragma once
// The two texel fetches. Neither wraps nor clamps u and v; each tests its texel index against
// the texel count (unsigned), so no texel outside the texture is ever read.
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/rasteriser/RasterTypes.h"

namespace Kite {
namespace raster {

inline uint32_t Texel(const RasterTexture& t, uint32_t index) {
  return index < uint32_t(t.texelCount) ? t.pixels[index] : 0;
}

// The texel under (u, v): a column at or past the width runs on into the next row.
inline uint32_t PointFetch(uint32_t u, uint32_t v, const RasterTexture& t) {
  return Texel(t, (v >> 16) * uint32_t(t.width) + (u >> 16));
}

// The four texels around (u, v) moved half a texel up and left, each weighted by its distance
// and by its own alpha. The colour channels come out premultiplied; the alpha is the sum of the
// alpha weights (at most 254: the weights are not renormalised).
//
// Every coordinate is floored by clearing its low 16 bits, so an image drawn at a whole position
// samples its own first row and column rather than the texels before them.
inline uint32_t BilinearFetch(uint32_t u, uint32_t v, const RasterTexture& t) {
  const uint32_t us = u - 0x8000, vs = v - 0x8000;
  const uint32_t ui = us & 0xFFFF0000u, vi = vs & 0xFFFF0000u;
  const uint32_t width = uint32_t(t.width);
  // Arithmetic shifts of the floored coordinates, as whole texels.
  const uint32_t n = uint32_t(int32_t(vi) >> 16) * width + uint32_t(int32_t(ui) >> 16);
  const uint32_t fu = ((us - ui) & 0xFFFE) + 1, fv = ((vs - vi) & 0xFFFE) + 1;
#if defined(__SSE2__)
  // The same arithmetic four lanes at a time. The distance and alpha weights are the high halves
  // of 16 x 16-bit unsigned products (mulhi); channels and alpha weights are below 2^15, so the
  // pairwise multiply-add forms the channel sums exactly in 32 bits.
  const uint32_t count = uint32_t(t.texelCount);
  __m128i top, bottom;  // t00 t01 and t10 t11, as two words each
  if (count >= width + 2 && n <= count - width - 2) {
    top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t.pixels + n));
    bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t.pixels + n + width));
  } else {  // near the end or outside the texture: each texel tested on its own
    top = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(Texel(t, n))), _mm_cvtsi32_si128(int(Texel(t, n + 1))));
    bottom = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(Texel(t, n + width))),
                                _mm_cvtsi32_si128(int(Texel(t, n + width + 1))));
  }
  // Interleave each pair's bytes and widen: b0 b1 g0 g1 r0 r1 a0 a1 in 16-bit lanes.
  const __m128i zero = _mm_setzero_si128();
  top = _mm_unpacklo_epi8(_mm_unpacklo_epi8(top, _mm_srli_si128(top, 4)), zero);
  bottom = _mm_unpacklo_epi8(_mm_unpacklo_epi8(bottom, _mm_srli_si128(bottom, 4)), zero);
  const __m128i alphas = _mm_shuffle_epi32(_mm_unpackhi_epi32(top, bottom), 0xEE);  // a00 a01 a10 a11
  // 0x10000 - f is -f in 16 bits (f is 1..0xFFFF): negated lanes are (f ^ -1) - (-1).
  const __m128i uv = _mm_cvtsi32_si128(int(fu | fv << 16));
  const __m128i negU = _mm_setr_epi16(-1, 0, -1, 0, 0, 0, 0, 0), negV = _mm_setr_epi16(-1, -1, 0, 0, 0, 0, 0, 0);
  const __m128i gu = _mm_sub_epi16(_mm_xor_si128(_mm_shufflelo_epi16(uv, 0x00), negU), negU);  // 1-fu fu 1-fu fu
  const __m128i gv = _mm_sub_epi16(_mm_xor_si128(_mm_shufflelo_epi16(uv, 0x55), negV), negV);  // 1-fv 1-fv fv fv
  const __m128i aw = _mm_mulhi_epu16(_mm_mulhi_epu16(gu, gv), alphas);  // W00 W01 W10 W11
  const __m128i wTop = _mm_shuffle_epi32(aw, 0x00);                       // W00 W01 repeated
  const __m128i wBottom = _mm_shuffle_epi32(aw, 0x55);                    // W10 W11 repeated
  __m128i sum = _mm_add_epi32(_mm_madd_epi16(top, wTop), _mm_madd_epi16(bottom, wBottom));  // b g r a
  sum = _mm_srli_epi32(sum, 8);
  sum = _mm_packs_epi32(sum, sum);
  sum = _mm_packus_epi16(sum, sum);
  const uint32_t channels = uint32_t(_mm_cvtsi128_si32(sum)) & 0xFFFFFF;
  // Horizontal sum of the four alpha weights.
  __m128i a = _mm_add_epi16(aw, _mm_srli_epi64(aw, 32));
  a = _mm_add_epi16(a, _mm_srli_epi64(a, 16));
  return uint32_t(_mm_cvtsi128_si32(a) & 0xFFFF) << 24 | channels;
#else
  const uint32_t t00 = Texel(t, n), t01 = Texel(t, n + 1), t10 = Texel(t, n + width), t11 = Texel(t, n + width + 1);
  const uint32_t w00 = ((0x10000 - fu) * (0x10000 - fv)) >> 16;
  const uint32_t w01 = (fu * (0x10000 - fv)) >> 16;
  const uint32_t w10 = ((0x10000 - fu) * fv) >> 16;
  const uint32_t w11 = (fu * fv) >> 16;
  const uint32_t a00 = (w00 * (t00 >> 24)) >> 16, a01 = (w01 * (t01 >> 24)) >> 16;
  const uint32_t a10 = (w10 * (t10 >> 24)) >> 16, a11 = (w11 * (t11 >> 24)) >> 16;
  auto channel = [&](int shift) {
    return (((t00 >> shift) & 0xFF) * a00 + ((t01 >> shift) & 0xFF) * a01 + ((t10 >> shift) & 0xFF) * a10 +
            ((t11 >> shift) & 0xFF) * a11) >>
           8;
  };
  return (a00 + a01 + a10 + a11) << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
#endif
}

}  // namespace raster
}  // namespace Kite
