// Built for AVX2 function by function, so the library still runs on any x86-64; elsewhere the
// wide forms do nothing and the callers keep to their own loops.
#include "framework/graphics/WideKernels.h"

#include <atomic>
#include <cstring>

#include "framework/graphics/BilinearSample.h"
#include "framework/graphics/Composite.h"
#include "framework/graphics/WideLanes.h"

namespace Kite {

namespace {

std::atomic<bool> gSwitchedOff{false};

}  // namespace

bool WideKernels() {
#if KITE_WIDE
  static const bool present = __builtin_cpu_supports("avx2");
  return present && !gSwitchedOff.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

void SetWideKernels(bool on) { gSwitchedOff.store(!on, std::memory_order_relaxed); }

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

// A translucent fill over eight pixels, on two channel pairs, blue and red, and green, each in
// a 16-bit half of its pixel's lane: each channel's (C r + D (256 - r)) >> 8 is worked out as
// ((C - D) r + (D << 8)) >> 8, whose wrapping 16-bit sum is the blend's exact value, below
// 255 x 256 + 256; one product a pair, and no bytes move between lanes.
class FillWide {
 public:
  KITE_AVX2 explicit FillWide(uint32_t colour)
      : mAlpha(colour >> 24),
        mShare(_mm256_set1_epi32(static_cast<int>(ShareFactor(255 - mAlpha)))),
        mAlphas(_mm256_set1_epi32(static_cast<int>(mAlpha))),
        mScaledAlpha(_mm256_set1_ps(static_cast<float>(mAlpha * 255))),
        mBlueRed(_mm256_and_si256(_mm256_set1_epi32(static_cast<int>(colour)), _mm256_set1_epi32(0x00FF00FF))),
        mGreen(_mm256_set1_epi32(static_cast<int>(colour >> 8 & 0xFF))),
        mPairs(_mm256_set1_epi32(0x00FF00FF)),
        mGreenPlace(_mm256_set1_epi32(0xFF00)),
        mOpaqueKeep(_mm256_set1_epi16(static_cast<int16_t>(256 - mAlpha))),
        mOpaqueBlueRed(_mm256_mullo_epi16(mBlueRed, _mm256_set1_epi16(static_cast<int16_t>(mAlpha)))),
        mOpaqueGreen(_mm256_mullo_epi16(mGreen, _mm256_set1_epi16(static_cast<int16_t>(mAlpha)))),
        mAlphaMask(_mm256_set1_epi32(static_cast<int>(0xFF000000u))) {
    PinWide(mShare, mAlphas, mBlueRed, mGreen, mPairs, mGreenPlace, mOpaqueKeep, mOpaqueBlueRed, mOpaqueGreen,
            mAlphaMask);
  }

  // The eight pixels at out when all of them are opaque, where r is the colour's alpha and n
  // 255, the colour's share made once; false, drawing nothing, otherwise.
  KITE_AVX2 bool OverOpaque(uint32_t* out) const {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
    if (!_mm256_testc_si256(d, mAlphaMask)) return false;
    const __m256i blueRed = _mm256_srli_epi16(
        _mm256_add_epi16(mOpaqueBlueRed, _mm256_mullo_epi16(_mm256_and_si256(d, mPairs), mOpaqueKeep)), 8);
    const __m256i green = _mm256_and_si256(
        _mm256_add_epi16(mOpaqueGreen, _mm256_mullo_epi16(GreensWide(d), mOpaqueKeep)), mGreenPlace);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_or_si256(_mm256_or_si256(blueRed, green), mAlphaMask));
    return true;
  }

  // n = d + (255 - d) a / 255, the division by 255 as a product's high half, and r = a 255 / n
  // in floats, whose quotient below 256 is never off by as much as the 1 / 255 that separates it
  // from the next integer, so that truncating it gives the integer quotient. n comes in the
  // alpha byte, r spread.
  KITE_AVX2 void Ratio(__m256i d, __m256i& n, __m256i& r) const {
    const __m256i sum = _mm256_add_epi32(mAlphas, _mm256_mulhi_epu16(_mm256_srli_epi32(d, 24), mShare));
    r = SpreadByteWide(_mm256_cvttps_epi32(_mm256_div_ps(mScaledAlpha, _mm256_cvtepi32_ps(sum))));
    n = _mm256_slli_epi32(sum, 24);
  }

  // The blend of each colour channel by r, n the alpha byte in place.
  KITE_AVX2 void Store(uint32_t* out, __m256i d, __m256i n, __m256i r) const {
    const __m256i blueRed = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(mBlueRed, _mm256_and_si256(d, mPairs)), r),
                         _mm256_slli_epi16(d, 8)),
        8);
    const __m256i greenHigh = _mm256_and_si256(d, mGreenPlace);
    const __m256i green = _mm256_and_si256(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(mGreen, _mm256_srli_epi16(greenHigh, 8)), r), greenHigh),
        mGreenPlace);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_or_si256(_mm256_or_si256(blueRed, green), n));
  }

 private:
  uint32_t mAlpha;
  __m256i mShare, mAlphas;
  __m256 mScaledAlpha;
  __m256i mBlueRed, mGreen, mPairs, mGreenPlace, mOpaqueKeep, mOpaqueBlueRed, mOpaqueGreen, mAlphaMask;
};

KITE_AVX2 int FillRowCompositeWide(uint32_t* dest, int count, uint32_t colour) {
  const FillWide fill(colour);
  int i = 0;
  // Opaque pixels first, for as long as the row holds them, two steps a turn, which measured
  // faster over opaque rows than a step a turn.
  while (i + 16 <= count && fill.OverOpaque(dest + i)) {
    i += 8;
    if (!fill.OverOpaque(dest + i)) break;
    i += 8;
  }
  while (i + 8 <= count && fill.OverOpaque(dest + i)) i += 8;
  for (; i + 8 <= count; i += 8) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest + i));
    __m256i n, r;
    fill.Ratio(d, n, r);
    fill.Store(dest + i, d, n, r);
  }
  return i;
}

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
    const __m256i q =
        Grey ? _mm256_mullo_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, mPairs), mBlueRedTint), 8), r)
             : _mm256_mulhi_epu16(_mm256_slli_epi16(s, 8), _mm256_mullo_epi16(mBlueRedTint, r));
    const __m256i qGreen = _mm256_mulhi_epu16(_mm256_and_si256(s, mGreenPlace), _mm256_mullo_epi16(mGreenTint, r));
    const __m256i blueRed = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_and_si256(q, mBlueDropped), _mm256_mullo_epi16(_mm256_and_si256(d, mPairs), k)), 8);
    const __m256i green =
        _mm256_and_si256(_mm256_add_epi16(qGreen, _mm256_mullo_epi16(GreensWide(d), k)), mGreenPlace);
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

// SumRowLanes (BilinearSample.h) for eight pixels: the totals in 32-bit lanes, the sums of
// pixels 0, 1, 4, 5 in `low` and 2, 3, 6, 7 in `high` (AVX2 unpacks within each half).
struct RowProductsWide {
  __m256i product[4];
  KITE_AVX2 RowProductsWide(uint32_t sx, uint32_t sy) {
    const uint32_t fx = OddFraction(sx), fy = OddFraction(sy);
    const uint32_t p[4] = {(65536 - fx) * (65536 - fy), fx * (65536 - fy), (65536 - fx) * fy, fx * fy};
    for (int k = 0; k < 4; ++k) product[k] = _mm256_set1_epi32(static_cast<int>(p[k] >> 16));
  }
};

// Eight pixels, or those of the lanes set (the others 0) without touching the rest.
KITE_AVX2 inline __m256i LoadLanes(const uint32_t* p, const __m256i* lanes) {
  return lanes ? _mm256_maskload_epi32(reinterpret_cast<const int*>(p), *lanes)
               : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The sums of eight samples from the four pixels around each (upper left, upper right, lower
// left, lower right) and the high halves of each one's bilinear products.
KITE_AVX2 inline __m256i SumCornersWide(const __m256i (&corner)[4], const __m256i (&product)[4], uint32_t tintAlpha,
                                        __m256i& low, __m256i& high) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i total = zero;
  low = high = zero;
  for (int k = 0; k < 4; ++k) {
    __m256i w = _mm256_mulhi_epu16(_mm256_srli_epi32(corner[k], 24), product[k]);
    if (tintAlpha != kNoTintAlpha)
      w = _mm256_srli_epi16(_mm256_mullo_epi16(w, _mm256_set1_epi32(static_cast<int>(tintAlpha))), 8);
    total = _mm256_add_epi32(total, w);
    const __m256i both = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    low = _mm256_add_epi16(
        low, _mm256_mullo_epi16(_mm256_unpacklo_epi8(corner[k], zero), _mm256_unpacklo_epi32(both, both)));
    high = _mm256_add_epi16(
        high, _mm256_mullo_epi16(_mm256_unpackhi_epi8(corner[k], zero), _mm256_unpackhi_epi32(both, both)));
  }
  return total;
}

// The four pixels around each of eight samples of an unturned row; with `lanes`, only the
// pixels of the lanes set are read (the rest are 0, and sum to nothing).
KITE_AVX2 inline void LoadCornersWide(const uint32_t* top, ptrdiff_t pitch, const __m256i* lanes,
                                      __m256i (&corner)[4]) {
  const uint32_t* bottom = top + pitch;
  corner[0] = LoadLanes(top, lanes);
  corner[1] = LoadLanes(top + 1, lanes);
  corner[2] = LoadLanes(bottom, lanes);
  corner[3] = LoadLanes(bottom + 1, lanes);
}

KITE_AVX2 inline __m256i SumRowLanesWide(const uint32_t* top, ptrdiff_t pitch, const RowProductsWide& products,
                                         uint32_t tintAlpha, __m256i& low, __m256i& high,
                                         const __m256i* lanes = nullptr) {
  __m256i corner[4];
  LoadCornersWide(top, pitch, lanes, corner);
  return SumCornersWide(corner, products.product, tintAlpha, low, high);
}

// Eight samples' pixels all clear: every weight is 0, and the destination stays as it is.
KITE_AVX2 inline bool AllClearWide(const __m256i (&corner)[4]) {
  const __m256i any = _mm256_or_si256(_mm256_or_si256(corner[0], corner[1]), _mm256_or_si256(corner[2], corner[3]));
  return _mm256_testz_si256(any, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}

// A per-pixel value in the four 16-bit lanes of its pixel, as the sums are laid out.
KITE_AVX2 inline void SpreadWide(__m256i value, __m256i& low, __m256i& high) {
  const __m256i both = _mm256_or_si256(value, _mm256_slli_epi32(value, 16));
  low = _mm256_unpacklo_epi32(both, both);
  high = _mm256_unpackhi_epi32(both, both);
}

// The destination's share, ((D 255) >> 8) E >> 8.
KITE_AVX2 inline __m256i KeptWide(__m256i destHalf, __m256i e) {
  const __m256i c255 = _mm256_set1_epi16(255);
  return _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(destHalf, c255), 8), e), 8);
}

// The memory image's rule for eight samples' sums over the destination pixels, or those of the
// lanes set when `lanes` is given; false when a pixel needs the division, leaving them as
// they were.
class ComposeSamplesWide {
 public:
  KITE_AVX2 ComposeSamplesWide(const uint32_t* tint, bool additive)
      : mTinted(tint != nullptr),
        mAdditive(additive),
        mTints(tint
                   ? _mm256_setr_epi16(
                         static_cast<int16_t>(tint[0]), static_cast<int16_t>(tint[1]), static_cast<int16_t>(tint[2]), 0,
                         static_cast<int16_t>(tint[0]), static_cast<int16_t>(tint[1]), static_cast<int16_t>(tint[2]), 0,
                         static_cast<int16_t>(tint[0]), static_cast<int16_t>(tint[1]), static_cast<int16_t>(tint[2]), 0,
                         static_cast<int16_t>(tint[0]), static_cast<int16_t>(tint[1]), static_cast<int16_t>(tint[2]), 0)
                   : _mm256_setzero_si256()) {}

  KITE_AVX2 __attribute__((always_inline)) bool operator()(uint32_t* out, __m256i total, __m256i sumLow,
                                                           __m256i sumHigh, const __m256i* lanes) const {
    const __m256i dest = LoadLanes(out, lanes);
    __m256i result;
    if (!Result(dest, total, sumLow, sumHigh, result)) return false;
    if (lanes)
      _mm256_maskstore_epi32(reinterpret_cast<int*>(out), *lanes, result);
    else
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), result);
    return true;
  }

  // The words for the destination pixels `dest`; false when one needs the division.
  KITE_AVX2 __attribute__((always_inline)) bool Result(__m256i dest, __m256i total, __m256i sumLow, __m256i sumHigh,
                                                       __m256i& result) const {
    const __m256i zero = _mm256_setzero_si256(), alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i none = _mm256_cmpeq_epi32(total, zero);
    if (_mm256_movemask_epi8(none) == -1) {
      result = dest;
      return true;
    }
    const __m256i levelLow = mTinted ? _mm256_mulhi_epu16(sumLow, mTints) : _mm256_srli_epi16(sumLow, 8);
    const __m256i levelHigh = mTinted ? _mm256_mulhi_epu16(sumHigh, mTints) : _mm256_srli_epi16(sumHigh, 8);
    if (mAdditive) {
      result = _mm256_adds_epu8(
          dest, _mm256_and_si256(_mm256_packus_epi16(levelLow, levelHigh), _mm256_set1_epi32(0x00FFFFFF)));
    } else {
      const __m256i whole = _mm256_cmpgt_epi32(total, _mm256_set1_epi32(250));
      // Lanes left out sum to nothing, so that they count as untouched.
      const bool opaqueDest = _mm256_movemask_epi8(_mm256_or_si256(
                                  none, _mm256_cmpeq_epi32(_mm256_and_si256(dest, alphaMask), alphaMask))) == -1;
      if (!opaqueDest && _mm256_movemask_epi8(_mm256_or_si256(whole, none)) != -1) return false;
      // Over an opaque pixel F = 256: ((((D 255) >> 8) E) >> 8) + S.
      __m256i keepLow, keepHigh;
      SpreadWide(_mm256_sub_epi32(_mm256_set1_epi32(256), total), keepLow, keepHigh);
      const __m256i blended =
          _mm256_packus_epi16(_mm256_add_epi16(KeptWide(_mm256_unpacklo_epi8(dest, zero), keepLow), levelLow),
                              _mm256_add_epi16(KeptWide(_mm256_unpackhi_epi8(dest, zero), keepHigh), levelHigh));
      const __m256i covered = _mm256_packus_epi16(levelLow, levelHigh);
      result = _mm256_or_si256(_mm256_blendv_epi8(blended, covered, whole), alphaMask);
    }
    result = _mm256_blendv_epi8(result, dest, none);
    return true;
  }

 private:
  bool mTinted, mAdditive;
  __m256i mTints;
};

// One step of the translated rows, over the pixels of the lanes set when `lanes` is given;
// false when it needs the division and leaves the pixels as they were.
class TranslatedStepWide {
 public:
  KITE_AVX2 TranslatedStepWide(uint32_t sx, uint32_t sy, uint32_t tintAlpha, const uint32_t* tint, bool additive)
      : mProducts(sx, sy), mTintAlpha(tintAlpha), mCompose(tint, additive) {}

  KITE_AVX2 __attribute__((always_inline)) bool operator()(uint32_t* out, const uint32_t* top, int pitch,
                                                           const __m256i* lanes = nullptr) const {
    __m256i corner[4];
    LoadCornersWide(top, pitch, lanes, corner);
    if (AllClearWide(corner)) return true;
    __m256i sumLow, sumHigh;
    const __m256i total = SumCornersWide(corner, mProducts.product, mTintAlpha, sumLow, sumHigh);
    return mCompose(out, total, sumLow, sumHigh, lanes);
  }

  // The words of eight pixels, stored nowhere; false when one needs the division.
  KITE_AVX2 __attribute__((always_inline)) bool Result(const uint32_t* out, const uint32_t* top, int pitch,
                                                       __m256i& result) const {
    __m256i corner[4];
    LoadCornersWide(top, pitch, nullptr, corner);
    result = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
    if (AllClearWide(corner)) return true;
    __m256i sumLow, sumHigh;
    const __m256i total = SumCornersWide(corner, mProducts.product, mTintAlpha, sumLow, sumHigh);
    return mCompose.Result(result, total, sumLow, sumHigh, result);
  }

  // A row of `count` pixels; returns the pixels done.
  KITE_AVX2 __attribute__((always_inline)) int Row(uint32_t* out, int count, const uint32_t* top, int pitch) const {
    if (count < 8) {
      // Over that many lanes, reading and writing nothing past them.
      const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
      return (*this)(out, top, pitch, &lanes) ? count : 0;
    }
    // The last eight pixels first, from the destination as it stands: the steps before them
    // then write the same words over the pixels they share. A whole step costs less than one
    // over fewer lanes, whose masked store is slow.
    __m256i last;
    const bool lastDone = Result(out + count - 8, top + count - 8, pitch, last);
    int i = 0;
    for (; i + 8 < count; i += 8)
      if (!(*this)(out + i, top + i, pitch)) return i;
    if (!lastDone) return i;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + count - 8), last);
    return count;
  }

 private:
  RowProductsWide mProducts;
  uint32_t mTintAlpha;
  ComposeSamplesWide mCompose;
};

KITE_AVX2 int TranslatedRectWide(uint32_t* out, int outPitch, int rows, int count, const uint32_t* top, int pitch,
                                 uint32_t sx, uint32_t sy, uint32_t tintAlpha, const uint32_t* tint, bool additive,
                                 int& done) {
  const TranslatedStepWide step(sx, sy, tintAlpha, tint, additive);
  for (int row = 0; row < rows; ++row, out += outPitch, top += pitch) {
    done = step.Row(out, count, top, pitch);
    if (done < count) return row;
  }
  return rows;
}

// Each lane's sample position steps on its own: its four source pixels are gathered and its
// bilinear products formed from its own fractions (each below 2^16, as are their complements,
// so the 16-bit high products are the scalar ones).
KITE_AVX2 int RotatedRowWide(uint32_t* out, int count, const uint32_t* origin, int pitch, uint32_t sx, uint32_t sy,
                             int32_t stepX, int32_t stepY, uint32_t tintAlpha, const uint32_t* tint, bool additive) {
  const ComposeSamplesWide compose(tint, additive);
  const __m256i order = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), all = _mm256_set1_epi32(-1);
  const __m256i rows = _mm256_set1_epi32(pitch), fraction = _mm256_set1_epi32(0xFFFE), one = _mm256_set1_epi32(1),
                whole = _mm256_set1_epi32(65536), stepX8 = _mm256_set1_epi32(stepX * 8),
                stepY8 = _mm256_set1_epi32(stepY * 8);
  __m256i x =
      _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(sx)), _mm256_mullo_epi32(order, _mm256_set1_epi32(stepX)));
  __m256i y =
      _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(sy)), _mm256_mullo_epi32(order, _mm256_set1_epi32(stepY)));
  const int* base = reinterpret_cast<const int*>(origin);
  for (int i = 0; i < count; i += 8, x = _mm256_add_epi32(x, stepX8), y = _mm256_add_epi32(y, stepY8)) {
    const bool full = count - i >= 8;
    // The last few lanes read nothing past the row's end.
    const __m256i lanes = full ? all : _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), order);
    // Inside the span every position is at or past the source's corner.
    const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(y, 16), rows), _mm256_srli_epi32(x, 16));
    const __m256i below = _mm256_add_epi32(at, rows), zero = _mm256_setzero_si256();
    const __m256i corner[4] = {_mm256_mask_i32gather_epi32(zero, base, at, lanes, 4),
                               _mm256_mask_i32gather_epi32(zero, base, _mm256_add_epi32(at, one), lanes, 4),
                               _mm256_mask_i32gather_epi32(zero, base, below, lanes, 4),
                               _mm256_mask_i32gather_epi32(zero, base, _mm256_add_epi32(below, one), lanes, 4)};
    if (AllClearWide(corner)) continue;
    const __m256i fx = _mm256_or_si256(_mm256_and_si256(x, fraction), one),
                  fy = _mm256_or_si256(_mm256_and_si256(y, fraction), one);
    const __m256i ix = _mm256_sub_epi32(whole, fx), iy = _mm256_sub_epi32(whole, fy);
    const __m256i product[4] = {_mm256_mulhi_epu16(ix, iy), _mm256_mulhi_epu16(fx, iy), _mm256_mulhi_epu16(ix, fy),
                                _mm256_mulhi_epu16(fx, fy)};
    __m256i sumLow, sumHigh;
    const __m256i total = SumCornersWide(corner, product, tintAlpha, sumLow, sumHigh);
    if (!compose(out + i, total, sumLow, sumHigh, full ? nullptr : &lanes)) return i;
  }
  return count;
}

// One step of TranslatedRow32Wide: eight pixels, or those of the lanes set when `lanes` is
// given (reading and writing nothing past them).
KITE_AVX2 __attribute__((always_inline)) inline void TranslatedStep32Wide(uint32_t* to, const uint32_t* from, int pitch,
                                                                          const RowProductsWide& products,
                                                                          uint32_t tintAlpha, const __m256i* lanes) {
  const __m256i zero = _mm256_setzero_si256(), c256 = _mm256_set1_epi32(256);
  __m256i sumLow, sumHigh, invLow, invHigh;
  const __m256i total = SumRowLanesWide(from, pitch, products, tintAlpha, sumLow, sumHigh, lanes);
  SpreadWide(_mm256_sub_epi32(c256, total), invLow, invHigh);
  const __m256i dest = LoadLanes(to, lanes);
  // Each colour byte (S >> 8) + ((D inv) >> 8), the top byte 0.
  const __m256i low = _mm256_add_epi16(
      _mm256_srli_epi16(sumLow, 8), _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dest, zero), invLow), 8));
  const __m256i high =
      _mm256_add_epi16(_mm256_srli_epi16(sumHigh, 8),
                       _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dest, zero), invHigh), 8));
  const __m256i result = _mm256_and_si256(_mm256_packus_epi16(low, high), _mm256_set1_epi32(0x00FFFFFF));
  if (lanes)
    _mm256_maskstore_epi32(reinterpret_cast<int*>(to), *lanes, result);
  else
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), result);
}

KITE_AVX2 int TranslatedRow32Wide(uint32_t* out, int count, const uint32_t* top, int pitch, uint32_t sx, uint32_t sy,
                                  uint32_t tintAlpha) {
  const RowProductsWide products(sx, sy);
  int i = 0;
  for (; i + 8 <= count; i += 8, top += 8) TranslatedStep32Wide(out + i, top, pitch, products, tintAlpha, nullptr);
  if (i < count) {
    const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    TranslatedStep32Wide(out + i, top, pitch, products, tintAlpha, &lanes);
    i = count;
  }
  return i;
}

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

KITE_AVX2 int BytesToFloatsWide(const uint32_t* pixels, float* out, int count) {
  int i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + i));
    _mm256_storeu_ps(out + 4 * i, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(two)));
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

// Fills write whole 128-byte blocks with aligned stores once the row is aligned, the words
// before that one at a time.
template <typename Word>
KITE_AVX2 inline int FillRowOf(Word* dest, int count, __m256i v, Word value) {
  constexpr int kStep = 32 / sizeof(Word);
  int i = 0;
  for (; i < count && (reinterpret_cast<uintptr_t>(dest + i) & 31) != 0; ++i) dest[i] = value;
  for (; i + 4 * kStep <= count; i += 4 * kStep) {
    __m256i* p = reinterpret_cast<__m256i*>(dest + i);
    _mm256_store_si256(p, v);
    _mm256_store_si256(p + 1, v);
    _mm256_store_si256(p + 2, v);
    _mm256_store_si256(p + 3, v);
  }
  for (; i + kStep <= count; i += kStep) _mm256_store_si256(reinterpret_cast<__m256i*>(dest + i), v);
  return i;
}

KITE_AVX2 int FillRow32Wide(uint32_t* dest, int count, uint32_t value) {
  return FillRowOf(dest, count, _mm256_set1_epi32(static_cast<int>(value)), value);
}

KITE_AVX2 int FillRow16Wide(uint16_t* dest, int count, uint16_t value) {
  return FillRowOf(dest, count, _mm256_set1_epi16(static_cast<int16_t>(value)), value);
}

// Copies alike: the reads go unaligned where the source falls, the writes aligned.
template <typename Word>
KITE_AVX2 inline int CopyRowOf(Word* dest, const Word* source, int count) {
  constexpr int kStep = 32 / sizeof(Word);
  int i = 0;
  for (; i < count && (reinterpret_cast<uintptr_t>(dest + i) & 31) != 0; ++i) dest[i] = source[i];
  for (; i + 4 * kStep <= count; i += 4 * kStep) {
    const __m256i* from = reinterpret_cast<const __m256i*>(source + i);
    const __m256i a = _mm256_loadu_si256(from), b = _mm256_loadu_si256(from + 1), c = _mm256_loadu_si256(from + 2),
                  d = _mm256_loadu_si256(from + 3);
    __m256i* to = reinterpret_cast<__m256i*>(dest + i);
    _mm256_store_si256(to, a);
    _mm256_store_si256(to + 1, b);
    _mm256_store_si256(to + 2, c);
    _mm256_store_si256(to + 3, d);
  }
  for (; i + kStep <= count; i += kStep)
    _mm256_store_si256(reinterpret_cast<__m256i*>(dest + i),
                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)));
  return i;
}

KITE_AVX2 void CopyRect16Wide(uint16_t* dest, ptrdiff_t destPitch, const uint16_t* source, ptrdiff_t sourcePitch,
                              int width, int rows) {
  for (int row = 0; row < rows; ++row) {
    uint16_t* to = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(dest) + row * destPitch);
    const uint16_t* from = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(source) + row * sourcePitch);
    for (int i = CopyRowOf(to, from, width); i < width; ++i) to[i] = from[i];
  }
}

KITE_AVX2 int FillRowAdd32Wide(uint32_t* dest, int count, uint32_t add) {
  const __m256i colour = _mm256_set1_epi32(0x00FFFFFF), level = _mm256_set1_epi32(static_cast<int>(add & 0xFFFFFF));
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    __m256i* p = reinterpret_cast<__m256i*>(dest + i);
    _mm256_storeu_si256(p, _mm256_adds_epu8(_mm256_and_si256(_mm256_loadu_si256(p), colour), level));
    _mm256_storeu_si256(p + 1, _mm256_adds_epu8(_mm256_and_si256(_mm256_loadu_si256(p + 1), colour), level));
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
    _mm256_storeu_si256(
        p, _mm256_and_si256(_mm256_adds_epu8(d, e), _mm256_or_si256(_mm256_cmpeq_epi32(e, zero), colour)));
  }
  return i;
}

KITE_AVX2 int CopyRowLow16Wide(uint16_t* dest, const uint32_t* words, int count) {
  const __m256i low = _mm256_set1_epi32(0xFFFF);
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i a = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + i)), low);
    const __m256i b = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + i + 8)), low);
    // The pack works within each half: words 0-3, 8-11, 4-7, 12-15, put back in order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i),
                        _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8));
  }
  return i;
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

int BytesToFloatsWide(const uint32_t*, float*, int) { return 0; }
int TintRow32Wide(uint32_t*, const uint32_t*, int, const uint32_t (&)[3], uint32_t) { return 0; }
int CopyRowLow16Wide(uint16_t*, const uint32_t*, int) { return 0; }
int AddRow32Wide(uint32_t*, const uint32_t*, int) { return 0; }
int FillRowAdd32Wide(uint32_t*, int, uint32_t) { return 0; }
int FillRow32Wide(uint32_t*, int, uint32_t) { return 0; }
int FillRow16Wide(uint16_t*, int, uint16_t) { return 0; }
void CopyRect16Wide(uint16_t*, ptrdiff_t, const uint16_t*, ptrdiff_t, int, int) {}
int PremultiplyRow32Wide(uint32_t*, const uint32_t*, int) { return 0; }
int BlendRowWhite32Wide(uint32_t*, const uint32_t*, int) { return 0; }
int AddRowWide(uint32_t*, const uint32_t*, int, bool) { return 0; }
int AddRowTintedWide(uint32_t*, const uint32_t*, int, bool, uint32_t, uint32_t, uint32_t) { return 0; }
int FilterTapsWide(const uint32_t*, float*, int, int, const int*, const float*) { return 0; }
int FilterSpansWide(const uint32_t*, float*, int, const int*, const int16_t*) { return 0; }
int CompositeFilteredWide(uint32_t*, int, const float* const*, const float*, int, bool) { return 0; }
int CompositeRowWide(uint32_t*, const uint32_t*, int) { return 0; }
int FillRowCompositeWide(uint32_t*, int, uint32_t) { return 0; }
int TintCompositeRowWide(uint32_t*, const uint32_t*, int, const Color&, bool) { return 0; }
bool TintCompositeRectWide(uint32_t*, int, const uint32_t*, int, int, int, const Color&, bool) { return false; }
int TranslatedRectWide(uint32_t*, int, int, int, const uint32_t*, int, uint32_t, uint32_t, uint32_t, const uint32_t*,
                       bool, int& done) {
  done = 0;
  return 0;
}
int TranslatedRow32Wide(uint32_t*, int, const uint32_t*, int, uint32_t, uint32_t, uint32_t) { return 0; }
int RotatedRowWide(uint32_t*, int, const uint32_t*, int, uint32_t, uint32_t, int32_t, int32_t, uint32_t,
                   const uint32_t*, bool) {
  return 0;
}

#endif

}  // namespace Kite
