// The memory image's fractional and rotated blits: bilinear sampling stepped in 16.16 fixed
// point, each row's valid column span worked out once.
#include <algorithm>
#include <cmath>

#include "framework/graphics/BilinearSample.h"
#include "framework/graphics/BlendRows.h"
#include "framework/graphics/Composite.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/PlainSourceRect.h"
#include "framework/graphics/RotatedSpan.h"
#include "framework/graphics/SourceRows.h"
#include "framework/graphics/WideKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define KITE_ROTATE_SSE2 1
#else
#define KITE_ROTATE_SSE2 0
#endif

namespace Kite {

namespace {

constexpr float kBoundLimit = 10000000.0f;

// 16.16 of a position, held wide: positions far outside the source must not wrap.
int64_t ToFixed(double v) { return static_cast<int64_t>(std::max(-1e12, std::min(1e12, v)) * 65536.0); }

// What every pixel of one rotated blit shares.
struct RotatedBlit {
  bool additive;
  bool untinted;
  uint32_t tint[3];  // colour channel + 1
  uint32_t tintAlpha;
  const uint8_t* sat;
};

// One destination pixel from the bilinear sums of its sample, as the formulas give it.
inline void ComposeRotated(uint32_t& pixel, BilinearSums s, const RotatedBlit& b) {
  if (s.total == 0) return;
  if (!b.untinted)
    for (int c = 0; c < 3; ++c) s.sum[c] = (s.sum[c] * b.tint[c]) >> 8;
  uint32_t dest[3] = {Red(pixel), Green(pixel), Blue(pixel)};
  uint32_t out[3];
  if (b.additive) {
    for (int c = 0; c < 3; ++c) out[c] = b.sat[dest[c] + (s.sum[c] >> 8)];
    pixel = Pack(Alpha(pixel), out[0], out[1], out[2]);
  } else if (s.total >= 251) {
    for (int c = 0; c < 3; ++c) out[c] = s.sum[c] >> 8;
    pixel = Pack(255, out[0], out[1], out[2]);
  } else if (Alpha(pixel) == 255) {
    // F = 256 (E is below 256): the quotient is (((D 255) >> 8) E >> 8) + S.
    uint32_t e = 256 - s.total;
    for (int c = 0; c < 3; ++c) out[c] = std::min<uint32_t>(255, ((((dest[c] * 255) >> 8) * e) >> 8) + (s.sum[c] >> 8));
    pixel = Pack(255, out[0], out[1], out[2]);
  } else {
    uint32_t da = Alpha(pixel), e = 256 - s.total, f = 256 - (((256 - da) * e) >> 8);
    for (int c = 0; c < 3; ++c)
      out[c] = std::min<uint32_t>(255, (((dest[c] * da) >> 8) * e + (s.sum[c] >> 8) * 256) / f);
    pixel = Pack(f - 1, out[0], out[1], out[2]);
  }
}

inline uint32_t TintAlphaOf(const RotatedBlit& b) { return b.untinted ? kNoTintAlpha : b.tintAlpha; }

// One destination pixel from the four source pixels around its sample position.
inline void RotatedPixel(uint32_t& pixel, uint32_t sx, uint32_t sy, const uint32_t (&texel)[4], const RotatedBlit& b) {
  ComposeRotated(pixel, SumBilinear(texel, sx, sy, TintAlphaOf(b)), b);
}

// A row of the span, any source: the four pixels read through `rows`.
void RotatedRowAnySource(uint32_t* d, int64_t first, int64_t last, int32_t sx, int32_t sy, int32_t stepX, int32_t stepY,
                         const Rect& src, SourceRows& rows, const RotatedBlit& b) {
  for (int64_t col = first; col <= last; ++col, sx += stepX, sy += stepY) {
    int ix = src.mX + (sx >> 16), iy = src.mY + (sy >> 16);
    const uint32_t texel[4] = {rows.At(ix, iy), rows.At(ix + 1, iy), rows.At(ix, iy + 1), rows.At(ix + 1, iy + 1)};
    RotatedPixel(d[col], static_cast<uint32_t>(sx), static_cast<uint32_t>(sy), texel, b);
  }
}

// A row of the span from plain pixels (`origin` is the source rectangle's corner), a pixel at a
// time. With SSE2 each pixel's sample is summed in 16-bit lanes and the commonest outcomes
// composed there too; the rest go by the formulas.
void RotatedRowNarrow(uint32_t* d, int64_t first, int64_t last, int32_t sx, int32_t sy, int32_t stepX, int32_t stepY,
                      const uint32_t* origin, int pitch, const RotatedBlit& b) {
#if KITE_ROTATE_SSE2
  const __m128i zero = _mm_setzero_si128(), colour = _mm_cvtsi32_si128(0x00FFFFFF), c255 = _mm_set1_epi16(255);
  const uint32_t tintAlpha = TintAlphaOf(b);
  const __m128i tint = _mm_setr_epi16(static_cast<int16_t>(b.tint[2]), static_cast<int16_t>(b.tint[1]),
                                      static_cast<int16_t>(b.tint[0]), 0, 0, 0, 0, 0);
  for (int64_t col = first; col <= last; ++col, sx += stepX, sy += stepY) {
    const uint32_t* p = origin + static_cast<ptrdiff_t>(sy >> 16) * pitch + (sx >> 16);
    __m128i sums;
    const uint32_t total =
        SumBilinearLanes(p, pitch, static_cast<uint32_t>(sx), static_cast<uint32_t>(sy), tintAlpha, sums);
    if (total == 0) continue;
    uint32_t& pixel = d[col];
    // (sum >> 8) per channel; tinted, ((sum t) >> 8) >> 8, which is the high half of sum t.
    const __m128i level = b.untinted ? _mm_srli_epi16(sums, 8) : _mm_mulhi_epu16(sums, tint);
    if (b.additive) {
      __m128i add = _mm_and_si128(_mm_packus_epi16(level, zero), colour);
      pixel = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_adds_epu8(_mm_cvtsi32_si128(static_cast<int>(pixel)), add)));
    } else if (total >= 251) {
      pixel = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(level, zero))) | 0xFF000000;
    } else if (Alpha(pixel) == 255) {
      // F = 256: (((D 255) >> 8) E + S 256) / 256 is (((D 255) >> 8) E >> 8) + S.
      __m128i dest = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(pixel)), zero);
      __m128i kept = _mm_srli_epi16(_mm_mullo_epi16(dest, c255), 8);
      kept = _mm_srli_epi16(_mm_mullo_epi16(kept, _mm_set1_epi16(static_cast<int16_t>(256 - total))), 8);
      pixel = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(kept, level), zero))) | 0xFF000000;
    } else {
      ComposeRotated(pixel, ToSums(total, sums), b);
    }
  }
#else
  for (int64_t col = first; col <= last; ++col, sx += stepX, sy += stepY) {
    const uint32_t* p = origin + static_cast<ptrdiff_t>(sy >> 16) * pitch + (sx >> 16);
    const uint32_t texel[4] = {p[0], p[1], p[pitch], p[pitch + 1]};
    RotatedPixel(d[col], static_cast<uint32_t>(sx), static_cast<uint32_t>(sy), texel, b);
  }
#endif
}

// The same, eight pixels a step where the processor has the wide forms; a step that needs the
// division goes a pixel at a time.
void RotatedRowPlain(uint32_t* d, int64_t first, int64_t last, int32_t sx, int32_t sy, int32_t stepX, int32_t stepY,
                     const uint32_t* origin, int pitch, const RotatedBlit& b) {
  if (!WideKernels()) return RotatedRowNarrow(d, first, last, sx, sy, stepX, stepY, origin, pitch, b);
  const uint32_t tintBlueFirst[3] = {b.tint[2], b.tint[1], b.tint[0]};
  while (first <= last) {
    const int done = RotatedRowWide(d + first, static_cast<int>(last - first + 1), origin, pitch,
                                    static_cast<uint32_t>(sx), static_cast<uint32_t>(sy), stepX, stepY, TintAlphaOf(b),
                                    b.untinted ? nullptr : tintBlueFirst, b.additive);
    first += done;
    sx += done * stepX;
    sy += done * stepY;
    if (first > last) return;
    const int64_t stop = std::min<int64_t>(last, first + 7);
    RotatedRowNarrow(d, first, stop, sx, sy, stepX, stepY, origin, pitch, b);
    sx += static_cast<int32_t>(stop - first + 1) * stepX;
    sy += static_cast<int32_t>(stop - first + 1) * stepY;
    first = stop + 1;
  }
}

#if KITE_ROTATE_SSE2
// A row of an unturned blit (a step of exactly one pixel across, none down) from plain pixels:
// the four bilinear products are the same for the whole row, so four pixels go a step.
void TranslatedRowNarrow(uint32_t* d, int64_t first, int64_t last, int32_t sx, int32_t sy, const uint32_t* origin,
                         int pitch, const RotatedBlit& b) {
  const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u)),
                colour = _mm_set1_epi32(0x00FFFFFF), c255 = _mm_set1_epi16(255), c256 = _mm_set1_epi32(256),
                full = _mm_set1_epi32(250);
  const uint32_t tintAlpha = TintAlphaOf(b);
  const __m128i tint = _mm_setr_epi16(static_cast<int16_t>(b.tint[2]), static_cast<int16_t>(b.tint[1]),
                                      static_cast<int16_t>(b.tint[0]), 0, static_cast<int16_t>(b.tint[2]),
                                      static_cast<int16_t>(b.tint[1]), static_cast<int16_t>(b.tint[0]), 0);
  const uint32_t* top = origin + static_cast<ptrdiff_t>(sy >> 16) * pitch + (sx >> 16);
  int64_t col = first;
  const RowProducts products(static_cast<uint32_t>(sx), static_cast<uint32_t>(sy));
  for (; col + 3 <= last; col += 4, top += 4) {
    __m128i sumLow, sumHigh;
    const __m128i total = SumRowLanes(top, pitch, products, tintAlpha, sumLow, sumHigh);
    const __m128i none = _mm_cmpeq_epi32(total, zero);
    if (_mm_movemask_epi8(none) == 0xFFFF) continue;
    // (sum >> 8) per channel; tinted, the high half of sum t.
    const __m128i levelLow = b.untinted ? _mm_srli_epi16(sumLow, 8) : _mm_mulhi_epu16(sumLow, tint);
    const __m128i levelHigh = b.untinted ? _mm_srli_epi16(sumHigh, 8) : _mm_mulhi_epu16(sumHigh, tint);
    uint32_t* out = d + col;
    __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out)), result;
    if (b.additive) {
      result = _mm_adds_epu8(dest, _mm_and_si128(_mm_packus_epi16(levelLow, levelHigh), colour));
    } else {
      __m128i whole = _mm_cmpgt_epi32(total, full);
      bool opaqueDest = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(dest, alphaMask), alphaMask)) == 0xFFFF;
      if (!opaqueDest && _mm_movemask_epi8(_mm_or_si128(whole, none)) != 0xFFFF) {
        // Partial cover over alpha needs the division.
        const uint32_t* bottom = top + pitch;
        for (int k = 0; k < 4; ++k) {
          const uint32_t texel[4] = {top[k], top[k + 1], bottom[k], bottom[k + 1]};
          RotatedPixel(out[k], static_cast<uint32_t>(sx), static_cast<uint32_t>(sy), texel, b);
        }
        continue;
      }
      // Over an opaque pixel F = 256: ((((D 255) >> 8) E) >> 8) + S.
      __m128i keepLow, keepHigh;
      SpreadLanes(_mm_sub_epi32(c256, total), keepLow, keepHigh);
      auto kept = [&](__m128i destHalf, __m128i e) {
        return _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(_mm_mullo_epi16(destHalf, c255), 8), e), 8);
      };
      __m128i blended = _mm_packus_epi16(_mm_add_epi16(kept(_mm_unpacklo_epi8(dest, zero), keepLow), levelLow),
                                         _mm_add_epi16(kept(_mm_unpackhi_epi8(dest, zero), keepHigh), levelHigh));
      __m128i covered = _mm_packus_epi16(levelLow, levelHigh);
      result = _mm_or_si128(_mm_or_si128(_mm_and_si128(whole, covered), _mm_andnot_si128(whole, blended)), alphaMask);
    }
    result = _mm_or_si128(_mm_and_si128(none, dest), _mm_andnot_si128(none, result));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), result);
  }
  // The last few pixels one at a time, each sample summed in lanes.
  if (col <= last)
    RotatedRowNarrow(d, col, last, sx + static_cast<int32_t>((col - first) * 65536), sy, 65536, 0, origin, pitch, b);
}

// `rows` rows of an unturned blit, each one's samples a whole source row below the last's, the
// destination's rows `destPitch` pixels apart: eight pixels a step where the processor has the
// wide forms, the rows that need the division finished four at a time.
void TranslatedRows(uint32_t* d, int destPitch, int rows, int64_t first, int64_t last, int32_t sx, int32_t sy,
                    const uint32_t* origin, int pitch, const RotatedBlit& b) {
  int row = 0;
  if (WideKernels()) {
    const uint32_t tintBlueFirst[3] = {b.tint[2], b.tint[1], b.tint[0]};
    const uint32_t* top = origin + static_cast<ptrdiff_t>(sy >> 16) * pitch + (sx >> 16);
    const int count = static_cast<int>(last - first + 1);
    while (row < rows) {
      int done = 0;
      row += TranslatedRectWide(d + static_cast<ptrdiff_t>(row) * destPitch + first, destPitch, rows - row, count,
                                top + static_cast<ptrdiff_t>(row) * pitch, pitch, static_cast<uint32_t>(sx),
                                static_cast<uint32_t>(sy), TintAlphaOf(b), b.untinted ? nullptr : tintBlueFirst,
                                b.additive, done);
      if (row == rows) return;
      TranslatedRowNarrow(d + static_cast<ptrdiff_t>(row) * destPitch, first + done, last, sx + done * 65536,
                          sy + row * 65536, origin, pitch, b);
      ++row;
    }
    return;
  }
  for (; row < rows; ++row)
    TranslatedRowNarrow(d + static_cast<ptrdiff_t>(row) * destPitch, first, last, sx, sy + row * 65536, origin, pitch,
                        b);
}
#endif

}  // namespace

bool MemoryImage::GetRotatedBounds(float x, float y, const Rect& src, const Rect& clip, double angle,
                                   DoubleRect& bounds, float cx, float cy) {
  float cosA = static_cast<float>(std::cos(angle)), sinA = static_cast<float>(std::sin(angle));
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int corner = 0; corner < 4; ++corner) {
    float px = (corner & 1 ? static_cast<float>(src.mWidth) : 0.0f) - cx;
    float py = (corner & 2 ? static_cast<float>(src.mHeight) : 0.0f) - cy;
    float X = std::max(-kBoundLimit, std::min(kBoundLimit, cx + px * cosA + py * sinA + x));
    float Y = std::max(-kBoundLimit, std::min(kBoundLimit, cy - px * sinA + py * cosA + y));
    minX = corner ? std::min(minX, X) : X;
    maxX = corner ? std::max(maxX, X) : X;
    minY = corner ? std::min(minY, Y) : Y;
    maxY = corner ? std::max(maxY, Y) : Y;
  }
  bounds = DoubleRect(minX, minY, maxX - minX, maxY - minY)
               .Intersection(DoubleRect(clip.mX, clip.mY, clip.mWidth, clip.mHeight));
  return bounds.mWidth > 0 && bounds.mHeight > 0;
}

void MemoryImage::BlitFloat(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                            int drawMode) {
  BlitRotated(source, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

void MemoryImage::BlitRotated(Image* source, float x, float y, const Rect& src, const Rect& clip, const Color& color,
                              int drawMode, double angle, float cx, float cy) {
  MemoryImage* image = dynamic_cast<MemoryImage*>(source);
  if (!image || (drawMode != 0 && drawMode != 1)) return;
  // Callers pass source rectangles unchecked, and the samples are read from inside them.
  if (src.mX < 0 || src.mY < 0 || src.mX + src.mWidth > image->mWidth || src.mY + src.mHeight > image->mHeight) return;
  DoubleRect bounds;
  if (!GetRotatedBounds(x, y, src, clip, angle, bounds, cx, cy)) return;
  image->mDrawn = true;

  double cosA = std::cos(angle), sinA = std::sin(angle);
  int64_t stepX = static_cast<int64_t>(cosA * 65536), stepY = static_cast<int64_t>(sinA * 65536);
  RotatedBlit blit{drawMode == 1,
                   color == Color::White,
                   {static_cast<uint32_t>(color.mRed) + 1, static_cast<uint32_t>(color.mGreen) + 1,
                    static_cast<uint32_t>(color.mBlue) + 1},
                   static_cast<uint32_t>(color.mAlpha),
                   SaturationTable()};
  // Tints of channels past 255 keep to the formulas' wide products.
  const bool sampledInLanes = blit.untinted || TintFits(color);
  SourceRows rows(image);
  PlainSourceRect plain(image, src);
  uint32_t* bits = GetPixels();
  int x0 = static_cast<int>(bounds.mX);
  int64_t lastColumn = static_cast<int64_t>(bounds.mWidth - 1);

  // The columns of row i whose samples lie inside the source, and the first one's sample.
  struct RowSpan {
    int64_t first, last, py;
    int32_t sx, sy;
  };
  auto span = [&](int i, RowSpan& r) {
    double dx = x0 - x - cx, dy = static_cast<int>(bounds.mY) + i - y - cy;
    int64_t px = ToFixed(cx + dx * cosA - dy * sinA);
    r.py = ToFixed(cy + dx * sinA + dy * cosA);
    r.first = 0;
    r.last = lastColumn;
    if (!NarrowSpan(px, stepX, src.mWidth, false, r.first, r.last) ||
        !NarrowSpan(r.py, stepY, src.mHeight, true, r.first, r.last))
      return false;
    // Inside the span the positions lie within the source, so 32 bits hold them.
    r.sx = static_cast<int32_t>(px + r.first * stepX);
    r.sy = static_cast<int32_t>(r.py + r.first * stepY);
    return true;
  };
  // Every row up to the bounds' fractional end.
  const int height = static_cast<int>(std::ceil(bounds.mHeight));
  for (int i = 0; i < height;) {
    RowSpan r;
    if (!span(i, r)) {
      ++i;
      continue;
    }
    uint32_t* d = bits + static_cast<size_t>(static_cast<int>(bounds.mY) + i) * mWidth + x0;
    if (!sampledInLanes) {
      RotatedRowAnySource(d, r.first, r.last, r.sx, r.sy, static_cast<int32_t>(stepX), static_cast<int32_t>(stepY),
                          src, rows, blit);
      ++i;
      continue;
    }
    // The source rows the span's samples reach.
    const int rowAtFirst = r.sy >> 16, rowAtLast = static_cast<int>((r.py + r.last * stepY) >> 16);
#if KITE_ROTATE_SSE2
    if (stepX == 65536 && stepY == 0) {
      // The rows after it with the same span whose samples lie a whole source row further down
      // go with it.
      int count = 1;
      for (RowSpan next; i + count < height && span(i + count, next) && next.first == r.first &&
                         next.last == r.last && next.sx == r.sx && next.sy == r.sy + count * 65536;)
        ++count;
      plain.Need(rowAtFirst, rowAtFirst + count);
      TranslatedRows(d, mWidth, count, r.first, r.last, r.sx, r.sy, plain.Origin(), plain.Pitch(), blit);
      i += count;
      continue;
    }
#endif
    plain.Need(std::min(rowAtFirst, rowAtLast), std::max(rowAtFirst, rowAtLast) + 1);
    RotatedRowPlain(d, r.first, r.last, r.sx, r.sy, static_cast<int32_t>(stepX), static_cast<int32_t>(stepY),
                    plain.Origin(), plain.Pitch(), blit);
    ++i;
  }
  SignalBitsChanged();
}

}  // namespace Kite
