// Fills eight lanes a step: translucent colours over memory images, and the display surfaces'
// plain and additive fills.
// Each is built for AVX2 on its own (KITE_AVX2), so the library still runs on any x86-64;
// elsewhere each does nothing and the callers keep to their own loops.
#include "framework/graphics/Composite.h"
#include "framework/graphics/WideKernels.h"
#include "framework/graphics/WideLanes.h"

namespace Kite {

#if KITE_WIDE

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
    const __m256i green =
        _mm256_and_si256(_mm256_add_epi16(mOpaqueGreen, _mm256_mullo_epi16(GreensWide(d), mOpaqueKeep)), mGreenPlace);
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

#else

int FillRowAdd32Wide(uint32_t*, int, uint32_t) { return 0; }
int FillRow32Wide(uint32_t*, int, uint32_t) { return 0; }
int FillRow16Wide(uint16_t*, int, uint16_t) { return 0; }
int FillRowCompositeWide(uint32_t*, int, uint32_t) { return 0; }

#endif

}  // namespace Kite
