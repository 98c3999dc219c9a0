#pragma once
// The bilinear sample the rotated blits of memory images and display surfaces share: the four
// source pixels around a 16.16 position, each weighted by its bilinear product and its alpha,
// ((product >> 16) alpha) >> 16, then by the tint's alpha, >> 8, when one is given; the sums are
// each colour channel times its weight, summed (at most 255 x 255). Fractions are made odd so
// that every product stays below 2^32.
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define KITE_BILINEAR_SSE2 1
#else
#define KITE_BILINEAR_SSE2 0
#endif

namespace Kite {

// The tint alpha of an untinted sample.
constexpr uint32_t kNoTintAlpha = 256;

struct BilinearSums {
  uint32_t total;   // the weights summed
  uint32_t sum[3];  // red, green, blue
};

inline uint32_t OddFraction(uint32_t position) { return (position & 0xFFFEu) | 1u; }

// texel: the upper left, upper right, lower left and lower right pixels.
inline BilinearSums SumBilinear(const uint32_t (&texel)[4], uint32_t sx, uint32_t sy, uint32_t tintAlpha) {
  const uint32_t fx = OddFraction(sx), fy = OddFraction(sy);
  const uint32_t product[4] = {(65536 - fx) * (65536 - fy), fx * (65536 - fy), (65536 - fx) * fy, fx * fy};
  BilinearSums out{0, {0, 0, 0}};
  for (int k = 0; k < 4; ++k) {
    uint32_t w = ((product[k] >> 16) * (texel[k] >> 24)) >> 16;
    if (tintAlpha != kNoTintAlpha) w = (w * tintAlpha) >> 8;
    out.total += w;
    out.sum[0] += ((texel[k] >> 16) & 0xFF) * w;
    out.sum[1] += ((texel[k] >> 8) & 0xFF) * w;
    out.sum[2] += (texel[k] & 0xFF) * w;
  }
  return out;
}

#if KITE_BILINEAR_SSE2
// The same in 16-bit lanes, from plain pixels: `top` points at the upper left one, the lower row
// lies `pitch` pixels on. Returns the total and leaves the sums in lanes 0 to 3 of `sums` (blue,
// green, red and alpha). Each product's high half is the high half of two 16-bit factors (an odd
// fraction's complement fits 16 bits), each weight that times the alpha.
inline uint32_t SumBilinearLanes(const uint32_t* top, ptrdiff_t pitch, uint32_t sx, uint32_t sy, uint32_t tintAlpha,
                                 __m128i& sums) {
  const __m128i zero = _mm_setzero_si128(), negateX = _mm_setr_epi16(-1, 0, -1, 0, 0, 0, 0, 0),
                negateY = _mm_setr_epi16(-1, -1, 0, 0, 0, 0, 0, 0);
  const __m128i f = _mm_cvtsi32_si128(static_cast<int>(OddFraction(sx) | OddFraction(sy) << 16));
  // (65536 - f) is -f in 16 bits.
  const __m128i fxs = _mm_shufflelo_epi16(f, 0x00), fys = _mm_shufflelo_epi16(f, 0x55);
  const __m128i across = _mm_sub_epi16(_mm_xor_si128(fxs, negateX), negateX);
  const __m128i down = _mm_sub_epi16(_mm_xor_si128(fys, negateY), negateY);
  const __m128i upper = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top));
  const __m128i lower = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + pitch));
  const __m128i alphas = _mm_packs_epi32(_mm_srli_epi32(_mm_unpacklo_epi64(upper, lower), 24), zero);
  __m128i w = _mm_mulhi_epu16(_mm_mulhi_epu16(across, down), alphas);  // lanes 0..3, the rest 0
  if (tintAlpha != kNoTintAlpha)
    w = _mm_srli_epi16(_mm_mullo_epi16(w, _mm_set1_epi16(static_cast<int16_t>(tintAlpha))), 8);
  const __m128i pairs = _mm_unpacklo_epi16(w, w);
  const __m128i both = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(upper, zero), _mm_unpacklo_epi32(pairs, pairs)),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(lower, zero), _mm_unpackhi_epi32(pairs, pairs)));
  sums = _mm_add_epi16(both, _mm_srli_si128(both, 8));
  // Each weight is below 256: the bytes' sum is the weights' sum.
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_sad_epu8(w, zero)));
}

// A per-pixel value (below 2^16, in the low half of each 32-bit lane) in all four 16-bit lanes
// of its pixel, for the first two pixels and the last two.
inline void SpreadLanes(__m128i value, __m128i& low, __m128i& high) {
  const __m128i both = _mm_or_si128(value, _mm_slli_epi32(value, 16));
  low = _mm_unpacklo_epi32(both, both);
  high = _mm_unpackhi_epi32(both, both);
}

// The bilinear products of an unturned row (a step of exactly one source pixel across, none
// down), the same for every pixel of it: the high half of each, in every 32-bit lane.
struct RowProducts {
  __m128i product[4];
  RowProducts(uint32_t sx, uint32_t sy) {
    const uint32_t fx = OddFraction(sx), fy = OddFraction(sy);
    product[0] = _mm_set1_epi32(static_cast<int>(((65536 - fx) * (65536 - fy)) >> 16));
    product[1] = _mm_set1_epi32(static_cast<int>((fx * (65536 - fy)) >> 16));
    product[2] = _mm_set1_epi32(static_cast<int>(((65536 - fx) * fy) >> 16));
    product[3] = _mm_set1_epi32(static_cast<int>((fx * fy) >> 16));
  }
};

// Four neighbouring pixels of such a row at once, the first one's upper left source pixel at
// `top`. Returns the four totals in 32-bit lanes and leaves the sums of the first two pixels in
// `low`, of the last two in `high` (four 16-bit lanes a pixel, blue first).
inline __m128i SumRowLanes(const uint32_t* top, ptrdiff_t pitch, const RowProducts& products, uint32_t tintAlpha,
                           __m128i& low, __m128i& high) {
  const __m128i zero = _mm_setzero_si128();
  const uint32_t* bottom = top + pitch;
  const __m128i corner[4] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(top)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 1)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 1))};
  __m128i total = zero;
  low = high = zero;
  for (int k = 0; k < 4; ++k) {
    __m128i w = _mm_mulhi_epu16(_mm_srli_epi32(corner[k], 24), products.product[k]);
    if (tintAlpha != kNoTintAlpha)
      w = _mm_srli_epi16(_mm_mullo_epi16(w, _mm_set1_epi32(static_cast<int>(tintAlpha))), 8);
    total = _mm_add_epi32(total, w);
    __m128i wLow, wHigh;
    SpreadLanes(w, wLow, wHigh);
    low = _mm_add_epi16(low, _mm_mullo_epi16(_mm_unpacklo_epi8(corner[k], zero), wLow));
    high = _mm_add_epi16(high, _mm_mullo_epi16(_mm_unpackhi_epi8(corner[k], zero), wHigh));
  }
  return total;
}

inline BilinearSums ToSums(uint32_t total, __m128i sums) {
  return {total,
          {static_cast<uint32_t>(_mm_extract_epi16(sums, 2)), static_cast<uint32_t>(_mm_extract_epi16(sums, 1)),
           static_cast<uint32_t>(_mm_extract_epi16(sums, 0))}};
}
#endif

}  // namespace Kite
