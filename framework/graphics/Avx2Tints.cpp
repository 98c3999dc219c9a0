// Tinted blits eight lanes a step: the memory images' tinted composite, along a row and over a
// whole rectangle, and the display surfaces' tinted rows.
// Each is built for AVX2 on its own (KITE_AVX2), so the library still runs on any x86-64;
// elsewhere each does nothing and the callers keep to their own loops.
#include <cstring>

#include "framework/graphics/Composite.h"
#include "framework/graphics/WideKernels.h"
#include "framework/graphics/WideLanes.h"

namespace Kite {

#if KITE_WIDE

// Eight opaque source pixels under an opaque tint: m = r = n = 255 and k = 1, which makes red
// and green ((255 t S) >> 8 + D) >> 8 and blue ((255 t S) >> 8) >> 8, where (255 t S) >> 8 is
// the high half of (S << 8) (255 t); a grey tint takes 255 ((t S) >> 8) for red and blue. Each
// sum stays below 2^16, so one add and shift serve both halves of a lane.
template <bool Grey>
class TintOpaqueWide {
 public:
  KITE_AVX2 explicit TintOpaqueWide(const Color& tint)
      // In unsigned words: 255 times a red of 129 or more passes 2^31.
      : mBlueRedTint(_mm256_set1_epi32(static_cast<int>(
            (Grey ? 1u : 255u) * (static_cast<uint32_t>(tint.mBlue) | static_cast<uint32_t>(tint.mRed) << 16)))),
        mGreenTint(_mm256_set1_epi32(255 * tint.mGreen)),
        mPairs(_mm256_set1_epi32(Grey ? 0x00FF00FF : static_cast<int>(0xFF00FF00u))),
        mRedPlace(_mm256_set1_epi32(0x00FF0000)),
        mGreenPlace(_mm256_set1_epi32(0x0000FF00)),
        mAlpha(_mm256_set1_epi32(static_cast<int>(0xFF000000u))),
        mGreens(_mm256_setr_epi8(1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1, 1, -1, -1, -1, 5, -1, -1,
                                 -1, 9, -1, -1, -1, 13, -1, -1, -1)) {
    PinWide(mBlueRedTint, mGreenTint, mPairs, mRedPlace, mGreenPlace, mAlpha, mGreens);
  }

  // Eight pixels at dest from their source pixels s, when all of them are opaque; false otherwise.
  KITE_AVX2 __attribute__((always_inline)) bool Opaque(uint32_t* dest, __m256i s) const {
    if (!_mm256_testc_si256(s, mAlpha)) return false;
    __m256i* out = reinterpret_cast<__m256i*>(dest);
    _mm256_storeu_si256(out, Step(s, _mm256_loadu_si256(out)));
    return true;
  }

 private:
  KITE_AVX2 __attribute__((always_inline)) __m256i Step(__m256i s, __m256i d) const {
    const __m256i blueRed =
        Grey ? _mm256_mullo_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, mPairs), mBlueRedTint), 8),
                                  _mm256_set1_epi16(255))
             : _mm256_mulhi_epu16(_mm256_and_si256(_mm256_slli_epi32(s, 8), mPairs), mBlueRedTint);
    const __m256i green = _mm256_mulhi_epu16(_mm256_and_si256(s, mGreenPlace), mGreenTint);
    const __m256i outBlueRed = _mm256_srli_epi16(_mm256_add_epi16(blueRed, _mm256_and_si256(d, mRedPlace)), 8);
    const __m256i outGreen = _mm256_and_si256(_mm256_add_epi16(green, _mm256_shuffle_epi8(d, mGreens)), mGreenPlace);
    return _mm256_or_si256(_mm256_or_si256(outBlueRed, outGreen), mAlpha);
  }

  __m256i mBlueRedTint, mGreenTint, mPairs, mRedPlace, mGreenPlace, mAlpha, mGreens;
};

// Eight pixels of any alpha, on the channel pairs as TintCompositeRow works them, with
// k = 256 - r and, for each channel, q = (S t r) >> 8, the high half of (S << 8) (t r) (both
// below 2^16): red and green (q + k D) >> 8, blue (q >> 8) + ((k D) >> 8), which is the same sum
// with q's low byte dropped first. A grey tint takes q = r ((t S) >> 8) for red and blue. Every
// sum stays below 255 x 256 + 256, as r + k = 256, so one add and shift serve both halves of a
// lane. OpaqueTint: the tint's alpha is 255, which makes m the source alpha.
template <bool Grey, bool OpaqueTint>
class TintWide {
 public:
  KITE_AVX2 explicit TintWide(const Color& tint)
      : mShare(_mm256_set1_epi32(static_cast<int>(OpaqueTint ? 0 : ShareFactor(static_cast<uint32_t>(tint.mAlpha))))),
        mBlueRedTint(_mm256_set1_epi32(tint.mBlue | tint.mRed << 16)),
        mGreenTint(_mm256_set1_epi32(tint.mGreen)),
        mPairs(_mm256_set1_epi32(0x00FF00FF)),
        mGreenPlace(_mm256_set1_epi32(0xFF00)),
        mBlueDropped(_mm256_set1_epi32(static_cast<int>(0xFFFFFF00u))),
        mAlpha(_mm256_set1_epi32(static_cast<int>(0xFF000000u))),
        mLowByte(_mm256_set1_epi32(0xFF)),
        mDivide(_mm256_set1_epi32(0x8081)),
        mFull(_mm256_set1_epi16(256)),
        mScale(_mm256_set1_ps(255.0f)) {
    PinWide(mShare, mBlueRedTint, mGreenTint, mPairs, mGreenPlace, mBlueDropped, mAlpha, mLowByte, mDivide, mFull);
  }

  // Eight pixels at dest from their source pixels s.
  KITE_AVX2 __attribute__((always_inline)) void Step(uint32_t* dest, __m256i s) const {
    if (_mm256_testz_si256(s, mAlpha)) return;
    const __m256i sa = _mm256_srli_epi32(s, 24);
    // m = A s / 255; a lane with m = 0 gets r = 0, which leaves its pixel as it is.
    const __m256i m = OpaqueTint ? sa : _mm256_mulhi_epu16(sa, mShare);
    __m256i* out = reinterpret_cast<__m256i*>(dest);
    const __m256i d = _mm256_loadu_si256(out);
    // Over an opaque destination r = m and n = 255.
    __m256i n = mAlpha, r = m;
    if (!_mm256_testc_si256(d, mAlpha)) Ratio(m, d, n, r);
    r = SpreadByteWide(r);
    const __m256i k = _mm256_sub_epi16(mFull, r);
    const __m256i q = Grey ? _mm256_mullo_epi16(
                                 _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, mPairs), mBlueRedTint), 8), r)
                           : _mm256_mulhi_epu16(_mm256_slli_epi16(s, 8), _mm256_mullo_epi16(mBlueRedTint, r));
    const __m256i qGreen = _mm256_mulhi_epu16(_mm256_and_si256(s, mGreenPlace), _mm256_mullo_epi16(mGreenTint, r));
    const __m256i blueRed = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_and_si256(q, mBlueDropped), _mm256_mullo_epi16(_mm256_and_si256(d, mPairs), k)), 8);
    const __m256i green = _mm256_and_si256(_mm256_add_epi16(qGreen, _mm256_mullo_epi16(GreensWide(d), k)), mGreenPlace);
    _mm256_storeu_si256(out, _mm256_or_si256(_mm256_or_si256(blueRed, green), n));
  }

 private:
  // n = d + (255 - d) m / 255 with the division as (x 0x8081) >> 23, exact below 2^16, in the
  // alpha byte, and r = m 255 / n as FillWide works it out; over a clear destination a lane with
  // m = 0 divides 0 by 0, which converts to 0x80000000, whose low byte is the 0 taken.
  KITE_AVX2 __attribute__((always_inline)) void Ratio(__m256i m, __m256i d, __m256i& n, __m256i& r) const {
    const __m256i da = _mm256_srli_epi32(d, 24);
    const __m256i sum = _mm256_add_epi32(
        da, _mm256_srli_epi32(_mm256_mulhi_epu16(_mm256_mullo_epi16(_mm256_xor_si256(mLowByte, da), m), mDivide), 7));
    r = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(m), mScale), _mm256_cvtepi32_ps(sum)));
    n = _mm256_slli_epi32(sum, 24);
  }

  __m256i mShare, mBlueRedTint, mGreenTint, mPairs, mGreenPlace, mBlueDropped, mAlpha, mLowByte, mDivide, mFull;
  __m256 mScale;
};

// The tint's forms, made once for a row or a blit.
template <bool Grey, bool OpaqueTint>
struct TintForms {
  KITE_AVX2 explicit TintForms(const Color& tint) : opaque(tint), any(tint) {}
  TintOpaqueWide<Grey> opaque;
  TintWide<Grey, OpaqueTint> any;
};

template <bool Grey, bool OpaqueTint>
KITE_AVX2 __attribute__((always_inline)) inline int TintCompositeRowOf(uint32_t* dest, const uint32_t* source,
                                                                       int count,
                                                                       const TintForms<Grey, OpaqueTint>& forms) {
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
    if (OpaqueTint && forms.opaque.Opaque(dest + i, s)) continue;
    forms.any.Step(dest + i, s);
  }
  return i;
}

// The rows in one call, so that the tint's constants are made once a blit; each row's last
// pixels go as one more step over its last eight as they were, drawn aside.
template <bool Grey, bool OpaqueTint>
KITE_AVX2 void TintCompositeRectOf(uint32_t* dest, int destPitch, const uint32_t* source, int sourcePitch, int width,
                                   int height, const Color& tint) {
  const TintForms<Grey, OpaqueTint> forms(tint);
  const int rest = width % 8;
  for (int j = 0; j < height; ++j, dest += destPitch, source += sourcePitch) {
    uint32_t last[8];
    if (rest) std::memcpy(last, dest + width - 8, sizeof last);
    const int done = TintCompositeRowOf(dest, source, width, forms);
    if (!rest) continue;
    TintCompositeRowOf(last, source + width - 8, 8, forms);
    std::memcpy(dest + done, last + 8 - rest, static_cast<size_t>(rest) * sizeof(uint32_t));
  }
}

// Calls F<Grey, OpaqueTint>::Run(args...) for the tint's form.
template <template <bool, bool> class F, typename... Args>
KITE_AVX2 inline auto ForTint(const Color& tint, bool grey, Args&&... args) {
  const bool opaqueTint = tint.mAlpha == 255;
  if (grey) return opaqueTint ? F<true, true>::Run(args...) : F<true, false>::Run(args...);
  return opaqueTint ? F<false, true>::Run(args...) : F<false, false>::Run(args...);
}

template <bool Grey, bool OpaqueTint>
struct TintRow {
  KITE_AVX2 static int Run(uint32_t* dest, const uint32_t* source, int count, const Color& tint) {
    return TintCompositeRowOf(dest, source, count, TintForms<Grey, OpaqueTint>(tint));
  }
};

template <bool Grey, bool OpaqueTint>
struct TintRect {
  KITE_AVX2 static bool Run(uint32_t* dest, int destPitch, const uint32_t* source, int sourcePitch, int width,
                            int height, const Color& tint) {
    TintCompositeRectOf<Grey, OpaqueTint>(dest, destPitch, source, sourcePitch, width, height, tint);
    return true;
  }
};

KITE_AVX2 int TintCompositeRowWide(uint32_t* dest, const uint32_t* source, int count, const Color& tint, bool grey) {
  return ForTint<TintRow>(tint, grey, dest, source, count, tint);
}

KITE_AVX2 bool TintCompositeRectWide(uint32_t* dest, int destPitch, const uint32_t* source, int sourcePitch, int width,
                                     int height, const Color& tint, bool grey) {
  return width >= 8 && ForTint<TintRect>(tint, grey, dest, destPitch, source, sourcePitch, width, height, tint);
}

KITE_AVX2 int TintRow32Wide(uint32_t* dest, const uint32_t* words, int count, const uint32_t (&k)[3], uint32_t A) {
  const __m256i zero = _mm256_setzero_si256(), c256 = _mm256_set1_epi32(256), c255 = _mm256_set1_epi32(255),
                divide = _mm256_set1_epi16(static_cast<int16_t>(0x8081)),
                tintAlpha = _mm256_set1_epi32(static_cast<int>(A)),
                colourLanes = _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
  const __m256i opaqueTint = A == 255 ? _mm256_set1_epi32(-1) : zero;
  const int16_t k0 = static_cast<int16_t>(k[0]), k1 = static_cast<int16_t>(k[1]), k2 = static_cast<int16_t>(k[2]);
  const __m256i factors = _mm256_set_epi16(0, k2, k1, k0, 0, k2, k1, k0, 0, k2, k1, k0, 0, k2, k1, k0);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + i));
    const __m256i alpha = _mm256_srli_epi32(e, 24);
    const __m256i clear = _mm256_cmpeq_epi32(alpha, zero);
    const int clearLanes = _mm256_movemask_epi8(clear);
    if (clearLanes == -1) continue;
    const __m256i opaque = _mm256_and_si256(_mm256_cmpeq_epi32(alpha, c255), opaqueTint);
    if (_mm256_movemask_epi8(opaque) == -1) {
      // The destination does not count: each colour byte of e times its factor.
      const __m256i low = _mm256_mullo_epi16(_mm256_unpacklo_epi8(e, zero), factors);
      const __m256i high = _mm256_mullo_epi16(_mm256_unpackhi_epi8(e, zero), factors);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i),
                          _mm256_packus_epi16(_mm256_srli_epi16(low, 8), _mm256_srli_epi16(high, 8)));
      continue;
    }
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest + i));
    // alpha A / 255 as (x 0x8081) >> 23 in the low half of each pixel's lane; the high half stays 0.
    __m256i w =
        _mm256_sub_epi32(c256, _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(alpha, tintAlpha), divide), 7));
    w = _mm256_andnot_si256(opaque, w);
    w = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    const __m256i wLow = _mm256_and_si256(_mm256_unpacklo_epi32(w, w), colourLanes);
    const __m256i wHigh = _mm256_and_si256(_mm256_unpackhi_epi32(w, w), colourLanes);
    const __m256i low = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(e, zero), factors),
                                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), wLow));
    const __m256i high = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(e, zero), factors),
                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), wHigh));
    __m256i out = _mm256_packus_epi16(_mm256_srli_epi16(low, 8), _mm256_srli_epi16(high, 8));
    if (clearLanes) out = _mm256_blendv_epi8(out, d, clear);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), out);
  }
  return i;
}

#else

int TintRow32Wide(uint32_t*, const uint32_t*, int, const uint32_t (&)[3], uint32_t) { return 0; }
int TintCompositeRowWide(uint32_t*, const uint32_t*, int, const Color&, bool) { return 0; }
bool TintCompositeRectWide(uint32_t*, int, const uint32_t*, int, int, int, const Color&, bool) { return false; }

#endif

}  // namespace Kite
