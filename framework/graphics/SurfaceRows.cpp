#include "framework/graphics/SurfaceRows.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#define KITE_SURFACE_SSE2 1
#else
#define KITE_SURFACE_SSE2 0
#endif

namespace Kite {

void FillRow32(uint32_t* dest, int count, uint32_t value) {
  int i = 0;
#if KITE_SURFACE_SSE2
  const __m128i v = _mm_set1_epi32(static_cast<int>(value));
  for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), v);
#endif
  for (; i < count; ++i) dest[i] = value;
}

void FillRow16(uint16_t* dest, int count, uint16_t value) {
  int i = 0;
#if KITE_SURFACE_SSE2
  const __m128i v = _mm_set1_epi16(static_cast<int16_t>(value));
  for (; i + 8 <= count; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), v);
#endif
  for (; i < count; ++i) dest[i] = value;
}

void CopyRowLow16(uint16_t* dest, const uint32_t* words, int count) {
  int i = 0;
#if KITE_SURFACE_SSE2
  for (; i + 8 <= count; i += 8) {
    // Sign-extending the low halves lets the signed pack keep them exactly.
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i + 4));
    a = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
    b = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_packs_epi32(a, b));
  }
#endif
  for (; i < count; ++i) dest[i] = static_cast<uint16_t>(words[i]);
}

void AddRow32(uint32_t* dest, const uint32_t* words, int count) {
  int i = 0;
#if KITE_SURFACE_SSE2
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
  for (; i + 4 <= count; i += 4) {
    __m128i d = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i)), colour);
    __m128i e = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i)), colour);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_adds_epu8(d, e));
  }
#endif
  for (; i < count; ++i) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
      out |= std::min<uint32_t>(255, ((dest[i] >> shift) & 0xFF) + ((words[i] >> shift) & 0xFF)) << shift;
    dest[i] = out;
  }
}

void BlendRowWhite32(uint32_t* dest, const uint32_t* words, int count) {
  int i = 0;
#if KITE_SURFACE_SSE2
  const __m128i zero = _mm_setzero_si128(), c256 = _mm_set1_epi32(256),
                colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  for (; i + 4 <= count; i += 4) {
    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
    __m128i k = _mm_sub_epi32(c256, _mm_srli_epi32(e, 24));
    k = _mm_or_si128(k, _mm_slli_epi32(k, 16));
    const __m128i kLow = _mm_and_si128(_mm_unpacklo_epi32(k, k), colourLanes);
    const __m128i kHigh = _mm_and_si128(_mm_unpackhi_epi32(k, k), colourLanes);
    const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), kLow), 8);
    const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), kHigh), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_add_epi32(e, _mm_packus_epi16(low, high)));
  }
#endif
  for (; i < count; ++i) {
    const uint32_t k = 256 - (words[i] >> 24), d = dest[i];
    dest[i] =
        words[i] + ((((d & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu) + ((((d & 0x0000FF00u) * k) >> 8) & 0x0000FF00u);
  }
}

void TintRow32(uint32_t* dest, const uint32_t* words, int count, const uint32_t (&k)[3], uint32_t A, bool opaque) {
  int i = 0;
#if KITE_SURFACE_SSE2
  const __m128i zero = _mm_setzero_si128(), c256 = _mm_set1_epi32(256), divide = _mm_set1_epi32(0x8081),
                colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1),
                tintAlpha = _mm_set1_epi32(static_cast<int>(A));
  const __m128i factors =
      _mm_set_epi16(0, static_cast<int16_t>(k[2]), static_cast<int16_t>(k[1]), static_cast<int16_t>(k[0]), 0,
                    static_cast<int16_t>(k[2]), static_cast<int16_t>(k[1]), static_cast<int16_t>(k[0]));
  for (; i + 4 <= count; i += 4) {
    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
    __m128i low = _mm_mullo_epi16(_mm_unpacklo_epi8(e, zero), factors);
    __m128i high = _mm_mullo_epi16(_mm_unpackhi_epi8(e, zero), factors);
    if (!opaque) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
      // x / 255 as (x 0x8081) >> 23, exact below 2^16; both factors of the product fit 16 bits.
      const __m128i scaled = _mm_mullo_epi16(_mm_srli_epi32(e, 24), tintAlpha);
      // The products fit 32 bits: the even lanes' and the odd lanes' low halves, interleaved.
      __m128i w = _mm_sub_epi32(
          c256,
          _mm_srli_epi32(_mm_unpacklo_epi32(_mm_shuffle_epi32(_mm_mul_epu32(scaled, divide), 0x08),
                                            _mm_shuffle_epi32(_mm_mul_epu32(_mm_srli_epi64(scaled, 32), divide), 0x08)),
                         23));
      w = _mm_or_si128(w, _mm_slli_epi32(w, 16));
      const __m128i wLow = _mm_and_si128(_mm_unpacklo_epi32(w, w), colourLanes);
      const __m128i wHigh = _mm_and_si128(_mm_unpackhi_epi32(w, w), colourLanes);
      low = _mm_add_epi16(low, _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), wLow));
      high = _mm_add_epi16(high, _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), wHigh));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i),
                     _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8)));
  }
#endif
  for (; i < count; ++i) {
    const uint32_t e = words[i], d = dest[i];
    const uint32_t w = 256 - (e >> 24) * A / 255;
    uint32_t out = 0;
    for (int b = 0; b < 3; ++b) {
      const int h = 8 * b;
      const uint32_t kept = opaque ? 0 : ((d >> h) & 0xFFu) * w;
      out |= ((kept + ((e >> h) & 0xFFu) * k[b]) >> 8) << h;
    }
    dest[i] = out;
  }
}

}  // namespace Kite
