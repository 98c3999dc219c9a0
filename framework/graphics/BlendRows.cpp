// Four pixels a step in 16-bit lanes with SSE2 (always there on x86-64): every product of a
// channel and a ratio stays within 255 x 256, so the lanes hold the formulas' exact values.
// The remaining pixels, and every pixel on other processors, go through the per-pixel formulas.
#include "framework/graphics/BlendRows.h"

#include <initializer_list>

#include "framework/graphics/Composite.h"
#include "framework/graphics/WideKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define KITE_BLEND_SSE2 1
#else
#define KITE_BLEND_SSE2 0
#endif

namespace Kite {

namespace {

inline uint32_t ScaledContribution(uint32_t s) {
  uint32_t a = Alpha(s);
  return (((s & 0xFF00FF) * a >> 8) & 0xFF00FF) | (((s & 0xFF00) * a >> 8) & 0xFF00);
}

inline uint32_t TintedContribution(uint32_t s, bool scaled, uint32_t tr, uint32_t tg, uint32_t tb) {
  if (!scaled) return Pack(0, (tr * Red(s)) >> 8, (tg * Green(s)) >> 8, (tb * Blue(s)) >> 8);
  uint32_t a = Alpha(s);
  return Pack(0, (tr * Red(s) * a) >> 16, (a * Green(s) * tg) >> 16, (a * ((tb * Blue(s)) >> 8)) >> 8);
}

#if KITE_BLEND_SSE2

inline __m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// The channels of the first two pixels, or the last two, as 16-bit lanes (blue first).
inline __m128i Low(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline __m128i High(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }

// A per-pixel value (below 2^16, in the low half of each 32-bit lane) in all four lanes of its
// pixel, for the first two pixels and the last two.
inline void Spread(__m128i value, __m128i& low, __m128i& high) {
  __m128i both = _mm_or_si128(value, _mm_slli_epi32(value, 16));
  low = _mm_unpacklo_epi32(both, both);
  high = _mm_unpackhi_epi32(both, both);
}

// Red and green (and alpha) exact, (S r + D (256 - r)) >> 8; blue split,
// ((D (256 - r)) >> 8) + ((S r) >> 8), which is the same sum with the low bytes of both
// products dropped first.
inline __m128i Mix(__m128i s, __m128i d, __m128i r) {
  const __m128i keep = _mm_set_epi16(-1, -1, -1, -256, -1, -1, -1, -256);
  __m128i p = _mm_and_si128(_mm_mullo_epi16(s, r), keep);
  __m128i q = _mm_and_si128(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), r)), keep);
  return _mm_srli_epi16(_mm_add_epi16(p, q), 8);
}

inline __m128i AlphaMask() { return _mm_set1_epi32(static_cast<int>(0xFF000000u)); }
inline __m128i ColourMask() { return _mm_set1_epi32(0x00FFFFFF); }

#endif

}  // namespace

const uint16_t* CompositeRatioTable() {
  static const uint16_t* table = [] {
    static uint16_t entries[256 * 256 + 1];  // a spare entry for reads of 32-bit words
    for (uint32_t d = 0; d < 256; ++d) entries[d] = static_cast<uint16_t>(d);
    for (uint32_t s = 1; s < 256; ++s)
      for (uint32_t d = 0; d < 256; ++d) {
        CompositeRatio c = MakeCompositeRatio(s, d);
        entries[s * 256 + d] = static_cast<uint16_t>(c.alpha | c.ratio << 8);
      }
    return entries;
  }();
  return table;
}

void BlendRowOntoOpaque(uint32_t* dest, const uint32_t* source, int count) {
  int i = WideKernels() ? BlendRowOntoOpaqueWide(dest, source, count) : 0;
#if KITE_BLEND_SSE2
  const __m128i alphaMask = AlphaMask(), zero = _mm_setzero_si128();
  for (; i + 4 <= count; i += 4) {
    __m128i s = Load(source + i);
    __m128i alphaBits = _mm_and_si128(s, alphaMask);
    __m128i opaque = _mm_cmpeq_epi32(alphaBits, alphaMask), clear = _mm_cmpeq_epi32(alphaBits, zero);
    int opaqueLanes = _mm_movemask_epi8(opaque), clearLanes = _mm_movemask_epi8(clear);
    if (clearLanes == 0xFFFF) continue;
    if (opaqueLanes == 0xFFFF) {
      Store(dest + i, s);
      continue;
    }
    __m128i d = Load(dest + i);
    __m128i low, high;
    Spread(_mm_srli_epi32(s, 24), low, high);
    __m128i out = _mm_or_si128(_mm_packus_epi16(Mix(Low(s), Low(d), low), Mix(High(s), High(d), high)), alphaMask);
    if (opaqueLanes | clearLanes) {
      out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
      out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
    }
    Store(dest + i, out);
  }
#endif
  for (; i < count; ++i) {
    uint32_t a = Alpha(source[i]);
    if (a == 255)
      dest[i] = source[i];
    else if (a != 0)
      dest[i] = BlendOntoOpaque(source[i], dest[i]);
  }
}

void CompositeRow(uint32_t* dest, const uint32_t* source, int count) {
  const uint16_t* table = CompositeRatioTable();
  int i = WideKernels() ? CompositeRowWide(dest, source, count) : 0;
#if KITE_BLEND_SSE2
  const __m128i alphaMask = AlphaMask(), zero = _mm_setzero_si128(), c255 = _mm_set1_epi32(255);
  for (; i + 4 <= count; i += 4) {
    __m128i s = Load(source + i);
    __m128i sourceAlpha = _mm_and_si128(s, alphaMask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sourceAlpha, zero)) == 0xFFFF) continue;
    __m128i d = Load(dest + i);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sourceAlpha, alphaMask)) == 0xFFFF) {
      // n = r = 255: red and green (S 255 + D) >> 8 are S less one where S > D, blue
      // (S 255) >> 8 is S less one where S > 0.
      __m128i redGreen = _mm_and_si128(d, _mm_set1_epi32(0x00FFFF00));
      __m128i greater = _mm_andnot_si128(_mm_cmpeq_epi8(_mm_subs_epu8(s, redGreen), zero), _mm_set1_epi32(0x00010101));
      Store(dest + i, _mm_or_si128(_mm_sub_epi8(s, greater), alphaMask));
      continue;
    }
    __m128i n, r;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alphaMask), alphaMask)) == 0xFFFF) {
      n = c255;
      r = _mm_srli_epi32(s, 24);
    } else {
      // n | r << 8 of each pixel, looked up from its two alphas.
      __m128i e = _mm_setr_epi32(
          table[(source[i] >> 24) << 8 | dest[i] >> 24], table[(source[i + 1] >> 24) << 8 | dest[i + 1] >> 24],
          table[(source[i + 2] >> 24) << 8 | dest[i + 2] >> 24], table[(source[i + 3] >> 24) << 8 | dest[i + 3] >> 24]);
      n = _mm_and_si128(e, c255);
      r = _mm_srli_epi32(e, 8);
    }
    __m128i low, high;
    Spread(r, low, high);
    __m128i out = _mm_packus_epi16(Mix(Low(s), Low(d), low), Mix(High(s), High(d), high));
    Store(dest + i, _mm_or_si128(_mm_and_si128(out, ColourMask()), _mm_slli_epi32(n, 24)));
  }
#endif
  for (; i < count; ++i) {
    uint32_t s = source[i], d = dest[i];
    if (Alpha(s) == 0) continue;
    uint32_t e = table[Alpha(s) << 8 | Alpha(d)], r = e >> 8;
    dest[i] =
        Pack(e & 0xFF, MixExact(Red(s), Red(d), r), MixExact(Green(s), Green(d), r), MixSplit(Blue(s), Blue(d), r));
  }
}

bool TintFits(const Color& tint) {
  for (int32_t c : {tint.mRed, tint.mGreen, tint.mBlue, tint.mAlpha})
    if (c < 0 || c > 255) return false;
  return true;
}

#if KITE_BLEND_SSE2
namespace {

// The tinted composite works on two channel pairs of each pixel, blue and red, and green and
// alpha, each channel in a 16-bit half of its pixel's lane; every product below stays within
// 255 x 256 and no bytes move between lanes.

// (y r) >> 8 for y below 2^16 and r up to 255, from the high and low halves of the product.
inline __m128i ScaledProduct(__m128i y, __m128i r) {
  return _mm_or_si128(_mm_slli_epi16(_mm_mulhi_epu16(y, r), 8), _mm_srli_epi16(_mm_mullo_epi16(y, r), 8));
}

// (q + k) >> 8 of two 16-bit values whose sum may pass 2^16: their halved sum rounded down,
// then >> 7.
inline __m128i JointLevel(__m128i q, __m128i k) {
  const __m128i halved = _mm_sub_epi16(_mm_avg_epu16(q, k), _mm_and_si128(_mm_xor_si128(q, k), _mm_set1_epi16(1)));
  return _mm_srli_epi16(halved, 7);
}

}  // namespace
#endif

void TintCompositeRow(uint32_t* dest, const uint32_t* source, int count, const Color& tint) {
  const bool grey = tint.mRed == tint.mGreen && tint.mGreen == tint.mBlue;
  int i = WideKernels() ? TintCompositeRowWide(dest, source, count, tint, grey) : 0;
#if KITE_BLEND_SSE2
  // m = A s / 255 (the division as (x 0x8081) >> 23, exact below 2^16); n and r as
  // CompositeRowWide works them out, r = 0 where m = 0, which leaves the pixel as it is. The
  // channels: red and green ((r S t) >> 8 + k D) >> 8, blue ((r S t) >> 16) + ((k D) >> 8); a
  // grey tint takes (r ((t S) >> 8)) in place of (r S t) >> 8 for red and blue.
  const __m128i pairs = _mm_set1_epi32(0x00FF00FF), zero = _mm_setzero_si128(), c255 = _mm_set1_epi32(255),
                c256 = _mm_set1_epi16(256), divide = _mm_set1_epi32(0x8081), blueLanes = _mm_set1_epi32(0xFFFF),
                tintAlpha = _mm_set1_epi32(tint.mAlpha);
  const __m128i blueRedTint = _mm_set1_epi32(tint.mBlue | tint.mRed << 16), greenTint = _mm_set1_epi32(tint.mGreen);
  const __m128 one = _mm_set1_ps(1.0f);
  for (; i + 4 <= count; i += 4) {
    const __m128i s = Load(source + i);
    const __m128i sa = _mm_srli_epi32(s, 24);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;
    const __m128i d = Load(dest + i);
    const __m128i m = _mm_srli_epi32(_mm_mulhi_epu16(_mm_mullo_epi16(sa, tintAlpha), divide), 7);
    const __m128i da = _mm_srli_epi32(d, 24);
    __m128i n = c255, r = m;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(da, c255)) != 0xFFFF) {
      n = _mm_add_epi32(da, _mm_srli_epi32(_mm_mulhi_epu16(_mm_mullo_epi16(_mm_sub_epi32(c255, da), m), divide), 7));
      r = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(_mm_mullo_epi16(m, c255)), _mm_max_ps(_mm_cvtepi32_ps(n), one)));
    }
    r = _mm_or_si128(r, _mm_slli_epi32(r, 16));
    const __m128i k = _mm_sub_epi16(c256, r);
    const __m128i blueRed = _mm_mullo_epi16(_mm_and_si128(s, pairs), blueRedTint);
    const __m128i green = _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(s, 8), pairs), greenTint);
    const __m128i q = grey ? _mm_mullo_epi16(_mm_srli_epi16(blueRed, 8), r) : ScaledProduct(blueRed, r);
    const __m128i kept = _mm_mullo_epi16(_mm_and_si128(d, pairs), k);
    const __m128i keptGreen = _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(d, 8), pairs), k);
    const __m128i split = _mm_add_epi16(_mm_srli_epi16(q, 8), _mm_srli_epi16(kept, 8));
    const __m128i outBlueRed =
        _mm_or_si128(_mm_and_si128(blueLanes, split), _mm_andnot_si128(blueLanes, JointLevel(q, kept)));
    const __m128i outGreen = _mm_and_si128(JointLevel(ScaledProduct(green, r), keptGreen), c255);
    Store(dest + i, _mm_or_si128(_mm_or_si128(outBlueRed, _mm_slli_epi32(outGreen, 8)), _mm_slli_epi32(n, 24)));
  }
#endif
  if (i < count) {
    const NormalComposite composite(tint);
    for (; i < count; ++i) dest[i] = composite(source[i], dest[i]);
  }
}

void FillRowComposite(uint32_t* dest, int count, uint32_t colour) {
  const uint32_t alpha = Alpha(colour);
  int i = WideKernels() ? FillRowCompositeWide(dest, count, colour) : 0;
#if KITE_BLEND_SSE2
  // (C r + D (256 - r)) >> 8 stays below 2^16; over an opaque pixel r is the colour's alpha.
  const __m128i alphaMask = AlphaMask(), c255 = _mm_set1_epi32(255), c256 = _mm_set1_epi16(256);
  const __m128i c = Low(_mm_set1_epi32(static_cast<int>(colour)));
  const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(256 - alpha));
  const __m128i cr = _mm_mullo_epi16(c, _mm_set1_epi16(static_cast<int16_t>(alpha)));
  const __m128i sa = _mm_set1_epi32(static_cast<int>(alpha)), divide = _mm_set1_epi32(0x8081);
  const __m128 scaledAlpha = _mm_set1_ps(static_cast<float>(alpha * 255));
  for (; i + 4 <= count; i += 4) {
    const __m128i d = Load(dest + i);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alphaMask), alphaMask)) == 0xFFFF) {
      const __m128i low = _mm_srli_epi16(_mm_add_epi16(cr, _mm_mullo_epi16(Low(d), keep)), 8);
      const __m128i high = _mm_srli_epi16(_mm_add_epi16(cr, _mm_mullo_epi16(High(d), keep)), 8);
      Store(dest + i, _mm_or_si128(_mm_packus_epi16(low, high), alphaMask));
      continue;
    }
    // n = d + (255 - d) a / 255 with the division as (x 0x8081) >> 23, exact below 2^16, and
    // r = a 255 / n in floats, whose quotient below 256 is never off by as much as the 1 / 255
    // between it and the next integer, so that truncating it gives the integer quotient.
    const __m128i da = _mm_srli_epi32(d, 24);
    const __m128i n =
        _mm_add_epi32(da, _mm_srli_epi32(_mm_mulhi_epu16(_mm_mullo_epi16(_mm_sub_epi32(c255, da), sa), divide), 7));
    const __m128i r = _mm_cvttps_epi32(_mm_div_ps(scaledAlpha, _mm_cvtepi32_ps(n)));
    __m128i rLow, rHigh;
    Spread(r, rLow, rHigh);
    const __m128i low =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(c, rLow), _mm_mullo_epi16(Low(d), _mm_sub_epi16(c256, rLow))), 8);
    const __m128i high = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(c, rHigh), _mm_mullo_epi16(High(d), _mm_sub_epi16(c256, rHigh))), 8);
    Store(dest + i, _mm_or_si128(_mm_and_si128(_mm_packus_epi16(low, high), ColourMask()), _mm_slli_epi32(n, 24)));
  }
#endif
  for (; i < count; ++i) dest[i] = CompositeExact(colour, alpha, dest[i]);
}

void AddRow(uint32_t* dest, const uint32_t* source, int count, bool scaled) {
  int i = WideKernels() ? AddRowWide(dest, source, count, scaled) : 0;
#if KITE_BLEND_SSE2
  const __m128i colour = ColourMask();
  if (!scaled) {
    for (; i + 4 <= count; i += 4)
      Store(dest + i, _mm_adds_epu8(Load(dest + i), _mm_and_si128(Load(source + i), colour)));
  } else {
    for (; i + 4 <= count; i += 4) {
      __m128i s = Load(source + i);
      __m128i low, high;
      Spread(_mm_srli_epi32(s, 24), low, high);
      __m128i c = _mm_packus_epi16(_mm_srli_epi16(_mm_mullo_epi16(Low(s), low), 8),
                                   _mm_srli_epi16(_mm_mullo_epi16(High(s), high), 8));
      Store(dest + i, _mm_adds_epu8(Load(dest + i), _mm_and_si128(c, colour)));
    }
  }
#endif
  for (; i < count; ++i) dest[i] = AddSaturated(dest[i], scaled ? ScaledContribution(source[i]) : source[i] & 0xFFFFFF);
}

void AddRowTinted(uint32_t* dest, const uint32_t* source, int count, bool scaled, uint32_t tr, uint32_t tg,
                  uint32_t tb) {
  int i = WideKernels() ? AddRowTintedWide(dest, source, count, scaled, tr, tg, tb) : 0;
#if KITE_BLEND_SSE2
  const __m128i tint = _mm_setr_epi16(static_cast<int16_t>(tb), static_cast<int16_t>(tg), static_cast<int16_t>(tr), 0,
                                      static_cast<int16_t>(tb), static_cast<int16_t>(tg), static_cast<int16_t>(tr), 0);
  const __m128i blue = _mm_set_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  for (; i + 4 <= count; i += 4) {
    __m128i s = Load(source + i);
    __m128i ts[2] = {_mm_mullo_epi16(Low(s), tint), _mm_mullo_epi16(High(s), tint)};  // t S, below 2^16
    __m128i c[2];
    if (!scaled) {
      c[0] = _mm_srli_epi16(ts[0], 8);
      c[1] = _mm_srli_epi16(ts[1], 8);
    } else {
      __m128i a[2];
      Spread(_mm_srli_epi32(s, 24), a[0], a[1]);
      for (int k = 0; k < 2; ++k) {
        __m128i redGreen = _mm_mulhi_epu16(ts[k], a[k]);
        __m128i b = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(ts[k], 8), a[k]), 8);
        c[k] = _mm_or_si128(_mm_and_si128(blue, b), _mm_andnot_si128(blue, redGreen));
      }
    }
    Store(dest + i, _mm_adds_epu8(Load(dest + i), _mm_packus_epi16(c[0], c[1])));
  }
#endif
  for (; i < count; ++i) dest[i] = AddSaturated(dest[i], TintedContribution(source[i], scaled, tr, tg, tb));
}

}  // namespace Kite
