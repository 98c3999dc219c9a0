// The smooth stretch's filters eight lanes a step: the horizontal taps into float cells, the
// vertical sums composited onto the destination, and pixels widened to floats.
// Each is built for AVX2 on its own (KITE_AVX2), so the library still runs on any x86-64;
// elsewhere each does nothing and the callers keep to their own loops.
#include "framework/graphics/Composite.h"
#include "framework/graphics/WideKernels.h"
#include "framework/graphics/WideLanes.h"

namespace Kite {

#if KITE_WIDE

template <int Taps>
KITE_AVX2 int FilterTapsOf(const uint32_t* pixels, float* out, int width, const int* from, const float* splat) {
  int j = 0;
  for (; j + 2 <= width; j += 2, from += 2 * Taps, splat += 8 * Taps) {
    __m256 v = _mm256_setzero_ps();
    for (int t = 0; t < Taps; ++t) {
      // The two pixels' bytes as floats, the first cell's in the low half.
      const __m128i two = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(pixels[from[t]])),
                                             _mm_cvtsi32_si128(static_cast<int>(pixels[from[Taps + t]])));
      const __m256 a = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(two));
      v = _mm256_add_ps(v, _mm256_mul_ps(a, _mm256_loadu_ps(splat + 8 * t)));
    }
    _mm256_storeu_ps(out + 4 * j, v);
  }
  return j;
}

KITE_AVX2 int FilterTapsWide(const uint32_t* pixels, float* out, int width, int taps, const int* from,
                             const float* splat) {
  switch (taps) {
    case 2:
      return FilterTapsOf<2>(pixels, out, width, from, splat);
    case 3:
      return FilterTapsOf<3>(pixels, out, width, from, splat);
    case 4:
      return FilterTapsOf<4>(pixels, out, width, from, splat);
    default:
      return 0;
  }
}

KITE_AVX2 int FilterSpansWide(const uint32_t* pixels, float* out, int width, const int* first, const int16_t* weights) {
  // Each half's four pixels with their channels paired: the first two pixels' blue, green, red
  // and alpha side by side, then the last two's.
  const __m256i pairUp = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3, 7,
                                          8, 12, 9, 13, 10, 14, 11, 15);
  const __m256i zero = _mm256_setzero_si256();
  int j = 0;
  for (; j + 2 <= width; j += 2, weights += 32) {
    const __m256i four = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + first[j]))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + first[j + 1])), 1);
    const __m256i p = _mm256_shuffle_epi8(four, pairUp);
    const __m256i sums = _mm256_add_epi32(
        _mm256_madd_epi16(_mm256_unpacklo_epi8(p, zero), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights))),
        _mm256_madd_epi16(_mm256_unpackhi_epi8(p, zero),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 16))));
    _mm256_storeu_ps(out + 4 * j, _mm256_cvtepi32_ps(sums));
  }
  return j;
}

// The levels of cells j and j + 1 (blue, green, red, alpha), each sum's high 16 bits: the weights
// come scaled by 2^-16, which scales every product and sum exactly, so truncating the sum
// truncates the unscaled sum >> 16.
template <int Taps>
KITE_AVX2 inline __m256i Levels(const float* const* rows, const __m256* weights, int j) {
  __m256 v = _mm256_mul_ps(_mm256_loadu_ps(rows[0] + 4 * j), weights[0]);
  for (int t = 1; t < Taps; ++t) v = _mm256_add_ps(v, _mm256_mul_ps(_mm256_loadu_ps(rows[t] + 4 * j), weights[t]));
  return _mm256_cvttps_epi32(v);
}

// Eight pixels a step: their levels packed to bytes (saturating at 255) and put in order, then
// blended on the channel pairs. Over clear pixels (Clear: the row's contents are not read) the
// blend comes to the colours (t S) >> 8 and the alpha t.
template <int Taps, bool Clear>
KITE_AVX2 int CompositeOf(uint32_t* d, int width, const float* const* rows, const float* weights) {
  __m256 weight[Taps];
  for (int t = 0; t < Taps; ++t) weight[t] = _mm256_set1_ps(weights[t] * (1.0f / 65536));
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7), pairs = _mm256_set1_epi32(0x00FF00FF),
                alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u)), c256 = _mm256_set1_epi16(256),
                c255 = _mm256_set1_epi32(255), divide = _mm256_set1_epi32(0x8081);
  int j = 0;
  for (; j + 8 <= width; j += 8) {
    // Packing leaves cells j, j + 2, j + 4, j + 6 in the low half and the others in the high one.
    const __m256i levels =
        _mm256_packus_epi16(_mm256_packs_epi32(Levels<Taps>(rows, weight, j), Levels<Taps>(rows, weight, j + 2)),
                            _mm256_packs_epi32(Levels<Taps>(rows, weight, j + 4), Levels<Taps>(rows, weight, j + 6)));
    const __m256i s = _mm256_permutevar8x32_epi32(levels, order);
    const __m256i ta = _mm256_srli_epi32(s, 24), t = SpreadByteWide(ta);
    if (Clear) {
      const __m256i blueRed = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, pairs), t), 8);
      const __m256i green = _mm256_srli_epi16(_mm256_mullo_epi16(GreensWide(s), t), 8);
      _mm256_storeu_si256(
          reinterpret_cast<__m256i*>(d + j),
          _mm256_or_si256(_mm256_or_si256(blueRed, _mm256_slli_epi32(green, 8)), _mm256_slli_epi32(ta, 24)));
      continue;
    }
    const __m256i dest = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + j));
    // Colours ((t S) >> 8) + ((D (256 - t)) >> 8) for the level's alpha t.
    const __m256i k = _mm256_sub_epi16(c256, t);
    const __m256i blueRed =
        _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, pairs), t), 8),
                         _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(dest, pairs), k), 8));
    const __m256i green = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(GreensWide(s), t), 8),
                                           _mm256_srli_epi16(_mm256_mullo_epi16(GreensWide(dest), k), 8));
    // Alpha d + (255 - d) t / 255, the division as (x 0x8081) >> 23, exact below 2^16; 255 stays.
    __m256i alpha = alphaMask;
    if (!_mm256_testc_si256(dest, alphaMask)) {
      const __m256i da = _mm256_srli_epi32(dest, 24);
      alpha = _mm256_slli_epi32(
          _mm256_add_epi32(
              da, _mm256_srli_epi32(_mm256_mulhi_epu16(_mm256_mullo_epi16(_mm256_xor_si256(da, c255), ta), divide), 7)),
          24);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + j),
                        _mm256_or_si256(_mm256_or_si256(blueRed, _mm256_slli_epi32(green, 8)), alpha));
  }
  return j;
}

template <bool Clear>
KITE_AVX2 int CompositeFilteredOf(uint32_t* d, int width, const float* const* rows, const float* weights, int taps) {
  switch (taps) {
    case 1:
      return CompositeOf<1, Clear>(d, width, rows, weights);
    case 2:
      return CompositeOf<2, Clear>(d, width, rows, weights);
    case 3:
      return CompositeOf<3, Clear>(d, width, rows, weights);
    case 4:
      return CompositeOf<4, Clear>(d, width, rows, weights);
    default:
      return 0;
  }
}

KITE_AVX2 int CompositeFilteredWide(uint32_t* d, int width, const float* const* rows, const float* weights, int taps,
                                    bool clear) {
  return clear ? CompositeFilteredOf<true>(d, width, rows, weights, taps)
               : CompositeFilteredOf<false>(d, width, rows, weights, taps);
}

KITE_AVX2 int BytesToFloatsWide(const uint32_t* pixels, float* out, int count) {
  int i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + i));
    _mm256_storeu_ps(out + 4 * i, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(two)));
  }
  return i;
}

#else

int BytesToFloatsWide(const uint32_t*, float*, int) { return 0; }
int FilterTapsWide(const uint32_t*, float*, int, int, const int*, const float*) { return 0; }
int FilterSpansWide(const uint32_t*, float*, int, const int*, const int16_t*) { return 0; }
int CompositeFilteredWide(uint32_t*, int, const float* const*, const float*, int, bool) { return 0; }

#endif

}  // namespace Kite
