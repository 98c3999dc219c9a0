// The display image's stretched and rotated blits into its locked surface. Stretching samples
// the nearest source pixel with 16.16 steps; the rotated blit maps every pixel of the turned
// box back into the source and filters the four neighbours by their alpha. Floating point is
// used per call and per row only, and every value is range-checked before it becomes 16.16.
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "framework/graphics/BilinearSample.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/RotatedSpan.h"
#include "framework/graphics/SurfacePixels.h"
#include "framework/graphics/SurfaceRows.h"
#include "framework/graphics/WideKernels.h"

namespace Kite {

namespace {

// A negative value wraps to a large unsigned number, so callers must range-check before using the
// result as an index or a factor.
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

// 16.16 of a value that fits it (magnitude below 32767), truncated; false otherwise.
bool Fixed(double v, int32_t* out) {
  // The negated comparison also rejects NaN, for which a plain "too large" test would be false.
  // The bound keeps the product with 65536 inside int32_t, and on failure the output is left
  // untouched.
  if (!(std::fabs(v) < 32767.0)) return false;
  *out = static_cast<int32_t>(v * 65536.0);
  return true;
}

// --- nearest-pixel stretch ---

struct StretchNormalWhite {
  const SurfacePixels& s;
  // Here w is a source word in the display's own channel layout with its alpha in the top byte.
  // Alpha zero leaves the destination as it is, so the surface is neither read nor written for it.
  bool Skip(uint32_t w) const { return (w >> 24) == 0; }
  uint32_t operator()(uint32_t d, uint32_t w) const {
    // The source is added unscaled, so its colour must already carry its alpha. Alpha 255 gives k
    // = 1, and a destination byte of 255 then keeps 255 * 1 >> 8 = 0. The masks drop the fraction
    // bits that the shift moves into the channel below.
    const uint32_t k = 256 - (w >> 24);
    uint32_t out = w;
    for (uint32_t m : s.mask) out += (((d & m) * k) >> 8) & m;
    return out;
  }
};
struct StretchNormalTinted {
  const SurfacePixels& s;
  // The factors f already include the tint's alpha A, as StretchFor computes them, so the blend
  // scales source colour by f alone and uses A just for the destination's share.
  uint32_t f[3], A;
  // This must be the same product as the one in the blend: an alpha that truncates to zero once
  // scaled draws nothing. Alpha 1 with A = 254 gives 254 / 255 = 0 and is skipped.
  bool Skip(uint32_t w) const { return (w >> 24) * A / 255 == 0; }
  uint32_t operator()(uint32_t d, uint32_t w) const {
    // With source alpha 128 and A = 128, a is 64, so the destination keeps 192/256 of its level. A
    // tint component of 255 gives f = 128, which halves the source channel.
    const uint32_t a = (w >> 24) * A / 255;
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) out += ((((d & s.mask[c]) * (256 - a)) + (w & s.mask[c]) * f[c]) >> 8) & s.mask[c];
    return out;
  }
};
struct StretchAdditiveWhite {
  const SurfacePixels& s;
  // The whole word is tested, not its alpha: a word with alpha zero but some colour bits still
  // adds light.
  bool Skip(uint32_t w) const { return w == 0; }
  uint32_t operator()(uint32_t d, uint32_t w) const {
    uint32_t out = 0;
    // Each channel is added in place and then shifted down, so that a carry out of the channel
    // survives for Saturate to see. In a six-bit green, 40 + 30 arrives as 70, above the channel's
    // 63.
    for (int c = 0; c < 3; ++c) out |= s.Saturate(c, ((d & s.mask[c]) + (w & s.mask[c])) >> s.shift[c]);
    return out;
  }
};
struct StretchAdditiveTinted {
  const SurfacePixels& s;
  // The alpha is folded into these factors too. A factor of 255 divides by 256 and loses a little,
  // 255 becoming 254, which the white variant avoids by adding the word unscaled.
  uint32_t f[3];
  bool Skip(uint32_t w) const { return w == 0; }
  uint32_t operator()(uint32_t d, uint32_t w) const {
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
      out |= s.Saturate(c, ((w & s.mask[c]) >> s.shift[c]) * f[c] / 256 + ((d & s.mask[c]) >> s.shift[c]));
    return out;
  }
};

struct StretchSteps {
  // 16.16 source positions and steps, which BlitStretchedSurface has checked to be non-negative
  // and to stay inside the source. They run left to right through the source even when mirrored;
  // the mirroring is done on the destination side.
  int32_t u0, v0, du, dv;
  Rect to;  // the clipped destination
  bool mirrored;
};

template <typename Pixel, typename Blend>
void StretchRows(const SurfacePixels& s, const StretchSteps& st, const SourceWords& e, int sourceWidth,
                 const Blend& blend) {
  // v advances by a fixed step for each destination row, so an enlargement samples one source row
  // several times and a reduction passes over some.
  int32_t v = st.v0;
  for (int row = 0; row < st.to.mHeight; ++row, v += st.dv) {
    // The pitch counts bytes while mX counts pixels, so the row offset is added before the cast
    // and the column after it.
    Pixel* d = reinterpret_cast<Pixel*>(s.base + static_cast<ptrdiff_t>(st.to.mY + row) * s.pitch) + st.to.mX;
    int step = 1;
    // Mirroring starts at the right end of the row and walks left while u still grows, so the
    // source stepping is the same in both cases.
    if (st.mirrored) {
      d += st.to.mWidth - 1;
      step = -1;
    }
    const size_t line = static_cast<size_t>(v >> 16) * static_cast<size_t>(sourceWidth);
    int32_t u = st.u0;
    // Direct-colour words are read straight from the array, which keeps the palette test out of
    // the inner loop.
    if (!e.indices) {
      const uint32_t* words = e.data + line;
      for (int col = 0; col < st.to.mWidth; ++col, u += st.du, d += step) {
        const uint32_t w = words[u >> 16];
        if (!blend.Skip(w)) *d = static_cast<Pixel>(blend(*d, w));
      }
      continue;
    }
    for (int col = 0; col < st.to.mWidth; ++col, u += st.du, d += step) {
      // The index operator serves the palettised source; its argument is a pixel's position in the
      // whole image, not in the row.
      const uint32_t w = e[line + static_cast<size_t>(u >> 16)];
      if (!blend.Skip(w)) *d = static_cast<Pixel>(blend(*d, w));
    }
  }
}

// The untinted normal stretch by rows: each row's samples gathered in the order they land,
// then blended as a row by `blend(d, samples, count)`. Rows that repeat the source row before
// blend the same samples again.
template <typename Pixel, typename Blend>
void StretchRowsBlended(const SurfacePixels& s, const StretchSteps& st, const SourceWords& e, int sourceWidth,
                        const Blend& blend) {
  const int width = st.to.mWidth;
  // One buffer serves the whole call, since the rows share a width. The caller has already
  // returned for an empty destination.
  std::vector<uint32_t> samples(static_cast<size_t>(width));
  bool gathered = false;
  size_t gatheredLine = 0;
  int32_t v = st.v0;
  for (int row = 0; row < st.to.mHeight; ++row, v += st.dv) {
    Pixel* d = reinterpret_cast<Pixel*>(s.base + static_cast<ptrdiff_t>(st.to.mY + row) * s.pitch) + st.to.mX;
    const size_t line = static_cast<size_t>(v >> 16) * static_cast<size_t>(sourceWidth);
    // With v0 = 0 and dv = 0x8000, rows 0 and 1 both have v >> 16 equal to 0, so row 1 skips the
    // gathering and blends the same samples.
    if (!gathered || line != gatheredLine) {
      int32_t u = st.u0;
      if (st.mirrored) {
        // Column `col` lands at width - 1 - col.
        for (int j = width - 1; j >= 0; --j, u += st.du) samples[j] = e[line + static_cast<size_t>(u >> 16)];
      } else if (!e.indices) {
        const uint32_t* words = e.data + line;
        for (int j = 0; j < width; ++j, u += st.du) samples[j] = words[u >> 16];
      } else {
        for (int j = 0; j < width; ++j, u += st.du) samples[j] = e[line + static_cast<size_t>(u >> 16)];
      }
      gathered = true;
      gatheredLine = line;
    }
    // The samples are already in landing order, so the row kernel runs left to right for mirrored
    // blits too. The blend itself is repeated for a repeated source row, because the destination
    // below it differs.
    blend(d, samples.data(), width);
  }
}

template <typename Pixel>
void StretchFor(const SurfacePixels& s, const StretchSteps& st, const SourceWords& e, int sourceWidth,
                const Color& color, int drawMode) {
  const uint32_t A = U(color.mAlpha);
  // The tint is scaled by its alpha once per call, truncating: a component of 200 with alpha 128
  // gives 25600 / 255 = 100.
  const uint32_t f[3] = {U(color.mRed) * A / 255, U(color.mGreen) * A / 255, U(color.mBlue) * A / 255};
  const bool white = color == Color::White;
  // The choice goes from the most specific rule to the most general: row kernels for a white tint
  // on layouts they handle, then the pixel functors, which work from the surface's masks. A draw
  // mode other than 0 or 1 falls through and draws nothing.
  if (drawMode == 0) {
    if (white && s.Bytes32()) return StretchRowsBlended<uint32_t>(s, st, e, sourceWidth, BlendRowWhite32);
    if (white && s.bits == 16 && s.NarrowChannels16()) {
      // The lambda below holds this layout by reference, which works because the rows are finished
      // before the function returns.
      const Layout16 layout{{s.shift[0], s.shift[1], s.shift[2]}, {s.depth[0], s.depth[1], s.depth[2]}};
      return StretchRowsBlended<uint16_t>(s, st, e, sourceWidth, [&layout](uint16_t* d, const uint32_t* w, int n) {
        BlendRowShare16(d, w, n, layout);
      });
    }
    if (white) return StretchRows<Pixel>(s, st, e, sourceWidth, StretchNormalWhite{s});
    return StretchRows<Pixel>(s, st, e, sourceWidth, StretchNormalTinted{s, {f[0], f[1], f[2]}, A});
  }
  if (drawMode == 1) {
    if (white) return StretchRows<Pixel>(s, st, e, sourceWidth, StretchAdditiveWhite{s});
    StretchRows<Pixel>(s, st, e, sourceWidth, StretchAdditiveTinted{s, {f[0], f[1], f[2]}});
  }
}

// --- rotated blit ---

// The rules of the rotated blit's pixel from its bilinear sums S_c (red, green, blue) and the
// kept part of the destination, inv = 256 - the summed weights.
struct RotatedKernel {
  // The first three kinds are untinted rules for fixed channel layouts, kGeneric is the untinted
  // rule for other masks, and the last two work from the surface's masks and depths. A new kind
  // needs a case in both Pixel and WithKind.
  enum Kind { k565, k555, k32, kGeneric, kTinted, kAdditive };
  const SurfacePixels& s;
  uint32_t tint[3];  // colour components (tinted) or f_c (additive)
  uint32_t A;

  template <Kind K>
  uint32_t Pixel(uint32_t d, const BilinearSums& p) const {
    const uint32_t* S = p.sum;
    // The summed weights must not exceed 256, or this wraps. A total of 0 gives inv = 256, which
    // returns the destination channels unchanged.
    const uint32_t inv = 256 - p.total;
    switch (K) {
      case k565:
      case k555: {
        // The channels are spread with gaps between them so that one multiplication scales the
        // three together. The factor inv >> 3 runs from 0 to 32: inv = 128 gives 16, and 16 / 32
        // keeps half. An inv below 8 becomes 0 and drops the destination entirely.
        const bool six = K == k565;
        const uint32_t M = six ? kSpread565 : kSpread555;
        const uint32_t r = (S[0] >> 8) >> 3, g = (S[1] >> 8) >> (six ? 2 : 3), b = (S[2] >> 8) >> 3;
        const uint32_t source = six ? (r << 11 | g << 5 | b) : (r << 10 | g << 5 | b);
        const uint32_t e = ((Spread(d, M) * (inv >> 3)) >> 5) & M;
        return Fold(e + Spread(source, M));
      }
      case k32: {
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
          const int h = 16 - 8 * c;
          // The sum stays in its byte because the source part is bounded by the weights. With a
          // total of 64, a white source gives 16320 >> 8 = 63, and a destination of 200 keeps 200
          // * 192 >> 8 = 150, together 213.
          out |= ((S[c] >> 8) + ((((d >> h) & 0xFF) * inv) >> 8)) << h;
        }
        return out;
      }
      case kGeneric: {
        uint32_t out = 0;
        // The sums carry eight fraction bits under an eight-bit level, so a shift of 16 - depth
        // leaves a level of the channel's depth. For five bits that is S >> 11.
        for (int c = 0; c < 3; ++c)
          out += ((S[c] >> (16 - s.depth[c])) << s.shift[c]) + ((((d & s.mask[c]) * inv) >> 8) & s.mask[c]);
        return out;
      }
      case kTinted: {
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
          // Adding one lets a tint of 255 keep the level exactly. Blue loses its fraction before
          // the multiplication, red and green after it, so the results can differ: with depth 8, S
          // = 511 and tint 128, red gives 65919 >> 16 = 1 but blue gives 129 >> 8 = 0.
          // RotatedRowTinted32 has to round the same way.
          const uint32_t colour = c < 2 ? ((S[c] * (tint[c] + 1)) >> (24 - s.depth[c]))
                                        : (((S[2] >> 8) * (tint[2] + 1)) >> (16 - s.depth[2]));
          out += (colour << s.shift[c]) + ((((d & s.mask[c]) * inv) >> 8) & s.mask[c]);
        }
        return out;
      }
      case kAdditive: {
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
          // Here red is the channel cut before the multiplication. With depth 8, S = 511 and a
          // factor of 255, red adds 255 >> 8 = 0 while green adds 130305 >> 16 = 1. The
          // destination is kept whole, so inv plays no part, and RotatedRowAdd32 must match this
          // rounding.
          const uint32_t add =
              c == 0 ? ((S[0] >> (16 - s.depth[0])) * tint[0]) >> 8 : (S[c] * tint[c]) >> (24 - s.depth[c]);
          out |= s.Saturate(c, add + ((d & s.mask[c]) >> s.shift[c]));
        }
        return out;
      }
    }
    return d;
  }
};

// A row's span of the rotated blit: destination columns first..last of `row`, the first
// sampling at (u, v), each next one step (du, dv) on.
struct RotatedSpan {
  // Both ends are included and count from the row pointer passed along with the span, which stands
  // at the box's left column. A last below first draws nothing.
  int64_t first, last;
  int32_t u, v, du, dv;
};

template <RotatedKernel::Kind K, typename Word, typename SampleAt>
void RotatedSpanRow(Word* row, const RotatedSpan& span, const RotatedKernel& kernel, const SampleAt& sample) {
  // The loop does no bounds check of its own: the span must already be cut so that its samples
  // have their four neighbours in the source.
  int32_t u = span.u, v = span.v;
  for (int64_t col = span.first; col <= span.last; ++col, u += span.du, v += span.dv)
    row[col] = static_cast<Word>(kernel.Pixel<K>(row[col], sample(u, v)));
}

// Calls `row` with the kind of rule as a constant (std::integral_constant), so that the switch is
// made once a row, not once a pixel.
template <typename Row>
void WithKind(RotatedKernel::Kind kind, const Row& row) {
  using K = RotatedKernel;
  // There is no default case, so a kind without a case here would leave its rows undrawn without
  // any error.
  switch (kind) {
    case K::k565:
      return row(std::integral_constant<K::Kind, K::k565>());
    case K::k555:
      return row(std::integral_constant<K::Kind, K::k555>());
    case K::k32:
      return row(std::integral_constant<K::Kind, K::k32>());
    case K::kGeneric:
      return row(std::integral_constant<K::Kind, K::kGeneric>());
    case K::kTinted:
      return row(std::integral_constant<K::Kind, K::kTinted>());
    case K::kAdditive:
      return row(std::integral_constant<K::Kind, K::kAdditive>());
  }
}

template <typename Word, typename SampleAt>
void RotatedRow(RotatedKernel::Kind kind, Word* row, const RotatedSpan& span, const RotatedKernel& kernel,
                const SampleAt& sample) {
  // The argument k carries its value in its type, which is what lets decltype turn the run-time
  // kind into a template argument.
  WithKind(kind, [&](auto k) { RotatedSpanRow<decltype(k)::value>(row, span, kernel, sample); });
}

#if KITE_BILINEAR_SSE2
// The 32-bit rule in 16-bit lanes: each colour byte (S >> 8) + ((D inv) >> 8), never past 255
// (S is at most 255 (256 - inv)), the top byte 0.
inline __m128i Compose32(__m128i levelLow, __m128i levelHigh, __m128i dest, __m128i invLow, __m128i invHigh) {
  // The low arguments hold pixels 0 and 1 and the high ones pixels 2 and 3, four 16-bit lanes to a
  // pixel.
  const __m128i zero = _mm_setzero_si128();
  // The largest product, 255 * 256 = 65280, still fits an unsigned lane, so the low half of the
  // multiplication is exact and the logical shift reads it as unsigned.
  const __m128i low =
      _mm_add_epi16(levelLow, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dest, zero), invLow), 8));
  const __m128i high =
      _mm_add_epi16(levelHigh, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dest, zero), invHigh), 8));
  return _mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(0x00FFFFFF));
}

// The 16-bit rules of four pixels in 32-bit lanes: the levels S >> 8 cut to the display's
// channels, the destination spread (green in the high half) and scaled by inv >> 3, folded
// back. The product of a spread word and inv >> 3 (at most 32) fits in 32 bits, and is put
// together from the 16-bit halves' products.
template <bool Six>
inline void Compose16(uint16_t* out, __m128i low, __m128i high, __m128i total) {
  const __m128i spread = _mm_set1_epi32(static_cast<int>(Six ? kSpread565 : kSpread555));
  // After the pack each 32-bit lane holds one pixel as bytes, blue lowest, then green and red. The
  // shifts and masks below cut these to the top five or six bits of each channel.
  const __m128i w = _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
  const __m128i source = Six ? _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(w, 8), _mm_set1_epi32(0xF800)),
                                                         _mm_and_si128(_mm_srli_epi32(w, 5), _mm_set1_epi32(0x07E0))),
                                            _mm_and_si128(_mm_srli_epi32(w, 3), _mm_set1_epi32(0x001F)))
                             : _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(w, 9), _mm_set1_epi32(0x7C00)),
                                                         _mm_and_si128(_mm_srli_epi32(w, 6), _mm_set1_epi32(0x03E0))),
                                            _mm_and_si128(_mm_srli_epi32(w, 3), _mm_set1_epi32(0x001F)));
  // Exactly four 16-bit pixels are read and zero-extended, so nothing past the group is touched.
  const __m128i d = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out)), _mm_setzero_si128());
  const __m128i spreadDest = _mm_and_si128(_mm_or_si128(d, _mm_slli_epi32(d, 16)), spread);
  // The factor is copied into both halves of the lane because the multiplications below work on
  // 16-bit halves separately.
  __m128i k = _mm_srli_epi32(_mm_sub_epi32(_mm_set1_epi32(256), total), 3);
  k = _mm_or_si128(k, _mm_slli_epi32(k, 16));
  // SSE2 has no 32-bit low multiplication. The low half's upper product bits are moved up and
  // added to the high half; the high half's own upper bits are shifted out, and they are zero
  // because the product fits.
  const __m128i product =
      _mm_add_epi32(_mm_mullo_epi16(spreadDest, k), _mm_slli_epi32(_mm_mulhi_epu16(spreadDest, k), 16));
  const __m128i e = _mm_and_si128(_mm_srli_epi32(product, 5), spread);
  __m128i v = _mm_add_epi32(e, _mm_and_si128(_mm_or_si128(source, _mm_slli_epi32(source, 16)), spread));
  v = _mm_or_si128(v, _mm_srli_epi32(v, 16));
  // The low halves, sign-extended so that the signed pack keeps them as they are.
  v = _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packs_epi32(v, v));
}

// The 32-bit rule's row from plain pixels, each sample summed and composed in lanes.
void RotatedRow32(uint32_t* row, const RotatedSpan& span, const uint32_t* origin, size_t pitch, uint32_t tintAlpha) {
  int32_t u = span.u, v = span.v;
  for (int64_t col = span.first; col <= span.last; ++col, u += span.du, v += span.dv) {
    // The span keeps u and v non-negative, so the shifts give the upper-left neighbour's column
    // and row inside the source rectangle.
    const uint32_t* p = origin + static_cast<size_t>(v >> 16) * pitch + static_cast<size_t>(u >> 16);
    __m128i sums;
    const uint32_t total = SumBilinearLanes(p, static_cast<ptrdiff_t>(pitch), U(u), U(v), tintAlpha, sums);
    // The 32-bit rule is reused for a single pixel: just the lowest lanes matter, and the level
    // for the upper pair is zero.
    const __m128i inv = _mm_set1_epi16(static_cast<int16_t>(256 - total));
    const __m128i dest = _mm_cvtsi32_si128(static_cast<int>(row[col]));
    row[col] = static_cast<uint32_t>(
        _mm_cvtsi128_si32(Compose32(_mm_srli_epi16(sums, 8), _mm_setzero_si128(), dest, inv, inv)));
  }
}

// The additive rule's row on a 32-bit surface of byte channels from plain pixels, each sample
// summed in lanes and added there: red ((S >> 8) t) >> 8 and green and blue (S t) >> 16, as
// the formulas round them, each channel saturating, the top byte 0.
void RotatedRowAdd32(uint32_t* row, const RotatedSpan& span, const uint32_t* origin, size_t pitch,
                     const uint32_t (&tint)[3]) {
  const __m128i zero = _mm_setzero_si128(), colour = _mm_cvtsi32_si128(0x00FFFFFF);
  // The lanes follow the sums' order of blue, green, red. The factors must be below 256 so that (S
  // >> 8) * t, at most 255 * 255 = 65025, fits its lane. The zero in the fourth lane cancels the
  // alpha.
  const __m128i t = _mm_setr_epi16(static_cast<int16_t>(tint[2]), static_cast<int16_t>(tint[1]),
                                   static_cast<int16_t>(tint[0]), 0, 0, 0, 0, 0);
  const __m128i redLane = _mm_setr_epi16(0, 0, -1, 0, 0, 0, 0, 0);
  int32_t u = span.u, v = span.v;
  for (int64_t col = span.first; col <= span.last; ++col, u += span.du, v += span.dv) {
    const uint32_t* p = origin + static_cast<size_t>(v >> 16) * pitch + static_cast<size_t>(u >> 16);
    __m128i sums;
    // No tint alpha is passed, because the additive factors were already multiplied by the
    // colour's alpha; passing it as well would apply it twice.
    SumBilinearLanes(p, static_cast<ptrdiff_t>(pitch), U(u), U(v), kNoTintAlpha, sums);
    // Both roundings are computed for the three channels, and the lane mask then takes red from
    // the one and green and blue from the other.
    const __m128i greenBlue = _mm_mulhi_epu16(sums, t);
    const __m128i red = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(sums, 8), t), 8);
    const __m128i add = _mm_or_si128(_mm_and_si128(redLane, red), _mm_andnot_si128(redLane, greenBlue));
    const __m128i dest = _mm_and_si128(_mm_cvtsi32_si128(static_cast<int>(row[col])), colour);
    // The unsigned saturating add clamps each byte by itself, so 200 + 100 becomes 255 and does
    // not spill into the next channel.
    row[col] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_adds_epu8(dest, _mm_packus_epi16(add, zero))));
  }
}

// The tinted rule's row on a 32-bit surface of byte channels from plain pixels: each sample
// summed in lanes with the tint alpha, red and green (S (t + 1)) >> 16, blue ((S >> 8) (t + 1))
// >> 8, each added to (D inv) >> 8 and the channels put together as the formulas add them.
void RotatedRowTinted32(uint32_t* row, const RotatedSpan& span, const uint32_t* origin, size_t pitch,
                        const uint32_t (&tint)[3], uint32_t tintAlpha) {
  const __m128i zero = _mm_setzero_si128();
  // Tints up to 255 make factors up to 256, and 255 * 256 = 65280 still fits the 16-bit product
  // used for blue.
  const __m128i t = _mm_setr_epi16(static_cast<int16_t>(tint[2] + 1), static_cast<int16_t>(tint[1] + 1),
                                   static_cast<int16_t>(tint[0] + 1), 0, 0, 0, 0, 0);
  const __m128i blueLane = _mm_setr_epi16(-1, 0, 0, 0, 0, 0, 0, 0);
  int32_t u = span.u, v = span.v;
  for (int64_t col = span.first; col <= span.last; ++col, u += span.du, v += span.dv) {
    const uint32_t* p = origin + static_cast<size_t>(v >> 16) * pitch + static_cast<size_t>(u >> 16);
    __m128i sums;
    const uint32_t total = SumBilinearLanes(p, static_cast<ptrdiff_t>(pitch), U(u), U(v), tintAlpha, sums);
    const __m128i redGreen = _mm_mulhi_epu16(sums, t);
    const __m128i blue = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(sums, 8), t), 8);
    const __m128i colour = _mm_or_si128(_mm_and_si128(blueLane, blue), _mm_andnot_si128(blueLane, redGreen));
    const __m128i dest = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row[col])), zero);
    const __m128i kept = _mm_srli_epi16(_mm_mullo_epi16(dest, _mm_set1_epi16(static_cast<int16_t>(256 - total))), 8);
    const __m128i channel = _mm_add_epi16(colour, kept);
    // The lanes are added at their shifts and not packed, because a pack would clamp a channel
    // above 255 where the scalar rule's additions carry. The fourth lane is left out.
    row[col] = U(_mm_extract_epi16(channel, 0)) + (U(_mm_extract_epi16(channel, 1)) << 8) +
               (U(_mm_extract_epi16(channel, 2)) << 16);
  }
}

// An unturned row (a step of exactly one source pixel across, none down) from plain pixels,
// four pixels a step: the 32-bit rule in lanes, the others pixel by pixel from the sums.
template <RotatedKernel::Kind K, typename Word, typename SampleAt>
void TranslatedSpanRow(Word* row, const RotatedSpan& span, const RotatedKernel& kernel, const uint32_t* origin,
                       size_t pitch, uint32_t tintAlpha, const SampleAt& sample) {
  // With a step of exactly one source pixel the fractions of u and v are the same along the whole
  // row, so the weights are worked out once here.
  const RowProducts products(U(span.u), U(span.v));
  const __m128i c256 = _mm_set1_epi32(256);
  const uint32_t* top = origin + static_cast<size_t>(span.v >> 16) * pitch + static_cast<size_t>(span.u >> 16);
  int64_t col = span.first;
  // The wide kernel reports how many pixels it has drawn, and both col and top advance by that
  // count so the narrower loops carry on from there. The casts let this branch compile for 16-bit
  // words too, where its condition is false.
  if (K == RotatedKernel::k32 && sizeof(Word) == 4 && WideKernels()) {
    const int done = TranslatedRow32Wide(reinterpret_cast<uint32_t*>(row + col), static_cast<int>(span.last - col + 1),
                                         top, static_cast<int>(pitch), U(span.u), U(span.v), tintAlpha);
    col += done;
    top += done;
  }
  for (; col + 3 <= span.last; col += 4, top += 4) {
    __m128i low, high;
    const __m128i total = SumRowLanes(top, static_cast<ptrdiff_t>(pitch), products, tintAlpha, low, high);
    Word* out = row + col;
    if (K == RotatedKernel::k32 && sizeof(Word) == 4) {
      __m128i invLow, invHigh;
      SpreadLanes(_mm_sub_epi32(c256, total), invLow, invHigh);
      const __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                       Compose32(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8), dest, invLow, invHigh));
      continue;
    }
    // The test is made at compile time because Compose16 writes 16-bit pixels; the other kinds go
    // on to the scalar rule below.
    if constexpr ((K == RotatedKernel::k565 || K == RotatedKernel::k555) && sizeof(Word) == 2) {
      Compose16<K == RotatedKernel::k565>(reinterpret_cast<uint16_t*>(out), low, high, total);
      continue;
    }
    alignas(16) uint32_t totals[4];
    alignas(16) uint16_t sums[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(totals), total);
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), low);
    _mm_store_si128(reinterpret_cast<__m128i*>(sums + 8), high);
    for (int k = 0; k < 4; ++k) {
      // The stored lanes run blue, green, red, alpha for each pixel, while the scalar rule expects
      // red first, hence the reversed indices.
      const BilinearSums p{totals[k], {sums[4 * k + 2], sums[4 * k + 1], sums[4 * k]}};
      out[k] = static_cast<Word>(kernel.Pixel<K>(out[k], p));
    }
  }
  // Up to three pixels remain, and their start is recomputed from col. If the wide kernel is not
  // used, a span 10..19 draws 10 to 17 in two groups, and the rest starts at 18 with u advanced by
  // 8 * du. With nothing left, col is past last and the call does nothing.
  const RotatedSpan rest{col,    span.last, span.u + static_cast<int32_t>((col - span.first) * span.du),
                         span.v, span.du,   span.dv};
  RotatedSpanRow<K>(row, rest, kernel, sample);
}

template <typename Word, typename SampleAt>
void TranslatedRow(RotatedKernel::Kind kind, Word* row, const RotatedSpan& span, const RotatedKernel& kernel,
                   const uint32_t* origin, size_t pitch, uint32_t tintAlpha, const SampleAt& sample) {
  WithKind(kind,
           [&](auto k) { TranslatedSpanRow<decltype(k)::value>(row, span, kernel, origin, pitch, tintAlpha, sample); });
}
#endif

}  // namespace

// Draws srcRect scaled to destRect within clip, mirrored on request. The geometry is settled and
// range-checked first, the source data is fetched next, and the surface is locked last; any
// failure before that returns with nothing drawn.
void DDImage::BlitStretchedSurface(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                   const Color& color, int drawMode, bool mirrored) {
  // The cast yields null both for a null source and for an image that is not a MemoryImage, and
  // neither is drawn.
  MemoryImage* from = dynamic_cast<MemoryImage*>(source);
  if (!from || (drawMode != 0 && drawMode != 1) || !mDDInterface) return;
  // The source rectangle is read unchecked below; it must lie in the source.
  if (srcRect.mX < 0 || srcRect.mY < 0 || srcRect.mX + srcRect.mWidth > from->mWidth ||
      srcRect.mY + srcRect.mHeight > from->mHeight)
    return;
  DoubleRect visible;
  Rect to;
  if (!StretchClip(srcRect, clip, destRect, mirrored, visible, to)) return;
  to = to.Intersection(Rect(0, 0, mWidth, mHeight));
  if (to.mWidth <= 0 || to.mHeight <= 0) return;
  StretchSteps st{0, 0, 0, 0, to, mirrored};
  // A step is the visible source extent divided by the destination pixels: 100 source columns over
  // 200 give 0.5, or 0x8000.
  if (!Fixed(visible.mX, &st.u0) || !Fixed(visible.mY, &st.v0) || !Fixed(visible.mWidth / to.mWidth, &st.du) ||
      !Fixed(visible.mHeight / to.mHeight, &st.dv))
    return;
  // Every sample must fall inside the source image.
  const int64_t lastU = int64_t{st.u0} + int64_t{st.du} * (to.mWidth - 1);
  const int64_t lastV = int64_t{st.v0} + int64_t{st.dv} * (to.mHeight - 1);
  // The steps are not negative, so testing the first and last sample covers those between. For 100
  // columns over 200 the last is 199 * 0x8000 >> 16 = 99, just inside. The sums are 64-bit because
  // the product of step and width can exceed 32 bits.
  if (st.u0 < 0 || st.v0 < 0 || st.du < 0 || st.dv < 0 || (lastU >> 16) >= from->mWidth ||
      (lastV >> 16) >= from->mHeight)
    return;
  from->UpdateAlphaFlags();
  SourceWords e;
  // This stands before the lock, so a source that cannot be read returns without leaving the
  // surface locked.
  if (!e.Read(from, mDDInterface)) return;
  SurfacePixels s;
  // From here there is one way out, through UnlockSurface. A return added below must unlock first.
  if (!BeginSurfaceDrawing(&s)) return;
  if (s.bits == 16)
    StretchFor<uint16_t>(s, st, e, from->mWidth, color, drawMode);
  else
    StretchFor<uint32_t>(s, st, e, from->mWidth, color, drawMode);
  UnlockSurface();
}

bool DDImage::StretchClip(const Rect& src, const Rect& clip, const Rect& dest, bool mirrored, DoubleRect& visible,
                          Rect& clipped) {
  // The clip is worked out as if unmirrored; just the source's left edge is corrected afterwards,
  // as the visible extent is the same either way.
  if (!GetStretchClip(src, clip, dest, visible, clipped)) return false;
  if (mirrored) {
    const double sx = static_cast<double>(src.mWidth) / dest.mWidth;
    // The source columns hidden at the left are those cut off the destination's right side. With
    // src 50 wide at 0, dest 100 wide at x = 100 and clipped 60 wide at 100, the scale is 0.5 and
    // the start is (200 - 60 - 100) * 0.5 = 20, so columns 20 to 50 show.
    visible.mX = (dest.mX + dest.mWidth - clipped.mWidth - clipped.mX) * sx + src.mX;
  }
  return true;
}

// Draws src turned by angle about (centerX, centerY), a point relative to its top-left corner. It
// walks the rows of the turned image's bounding box, maps each row's start back into the source,
// narrows the row to columns with valid samples and hands it to the row function that suits the
// kind, source and step.
void DDImage::BlitRotatedSurface(Image* source, float x, float y, const Rect& src, const Rect& clip, const Color& color,
                                 int drawMode, double angle, float centerX, float centerY) {
  MemoryImage* from = dynamic_cast<MemoryImage*>(source);
  if (!from || (drawMode != 0 && drawMode != 1) || !mDDInterface) return;
  if (src.mX < 0 || src.mY < 0 || src.mWidth <= 0 || src.mHeight <= 0 || src.mX + src.mWidth > from->mWidth ||
      src.mY + src.mHeight > from->mHeight)
    return;
  DoubleRect box;
  if (!GetRotatedBounds(x, y, src, clip, angle, box, centerX, centerY)) return;
  box = box.Intersection(DoubleRect(0, 0, mWidth, mHeight));
  // Written as a negation so that a box with a NaN extent is refused as well as an empty one.
  if (!(box.mWidth > 0 && box.mHeight > 0)) return;
  from->UpdateAlphaFlags();
  // A colour table decides the source's form: with one, pixels are read through the indices,
  // otherwise directly. The missing counterpart is caught before the surface is locked.
  const uint32_t* table = from->mColorTable ? from->mColorTable.get() : nullptr;
  const uint8_t* indices = table ? from->mColorIndices.get() : nullptr;
  const uint32_t* pixels = table ? nullptr : from->GetPixels();
  if (table ? !indices : !pixels) return;
  const size_t pitch = static_cast<size_t>(from->mWidth);
  const size_t origin = static_cast<size_t>(src.mY) * pitch + static_cast<size_t>(src.mX);
  SurfacePixels s;
  if (!BeginSurfaceDrawing(&s)) return;

  const bool white = color == Color::White;
  RotatedKernel::Kind kind = RotatedKernel::kGeneric;
  // The default A of 256 stands for "no tint alpha". It stays so for additive drawing, whose alpha
  // goes into the factors instead.
  RotatedKernel kernel{s, {0, 0, 0}, 256};
  if (drawMode == 1) {
    kind = RotatedKernel::kAdditive;
    for (int c = 0; c < 3; ++c)
      kernel.tint[c] = U((c == 0 ? color.mRed : c == 1 ? color.mGreen : color.mBlue) * color.mAlpha / 255);
  } else if (!white) {
    kind = RotatedKernel::kTinted;
    kernel.tint[0] = U(color.mRed);
    kernel.tint[1] = U(color.mGreen);
    kernel.tint[2] = U(color.mBlue);
    kernel.A = U(color.mAlpha);
  } else if (s.bits == 16 && gStandardChannelOrder && s.mask[1] == 0x07E0) {
    kind = RotatedKernel::k565;
  } else if (s.bits == 16 && gStandardChannelOrder && s.mask[1] == 0x03E0) {
    kind = RotatedKernel::k555;
  } else if (s.Standard32()) {
    kind = RotatedKernel::k32;
  }
  // A tint alpha from 256 up weighs nothing.
  const uint32_t tintAlpha = kernel.A < 256 ? kernel.A : kNoTintAlpha;
  // The additive rule in lanes wants byte channels and factors that fit 16-bit products.
  const bool byteChannels32 = s.Standard32() && s.Bytes32();
  // The components were converted to unsigned, so a negative one has wrapped to a large value and
  // fails this test as well; such colours take the scalar rule.
  const bool tintFits = kernel.tint[0] < 256 && kernel.tint[1] < 256 && kernel.tint[2] < 256;
  auto samplePalette = [&](int32_t u, int32_t v) {
    const size_t at = origin + static_cast<size_t>(v >> 16) * pitch + static_cast<size_t>(u >> 16);
    // The colours are looked up before filtering, since a blend of palette indices would have no
    // meaning. The neighbours one column right and one row down are read without a check, which is
    // why the span must exclude the source's last column and row.
    const uint32_t texel[4] = {table[indices[at]], table[indices[at + 1]], table[indices[at + pitch]],
                               table[indices[at + pitch + 1]]};
    return SumBilinear(texel, U(u), U(v), tintAlpha);
  };
  auto samplePlain = [&](int32_t u, int32_t v) {
    const uint32_t* p = pixels + origin + static_cast<size_t>(v >> 16) * pitch + static_cast<size_t>(u >> 16);
#if KITE_BILINEAR_SSE2
    __m128i sums;
    const uint32_t total = SumBilinearLanes(p, static_cast<ptrdiff_t>(pitch), U(u), U(v), tintAlpha, sums);
    return ToSums(total, sums);
#else
    const uint32_t texel[4] = {p[0], p[1], p[pitch], p[pitch + 1]};
    return SumBilinear(texel, U(u), U(v), tintAlpha);
#endif
  };

  const double c = std::cos(angle), sn = std::sin(angle);
  // One destination column to the right moves the sample by (cos, sin) in the source. Angle 0
  // gives (65536, 0); at a quarter turn the tiny cosine left by rounding truncates to 0, giving
  // (0, 65536).
  const int32_t du = static_cast<int32_t>(c * 65536), dv = static_cast<int32_t>(sn * 65536);
  const int x0 = static_cast<int>(box.mX), y0 = static_cast<int>(box.mY);
  const int64_t lastColumn = static_cast<int64_t>(box.mWidth - 1.0);
  for (int i = 0; i < box.mHeight; ++i) {
    const int r = y0 + i;
    // The offset is taken from the turning point, which lies at (x + centerX, y + centerY) on the
    // surface. After the turn the centre is added back, so u and v are relative to the corner of
    // src and belong to the box's left column.
    const double dx = x0 - centerX - x, dy = r - centerY - y;
    int32_t u, v;
    // A row whose start does not fit 16.16 is skipped with continue, not return, so that the
    // unlock at the end is still reached.
    if (!Fixed(c * dx - sn * dy + centerX, &u) || !Fixed(sn * dx + c * dy + centerY, &v)) continue;
    // The columns inside the surface whose 2 x 2 neighbourhood lies in the source rectangle.
    int64_t first = std::max<int64_t>(0, -x0), last = std::min<int64_t>(lastColumn, s.width - 1 - x0);
    // The two calls narrow the same first and last in turn, once for the horizontal and once for
    // the vertical coordinate, so the remaining columns satisfy both.
    if (r < 0 || r >= s.height || !NarrowSpan(u, du, src.mWidth, false, first, last) ||
        !NarrowSpan(v, dv, src.mHeight, true, first, last))
      continue;
    // The start moves on to the first column kept: with first = 3 and du = 0x8000, u advances by
    // 1.5 source pixels. The product is formed in 64 bits.
    const RotatedSpan span{first, last, u + static_cast<int32_t>(first * du), v + static_cast<int32_t>(first * dv),
                           du,    dv};
    if (table) {
      if (s.bits == 16)
        RotatedRow(kind, s.Row16(r) + x0, span, kernel, samplePalette);
      else
        RotatedRow(kind, s.Row32(r) + x0, span, kernel, samplePalette);
      continue;
    }
#if KITE_BILINEAR_SSE2
    const uint32_t* corner = pixels + origin;
    // The test is exact because the shared weights hold just for a whole-pixel step; a step of
    // 65535 would already shift the fraction from pixel to pixel.
    if (du == 65536 && dv == 0) {
      if (s.bits == 16)
        TranslatedRow(kind, s.Row16(r) + x0, span, kernel, corner, pitch, tintAlpha, samplePlain);
      else
        TranslatedRow(kind, s.Row32(r) + x0, span, kernel, corner, pitch, tintAlpha, samplePlain);
      continue;
    }
    if (kind == RotatedKernel::k32) {
      RotatedRow32(s.Row32(r) + x0, span, corner, pitch, tintAlpha);
      continue;
    }
    // The lane version is chosen when the channels are bytes in the standard places and the
    // factors fit; otherwise the tinted kind reaches the scalar rule at the end of the loop.
    if (kind == RotatedKernel::kTinted && byteChannels32 && tintFits) {
      RotatedRowTinted32(s.Row32(r) + x0, span, corner, pitch, kernel.tint, tintAlpha);
      continue;
    }
    if (kind == RotatedKernel::kAdditive && byteChannels32 && tintFits) {
      RotatedRowAdd32(s.Row32(r) + x0, span, corner, pitch, kernel.tint);
      continue;
    }
#endif
    // This takes what the lane rows leave over: turned 16-bit rows, other channel layouts and
    // oversized tints, and without SSE2 the direct-colour rows in general.
    if (s.bits == 16)
      RotatedRow(kind, s.Row16(r) + x0, span, kernel, samplePlain);
    else
      RotatedRow(kind, s.Row32(r) + x0, span, kernel, samplePlain);
  }
  UnlockSurface();
}

}  // namespace Kite
