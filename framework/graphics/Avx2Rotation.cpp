// The rotated and translated blits' bilinear rows eight lanes a step: unturned rows of the
// memory image's rule and the display surface's, and turned rows gathered lane by lane.
// Each is built for AVX2 on its own (KITE_AVX2), so the library still runs on any x86-64;
// elsewhere each does nothing and the callers keep to their own loops.
#include "framework/graphics/BilinearSample.h"
#include "framework/graphics/WideKernels.h"
#include "framework/graphics/WideLanes.h"

namespace Kite {

#if KITE_WIDE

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

#else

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
