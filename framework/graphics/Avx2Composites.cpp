// Composites of a source row onto a destination row eight lanes a step: the memory images'
// straight-alpha and additive rows, and the display surfaces' additive, white-blend and
// premultiplying rows.
// Each is built for AVX2 on its own (KITE_AVX2), so the library still runs on any x86-64;
// elsewhere each does nothing and the callers keep to their own loops.
#include "framework/graphics/WideKernels.h"
#include "framework/graphics/WideLanes.h"

namespace Kite {

#if KITE_WIDE

// The additive rows on the channel pairs: blue and red in the two 16-bit halves of each pixel,
// green alone in the low half; every product stays within 255 x 255 and no bytes move between
// lanes.
KITE_AVX2 int AddRowWide(uint32_t* dest, const uint32_t* source, int count, bool scaled) {
  __m256i colour = _mm256_set1_epi32(0x00FFFFFF), alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u)),
          pairs = _mm256_set1_epi32(0x00FF00FF), greenPlace = _mm256_set1_epi32(0xFF00),
          alphaHigh = _mm256_setr_epi8(-1, 3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1, 7,
                                       -1, 7, -1, 11, -1, 11, -1, 15, -1, 15);
  PinWide(colour, alpha, pairs, greenPlace, alphaHigh);
  int i = 0;
  if (!scaled) {
    for (; i + 8 <= count; i += 8) {
      __m256i* d = reinterpret_cast<__m256i*>(dest + i);
      const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
      _mm256_storeu_si256(d, _mm256_adds_epu8(_mm256_loadu_si256(d), _mm256_and_si256(s, colour)));
    }
    return i;
  }
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
    // Eight clear pixels add nothing: the destination is neither read nor written. Every other
    // step takes the products, opaque ones too: a second test and branch there costs more than
    // the products it would save.
    if (_mm256_testz_si256(s, alpha)) continue;
    // (S a) >> 8 per channel: the high half of S times a << 8 (for green, the high byte of
    // G << 8 times a << 8 is that of S a).
    const __m256i a = _mm256_shuffle_epi8(s, alphaHigh);
    const __m256i blueRed = _mm256_mulhi_epu16(_mm256_and_si256(s, pairs), a);
    const __m256i green = _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(s, greenPlace), a), greenPlace);
    __m256i* d = reinterpret_cast<__m256i*>(dest + i);
    _mm256_storeu_si256(d, _mm256_adds_epu8(_mm256_loadu_si256(d), _mm256_or_si256(blueRed, green)));
  }
  return i;
}

KITE_AVX2 int AddRowTintedWide(uint32_t* dest, const uint32_t* source, int count, bool scaled, uint32_t tr, uint32_t tg,
                               uint32_t tb) {
  const __m256i pairs = _mm256_set1_epi32(0x00FF00FF), greenByte = _mm256_set1_epi32(0xFF),
                greenPlace = _mm256_set1_epi32(0xFF00),
                blueRedTint = _mm256_set1_epi32(static_cast<int>(tb | tr << 16)),
                greenTint = _mm256_set1_epi32(static_cast<int>(tg));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
    // t S, below 2^16.
    const __m256i blueRed = _mm256_mullo_epi16(_mm256_and_si256(s, pairs), blueRedTint);
    const __m256i green = _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(s, 8), greenByte), greenTint);
    __m256i c;
    if (!scaled) {
      c = _mm256_or_si256(_mm256_srli_epi16(blueRed, 8), _mm256_and_si256(green, greenPlace));
    } else {
      // Red and green (t S a) >> 16, blue (a ((t S) >> 8)) >> 8.
      __m256i a = _mm256_srli_epi32(s, 24);
      a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
      const __m256i blue = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(blueRed, 8), a), 8);
      const __m256i red = _mm256_mulhi_epu16(blueRed, a);
      c = _mm256_or_si256(_mm256_blend_epi16(blue, red, 0xAA), _mm256_slli_epi32(_mm256_mulhi_epu16(green, a), 8));
    }
    __m256i* d = reinterpret_cast<__m256i*>(dest + i);
    _mm256_storeu_si256(d, _mm256_adds_epu8(_mm256_loadu_si256(d), c));
  }
  return i;
}

KITE_AVX2 int CompositeRowWide(uint32_t* dest, const uint32_t* source, int count) {
  __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u)), c255 = _mm256_set1_epi32(255),
          divide = _mm256_set1_epi16(static_cast<int16_t>(0x8081)), redGreenMask = _mm256_set1_epi32(0x00FFFF00),
          lowBits = _mm256_set1_epi32(0x00010101);
  PinWide(alphaMask, c255, divide, redGreenMask, lowBits);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
    if (_mm256_testz_si256(s, alphaMask)) continue;
    __m256i* out = reinterpret_cast<__m256i*>(dest + i);
    const __m256i d = _mm256_loadu_si256(out);
    if (_mm256_testc_si256(s, alphaMask)) {
      // n = r = 255: red and green are S less one where S > D, blue S less one where S > 0.
      const __m256i redGreen = _mm256_and_si256(d, redGreenMask);
      const __m256i notGreater = _mm256_cmpeq_epi8(_mm256_min_epu8(s, redGreen), s);
      _mm256_storeu_si256(out,
                          _mm256_or_si256(_mm256_sub_epi8(s, _mm256_andnot_si256(notGreater, lowBits)), alphaMask));
      continue;
    }
    // n = d + (255 - d) s / 255 and r = s 255 / n, worked out rather than looked up: the first
    // division as (x 0x8081) >> 23, exact below 2^16; the second as FillWide works it out. A
    // clear source gives r = 0 and n = d, as the table does: over a clear destination too,
    // where 0 / 0 converts to 0x80000000, whose low byte is the 0 taken. Every step gets here
    // whatever its alphas: tests and branches for the steps that need no division (clear and
    // opaque lanes alone, or an opaque destination) cost more than the division they save.
    const __m256i sa = _mm256_srli_epi32(s, 24), da = _mm256_srli_epi32(d, 24);
    const __m256i x = _mm256_mullo_epi16(_mm256_xor_si256(c255, da), sa);
    const __m256i n = _mm256_add_epi32(da, _mm256_srli_epi16(_mm256_mulhi_epu16(x, divide), 7));
    const __m256i r =
        _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(_mm256_mullo_epi16(sa, c255)), _mm256_cvtepi32_ps(n)));
    _mm256_storeu_si256(out, _mm256_or_si256(MixPairs(s, d, SpreadByteWide(r)), _mm256_slli_epi32(n, 24)));
  }
  return i;
}

// Red and blue in the two 16-bit halves of each pixel, green alone in the low half: each
// colour byte of d times 256 - the word's alpha stays within its half.
KITE_AVX2 int BlendRowWhite32Wide(uint32_t* dest, const uint32_t* words, int count) {
  const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u)), zero = _mm256_setzero_si256(),
                pairs = _mm256_set1_epi32(0x00FF00FF), greenByte = _mm256_set1_epi32(0xFF),
                greenPlace = _mm256_set1_epi32(0xFF00), c256 = _mm256_set1_epi32(256);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + i));
    const __m256i alpha = _mm256_and_si256(e, alphaBits);
    const __m256i clear = _mm256_cmpeq_epi32(alpha, zero);
    const int clearLanes = _mm256_movemask_epi8(clear);
    if (clearLanes == -1) continue;
    __m256i* out = reinterpret_cast<__m256i*>(dest + i);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaBits)) == -1) {
      _mm256_storeu_si256(out, e);
      continue;
    }
    const __m256i d = _mm256_loadu_si256(out);
    __m256i k = _mm256_sub_epi32(c256, _mm256_srli_epi32(e, 24));
    k = _mm256_or_si256(k, _mm256_slli_epi32(k, 16));
    const __m256i redBlue = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, pairs), k), 8);
    const __m256i green =
        _mm256_and_si256(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(d, 8), greenByte), k), greenPlace);
    __m256i blended = _mm256_add_epi32(e, _mm256_or_si256(redBlue, green));
    if (clearLanes) blended = _mm256_blendv_epi8(blended, d, clear);
    _mm256_storeu_si256(out, blended);
  }
  return i;
}

// Each channel times (alpha + 1), on the channel pairs.
KITE_AVX2 int PremultiplyRow32Wide(uint32_t* out, const uint32_t* pixels, int count) {
  const __m256i one = _mm256_set1_epi32(1), pairs = _mm256_set1_epi32(0x00FF00FF),
                greenPlace = _mm256_set1_epi32(0xFF00), alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i));
    __m256i a = _mm256_add_epi32(_mm256_srli_epi32(p, 24), one);
    a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    const __m256i blueRed = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(p, pairs), a), 8);
    const __m256i green = _mm256_and_si256(_mm256_mullo_epi16(GreensWide(p), a), greenPlace);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        _mm256_or_si256(_mm256_or_si256(blueRed, green), _mm256_and_si256(p, alphaBits)));
  }
  return i;
}

KITE_AVX2 int AddRow32Wide(uint32_t* dest, const uint32_t* words, int count) {
  __m256i colour = _mm256_set1_epi32(0x00FFFFFF), zero = _mm256_setzero_si256();
  PinWide(colour, zero);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + i));
    if (_mm256_testz_si256(w, colour)) continue;
    const __m256i e = _mm256_and_si256(w, colour);
    __m256i* p = reinterpret_cast<__m256i*>(dest + i);
    const __m256i d = _mm256_loadu_si256(p);
    // Adding to d whole keeps its top byte, which every lane but a black one clears (a test
    // for top bytes already clear, and its branch, cost more than the clearing).
    _mm256_storeu_si256(p,
                        _mm256_and_si256(_mm256_adds_epu8(d, e), _mm256_or_si256(_mm256_cmpeq_epi32(e, zero), colour)));
  }
  return i;
}

#else

int AddRow32Wide(uint32_t*, const uint32_t*, int) { return 0; }
int PremultiplyRow32Wide(uint32_t*, const uint32_t*, int) { return 0; }
int BlendRowWhite32Wide(uint32_t*, const uint32_t*, int) { return 0; }
int AddRowWide(uint32_t*, const uint32_t*, int, bool) { return 0; }
int AddRowTintedWide(uint32_t*, const uint32_t*, int, bool, uint32_t, uint32_t, uint32_t) { return 0; }
int CompositeRowWide(uint32_t*, const uint32_t*, int) { return 0; }

#endif

}  // namespace Kite
