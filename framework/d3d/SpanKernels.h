#pragma once
// The device's span stage for 32-bit X8R8G8B8 targets, a run of pixels at a time: texels and
// diffuse colours are gathered first, then combined and blended four pixels a step (SSE2 where
// the compiler has it). The results equal the device's per-pixel formulas bit for bit:
//
//   combine  each channel is Div255(t x d), where t is the texel's channel, or 255 where the
//            stage's op does not take the texel, and d likewise for the diffuse colour; since
//            Div255(x x 255) = x this is MODULATE, SELECTARG1 and SELECTARG2 alike;
//   blend    the blend pairs' exact integer formulas on red, green and blue; the destination's
//            top byte is kept.
#include <cstdint>
#include <cstring>

#include "framework/d3d/DeviceRaster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Eight pixels a step with AVX2 where the processor has it, built function by function so that
// the library still runs on any x86-64.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KITE_SPAN_AVX2 1
#define KITE_SPAN_TARGET __attribute__((target("avx2")))
#else
#define KITE_SPAN_AVX2 0
#endif

namespace Kite {
namespace d3d {

// The blends the span kernels know; everything else goes pixel by pixel.
enum class SpanBlend { kReplace, kAlpha, kAlphaAdd, kAdd, kMultiply };

// 0xFF in each channel whose op does not take the texel (texelUnused) or the diffuse colour.
struct StageMasks {
  uint32_t texelUnused;
  uint32_t diffuseUnused;
};

namespace span {

inline uint32_t Div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }
inline uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

inline uint32_t CombineOne(uint32_t t, uint32_t d) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) out |= Div255(Channel(t, shift) * Channel(d, shift)) << shift;
  return out;
}

inline uint32_t Saturate(uint32_t x) { return x > 255 ? 255 : x; }

template <SpanBlend B>
inline uint32_t BlendOne(uint32_t d, uint32_t s) {
  const uint32_t sa = s >> 24;
  uint32_t out = d & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t sc = Channel(s, shift), dc = Channel(d, shift);
    uint32_t c;
    if constexpr (B == SpanBlend::kReplace) c = sc;
    if constexpr (B == SpanBlend::kAlpha) c = Div255(sc * sa + dc * (255 - sa));
    if constexpr (B == SpanBlend::kAlphaAdd) c = Saturate(dc + Div255(sc * sa));
    if constexpr (B == SpanBlend::kAdd) c = Saturate(dc + sc);
    if constexpr (B == SpanBlend::kMultiply) c = Div255(dc * sc);
    out |= c << shift;
  }
  return out;
}

#if defined(__SSE2__)
// Div255 of eight 16-bit lanes, each at most 65535 - 128: (x + 128) x 257 >> 16.
inline __m128i Div255x8(__m128i x) {
  return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Each pixel's alpha copied into its four 16-bit lanes.
inline __m128i AlphaLanes(__m128i wide) {
  const __m128i lo = _mm_shufflelo_epi16(wide, 0xFF);
  return _mm_shufflehi_epi16(lo, 0xFF);
}

// The four texels weighted by 4-bit sub-texel positions, each channel on its own:
// (sum of texel x weight + 128) >> 8, the weights adding up to 256.
inline uint32_t Bilinear(uint32_t t00, uint32_t t01, uint32_t t10, uint32_t t11, uint32_t fu, uint32_t fv) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i top =
      _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(t00)), _mm_cvtsi32_si128(int32_t(t01))), zero);
  const __m128i bottom =
      _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(t10)), _mm_cvtsi32_si128(int32_t(t11))), zero);
  const int16_t w00 = int16_t((16 - fu) * (16 - fv)), w01 = int16_t(fu * (16 - fv));
  const int16_t w10 = int16_t((16 - fu) * fv), w11 = int16_t(fu * fv);
  const __m128i wTop = _mm_set_epi16(w01, w01, w01, w01, w00, w00, w00, w00);
  const __m128i wBottom = _mm_set_epi16(w11, w11, w11, w11, w10, w10, w10, w10);
  // Every sum stays at or below 255 x 256.
  __m128i sum = _mm_add_epi16(_mm_mullo_epi16(top, wTop), _mm_mullo_epi16(bottom, wBottom));
  sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
  sum = _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
}

template <SpanBlend B>
inline __m128i BlendHalf(__m128i d, __m128i s) {
  if constexpr (B == SpanBlend::kAlpha) {
    const __m128i a = AlphaLanes(s);
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return Div255x8(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)));
  } else if constexpr (B == SpanBlend::kAlphaAdd) {
    return Div255x8(_mm_mullo_epi16(s, AlphaLanes(s)));  // added to the destination after packing
  } else {
    return Div255x8(_mm_mullo_epi16(d, s));  // kMultiply
  }
}

template <SpanBlend B>
inline __m128i Blend4(__m128i d, __m128i s) {
  const __m128i keepMask = _mm_set1_epi32(int32_t(0xFF000000u));
  if constexpr (B == SpanBlend::kAlpha || B == SpanBlend::kAlphaAdd) {
    // Clear sources leave the pixels; opaque ones replace them under plain alpha blending.
    const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, keepMask), _mm_setzero_si128()));
    if (clear == 0xFFFF) return d;
    if (B == SpanBlend::kAlpha && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, keepMask), keepMask)) == 0xFFFF)
      return _mm_or_si128(_mm_and_si128(d, keepMask), _mm_andnot_si128(keepMask, s));
  }
  __m128i rgb;
  if constexpr (B == SpanBlend::kReplace) {
    rgb = s;
  } else if constexpr (B == SpanBlend::kAdd) {
    rgb = _mm_adds_epu8(d, s);
  } else {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = BlendHalf<B>(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero));
    const __m128i hi = BlendHalf<B>(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero));
    rgb = _mm_packus_epi16(lo, hi);
    if constexpr (B == SpanBlend::kAlphaAdd) rgb = _mm_adds_epu8(d, rgb);
  }
  return _mm_or_si128(_mm_and_si128(d, keepMask), _mm_andnot_si128(keepMask, rgb));
}
#endif

#if KITE_SPAN_AVX2
inline bool Wide() {
  static const bool present = __builtin_cpu_supports("avx2");
  return present;
}

// Div255x8, AlphaLanes, BlendHalf and Blend4 on eight pixels: AVX2 unpacks and packs within
// each 128-bit half, so the pixels come back in their places.
KITE_SPAN_TARGET inline __m256i Div255x16(__m256i x) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

template <SpanBlend B>
KITE_SPAN_TARGET inline __m256i BlendHalfWide(__m256i d, __m256i s) {
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  if constexpr (B == SpanBlend::kAlpha) {
    const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, ia)));
  } else if constexpr (B == SpanBlend::kAlphaAdd) {
    return Div255x16(_mm256_mullo_epi16(s, a));
  } else {
    return Div255x16(_mm256_mullo_epi16(d, s));
  }
}

// Lanes 0 .. n - 1 of eight set, for the masked loads and stores of a run's last pixels: lanes
// left out are neither read nor written.
KITE_SPAN_TARGET inline __m256i FirstLanes(int n) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Eight pixels d under eight sources s, the destination's top bytes kept.
template <SpanBlend B>
KITE_SPAN_TARGET inline __m256i Blend8(__m256i d, __m256i s) {
  const __m256i keepMask = _mm256_set1_epi32(int32_t(0xFF000000u)), zero = _mm256_setzero_si256();
  __m256i rgb;
  if constexpr (B == SpanBlend::kReplace) {
    rgb = s;
  } else if constexpr (B == SpanBlend::kAdd) {
    rgb = _mm256_adds_epu8(d, s);
  } else {
    const __m256i lo = BlendHalfWide<B>(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero));
    const __m256i hi = BlendHalfWide<B>(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero));
    rgb = _mm256_packus_epi16(lo, hi);
    if constexpr (B == SpanBlend::kAlphaAdd) rgb = _mm256_adds_epu8(d, rgb);
  }
  return _mm256_blendv_epi8(rgb, d, keepMask);
}

KITE_SPAN_TARGET inline __m256i ClampLanes(__m256i i, __m256i last) {
  return _mm256_max_epi32(_mm256_min_epi32(i, last), _mm256_setzero_si256());
}

// The whole texel and the 4-bit weight of eight sample positions, moved back half a texel.
KITE_SPAN_TARGET inline void SplitTexel(__m256i p, __m256i& whole, __m256i& weight) {
  const __m256i moved = _mm256_sub_epi32(p, _mm256_set1_epi32(0x8000));
  whole = _mm256_srai_epi32(moved, 16);
  weight = _mm256_srli_epi32(
      _mm256_add_epi32(_mm256_and_si256(moved, _mm256_set1_epi32(0xFFFF)), _mm256_set1_epi32(0x800)), 12);
  const __m256i carry = _mm256_cmpeq_epi32(weight, _mm256_set1_epi32(16));
  whole = _mm256_sub_epi32(whole, carry);  // carry lanes are -1
  weight = _mm256_andnot_si256(carry, weight);
}

// Each pixel's 32-bit weight in the four 16-bit lanes of its channels, as unpacking the low or
// the high pixels of each half lays them.
KITE_SPAN_TARGET inline __m256i WeightLanesLo(__m256i w) {
  const __m256i pair = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
  return _mm256_unpacklo_epi32(pair, pair);
}
KITE_SPAN_TARGET inline __m256i WeightLanesHi(__m256i w) {
  const __m256i pair = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
  return _mm256_unpackhi_epi32(pair, pair);
}

// The texels at word offsets `at` and the ones after them, eight lanes: loaded a pair at a
// time, which measured faster here than gathering each texel of the pair on its own.
KITE_SPAN_TARGET inline void LoadPairs(const uint32_t* texels, __m256i at, __m256i& left, __m256i& right) {
  alignas(32) int32_t offset[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(offset), at);
  const auto two = [&](int a, int b) {
    const __m128d low = _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + offset[a])));
    return _mm_castpd_si128(_mm_loadh_pd(low, reinterpret_cast<const double*>(texels + offset[b])));
  };
  // Pairs 0, 1 | 4, 5 and 2, 3 | 6, 7, so that taking every other word of both puts the lanes in order.
  const __m256 first = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(two(0, 1)), two(4, 5), 1));
  const __m256 second = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(two(2, 3)), two(6, 7), 1));
  left = _mm256_castps_si256(_mm256_shuffle_ps(first, second, 0x88));
  right = _mm256_castps_si256(_mm256_shuffle_ps(first, second, 0xDD));
}

// out[0 .. n - 1] = the bilinear texels at (u, v) + i x (gu, gv), 16.16 texels, of a texture of
// 0xAARRGGBB words in rows of `width`: each sample moved back half a texel, its sub-texel
// weights rounded to 4 bits (a weight of 16 moves on a whole texel), the four texels' indices
// clamped to the texture, then Bilinear's sums; eight samples a step.
KITE_SPAN_TARGET inline void BilinearRunWide(uint32_t* out, const uint32_t* texels, int32_t width, int32_t height,
                                             uint32_t u, uint32_t v, uint32_t gu, uint32_t gv, int n) {
  const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i sixteen = _mm256_set1_epi32(16), one = _mm256_set1_epi32(1), zero = _mm256_setzero_si256();
  const __m256i lastU = _mm256_set1_epi32(width - 1), lastV = _mm256_set1_epi32(height - 1);
  const __m256i lastPair = _mm256_set1_epi32(width - 2);
  const __m256i rowWords = _mm256_set1_epi32(width), add128 = _mm256_set1_epi16(128);
  const __m256i stepU = _mm256_mullo_epi32(steps, _mm256_set1_epi32(int32_t(gu)));
  const __m256i stepV = _mm256_mullo_epi32(steps, _mm256_set1_epi32(int32_t(gv)));
  for (int i = 0; i < n; i += 8) {
    const __m256i pu = _mm256_add_epi32(_mm256_set1_epi32(int32_t(u)), stepU);
    const __m256i pv = _mm256_add_epi32(_mm256_set1_epi32(int32_t(v)), stepV);
    u += 8 * gu;
    v += 8 * gv;
    __m256i iu, fu, iv, fv;
    SplitTexel(pu, iu, fu);
    SplitTexel(pv, iv, fv);
    const __m256i u0 = ClampLanes(iu, lastU), u1 = ClampLanes(_mm256_add_epi32(iu, one), lastU);
    const __m256i r0 = _mm256_mullo_epi32(ClampLanes(iv, lastV), rowWords);
    const __m256i r1 = _mm256_mullo_epi32(ClampLanes(_mm256_add_epi32(iv, one), lastV), rowWords);
    __m256i t00, t01, t10, t11;
    if (width >= 2) {
      // Each lane's two texels of a row as one pair from a column within the row; a lane
      // clamped at an edge takes the pair's texel on that edge twice.
      const __m256i column = ClampLanes(iu, lastPair);
      const __m256i atRight = _mm256_cmpgt_epi32(iu, lastPair), atLeft = _mm256_cmpgt_epi32(zero, iu);
      __m256i left, right;
      LoadPairs(texels, _mm256_add_epi32(r0, column), left, right);
      t00 = _mm256_blendv_epi8(left, right, atRight);
      t01 = _mm256_blendv_epi8(right, left, atLeft);
      LoadPairs(texels, _mm256_add_epi32(r1, column), left, right);
      t10 = _mm256_blendv_epi8(left, right, atRight);
      t11 = _mm256_blendv_epi8(right, left, atLeft);
    } else {
      const int* base = reinterpret_cast<const int*>(texels);
      t00 = _mm256_i32gather_epi32(base, _mm256_add_epi32(r0, u0), 4);
      t01 = _mm256_i32gather_epi32(base, _mm256_add_epi32(r0, u1), 4);
      t10 = _mm256_i32gather_epi32(base, _mm256_add_epi32(r1, u0), 4);
      t11 = _mm256_i32gather_epi32(base, _mm256_add_epi32(r1, u1), 4);
    }
    const __m256i iu16 = _mm256_sub_epi32(sixteen, fu), iv16 = _mm256_sub_epi32(sixteen, fv);
    const __m256i w00 = _mm256_mullo_epi32(iu16, iv16), w01 = _mm256_mullo_epi32(fu, iv16);
    const __m256i w10 = _mm256_mullo_epi32(iu16, fv), w11 = _mm256_mullo_epi32(fu, fv);
    // Every sum stays at or below 255 x 256.
    const __m256i lo =
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(t00, zero), WeightLanesLo(w00)),
                                          _mm256_mullo_epi16(_mm256_unpacklo_epi8(t01, zero), WeightLanesLo(w01))),
                         _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(t10, zero), WeightLanesLo(w10)),
                                          _mm256_mullo_epi16(_mm256_unpacklo_epi8(t11, zero), WeightLanesLo(w11))));
    const __m256i hi =
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(t00, zero), WeightLanesHi(w00)),
                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(t01, zero), WeightLanesHi(w01))),
                         _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(t10, zero), WeightLanesHi(w10)),
                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(t11, zero), WeightLanesHi(w11))));
    const __m256i result = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(lo, add128), 8),
                                               _mm256_srli_epi16(_mm256_add_epi16(hi, add128), 8));
    if (i + 8 <= n)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), result);
    else
      _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i), FirstLanes(n - i), result);
  }
}

// The whole run, its last pixels through masked loads and stores.
template <SpanBlend B>
KITE_SPAN_TARGET void BlendSpanWide(uint8_t* dest, const uint32_t* source, int n) {
  const __m256i keepMask = _mm256_set1_epi32(int32_t(0xFF000000u));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i* p = reinterpret_cast<__m256i*>(dest + 4 * i);
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
    if constexpr (B == SpanBlend::kAlpha || B == SpanBlend::kAlphaAdd) {
      // Clear sources leave the pixels; opaque ones replace them under plain alpha blending.
      if (_mm256_testz_si256(s, keepMask)) continue;
      if (B == SpanBlend::kAlpha && _mm256_testc_si256(s, keepMask)) {
        const __m256i d = _mm256_loadu_si256(p);
        _mm256_storeu_si256(p, _mm256_blendv_epi8(s, d, keepMask));
        continue;
      }
    }
    _mm256_storeu_si256(p, Blend8<B>(_mm256_loadu_si256(p), s));
  }
  if (i < n) {
    const __m256i lanes = FirstLanes(n - i);
    int* p = reinterpret_cast<int*>(dest + 4 * i);
    const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(source + i), lanes);
    if constexpr (B == SpanBlend::kAlpha || B == SpanBlend::kAlphaAdd) {
      if (_mm256_testz_si256(s, keepMask)) return;
    }
    _mm256_maskstore_epi32(p, lanes, Blend8<B>(_mm256_maskload_epi32(p, lanes), s));
  }
}
#endif

}  // namespace span

// out[i] = the R5G6B5 word from[i] as an opaque colour, each channel widened by repeating its
// top bits (WidenR5G6B5), eight words a step.
inline void WidenR5G6B5Span(uint32_t* out, const uint16_t* from, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i five = _mm_set1_epi16(31), six = _mm_set1_epi16(63), opaque = _mm_set1_epi16(int16_t(0xFF00));
  for (; i + 8 <= n; i += 8) {
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i r = _mm_srli_epi16(q, 11);
    const __m128i g = _mm_and_si128(_mm_srli_epi16(q, 5), six);
    const __m128i b = _mm_and_si128(q, five);
    const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
    const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
    const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
    const __m128i low = _mm_or_si128(_mm_slli_epi16(g8, 8), b8), high = _mm_or_si128(opaque, r8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(low, high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(low, high));
  }
#endif
  for (; i < n; ++i) out[i] = WidenR5G6B5(from[i]);
}

#if KITE_SPAN_AVX2
namespace span {
KITE_SPAN_TARGET inline void WidenR5G6B5IntoWide(uint8_t* dest, const uint16_t* from, int n) {
  const __m256i five = _mm256_set1_epi16(31), six = _mm256_set1_epi16(63);
  const __m256i opaque = _mm256_set1_epi16(int16_t(0xFF00)), keepMask = _mm256_set1_epi32(int32_t(0xFF000000u));
  for (int i = 0; i < n; i += 16) {
    const uint16_t* words = from + i;
    // The last words are copied out first: sixteen-bit lanes have no masked load. Only there,
    // so that the other steps clear no buffer.
    uint16_t last[16];
    if (i + 16 > n) {
      std::memset(last, 0, sizeof last);
      words = static_cast<const uint16_t*>(std::memcpy(last, words, size_t(n - i) * 2));
    }
    const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words));
    const __m256i r = _mm256_srli_epi16(q, 11);
    const __m256i g = _mm256_and_si256(_mm256_srli_epi16(q, 5), six);
    const __m256i b = _mm256_and_si256(q, five);
    const __m256i r8 = _mm256_or_si256(_mm256_slli_epi16(r, 3), _mm256_srli_epi16(r, 2));
    const __m256i g8 = _mm256_or_si256(_mm256_slli_epi16(g, 2), _mm256_srli_epi16(g, 4));
    const __m256i b8 = _mm256_or_si256(_mm256_slli_epi16(b, 3), _mm256_srli_epi16(b, 2));
    const __m256i low = _mm256_or_si256(_mm256_slli_epi16(g8, 8), b8), high = _mm256_or_si256(opaque, r8);
    // Unpacking works within each 128-bit half: words 0-3 and 8-11, then 4-7 and 12-15.
    const __m256i a = _mm256_unpacklo_epi16(low, high), c = _mm256_unpackhi_epi16(low, high);
    const __m256i first = _mm256_permute2x128_si256(a, c, 0x20), second = _mm256_permute2x128_si256(a, c, 0x31);
    if (i + 16 <= n) {
      __m256i* p = reinterpret_cast<__m256i*>(dest + 4 * i);
      _mm256_storeu_si256(p, _mm256_blendv_epi8(first, _mm256_loadu_si256(p), keepMask));
      _mm256_storeu_si256(p + 1, _mm256_blendv_epi8(second, _mm256_loadu_si256(p + 1), keepMask));
    } else {
      int* p = reinterpret_cast<int*>(dest + 4 * i);
      const __m256i lanes = FirstLanes(n - i), next = FirstLanes(n - i - 8);
      _mm256_maskstore_epi32(p, lanes, _mm256_blendv_epi8(first, _mm256_maskload_epi32(p, lanes), keepMask));
      _mm256_maskstore_epi32(p + 8, next, _mm256_blendv_epi8(second, _mm256_maskload_epi32(p + 8, next), keepMask));
    }
  }
}
}  // namespace span
#endif

// The R5G6B5 words from[i] widened (WidenR5G6B5) straight into the colour channels of a row of
// 32-bit pixels, each pixel's top byte kept: what an opaque texel replacing the pixel leaves.
inline void WidenR5G6B5Into(uint8_t* dest, const uint16_t* from, int n) {
  int i = 0;
#if KITE_SPAN_AVX2
  if (span::Wide()) return span::WidenR5G6B5IntoWide(dest, from, n);
#endif
  for (; i < n; ++i) {
    uint32_t d;
    std::memcpy(&d, dest + 4 * i, 4);
    d = (d & 0xFF000000u) | (WidenR5G6B5(from[i]) & 0xFFFFFFu);
    std::memcpy(dest + 4 * i, &d, 4);
  }
}

// out[i] = the stage's combination of texels[i] and diffuse[i].
inline void CombineSpan(uint32_t* out, const uint32_t* texels, const uint32_t* diffuse, int n, StageMasks m) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i tu = _mm_set1_epi32(int32_t(m.texelUnused)), du = _mm_set1_epi32(int32_t(m.diffuseUnused));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i t = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i)), tu);
    const __m128i d = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(diffuse + i)), du);
    const __m128i lo = span::Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(d, zero)));
    const __m128i hi = span::Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(d, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) out[i] = span::CombineOne(texels[i] | m.texelUnused, diffuse[i] | m.diffuseUnused);
}

// dest[i] = source[i] blended onto dest[i]; dest is a row of 32-bit pixels, at any alignment.
template <SpanBlend B>
inline void BlendSpan(uint8_t* dest, const uint32_t* source, int n) {
  int i = 0;
#if KITE_SPAN_AVX2
  if (span::Wide()) return span::BlendSpanWide<B>(dest, source, n);
#endif
#if defined(__SSE2__)
  for (; i + 4 <= n; i += 4) {
    __m128i* p = reinterpret_cast<__m128i*>(dest + 4 * i);
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    _mm_storeu_si128(p, span::Blend4<B>(_mm_loadu_si128(p), s));
  }
#endif
  for (; i < n; ++i) {
    uint32_t d;
    std::memcpy(&d, dest + 4 * i, 4);
    d = span::BlendOne<B>(d, source[i]);
    std::memcpy(dest + 4 * i, &d, 4);
  }
}

}  // namespace d3d
}  // namespace Kite
