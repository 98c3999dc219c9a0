#pragma once
// The per-pixel work of the drawer family and the one frame template that every named drawer
// instantiates.
//
// Textured stages, whatever the letters: fetch (point or bilinear); with B, leave the pixel when
// the texture's alpha is 8 or less; one colour factor per channel from C and V (256, "no
// factor", when neither is set); the modulated colour M; the source alpha sA (with B the alpha
// factor times the texture's alpha, without B the alpha factor times 255, each >> 8); sA of 240
// or more writes opaque, anything lower composites. The point members premultiply M by sA and
// write M when opaque; the filtered ones premultiply M by the alpha factor (their texels are
// already weighted by alpha) and write that premultiplied colour when opaque.
//
// Interpolated colours below 0 (a few 1/65536 past a vertex of channel 0) are read as 0.
#include <cstdint>

#include "framework/rasteriser/PixelWrite.h"
#include "framework/rasteriser/RasterTypes.h"
#include "framework/rasteriser/TexelFetch.h"
#include "framework/rasteriser/TriangleFrame.h"
#include "framework/rasteriser/WideSpan.h"
#include "framework/rasteriser/WiderSpan.h"

namespace Kite {
namespace raster {

inline uint32_t NonNegative(uint32_t x) { return int32_t(x) < 0 ? 0 : x; }

#if defined(__SSE2__)
// `tint` holds the colour factors as 16-bit lanes blue, green, red, anything (each 0..256);
// it is read only by tinted members.
template <Format F, uint32_t L>
inline void TexturedPixelLanes(uint8_t* px, uint32_t s, uint32_t tA, uint32_t fA, __m128i tint) {
  constexpr bool kB = (L & kLetterB) != 0, kF = (L & kLetterF) != 0, kTinted = (L & (kLetterV | kLetterC)) != 0;
  const __m128i zero = _mm_setzero_si128();
  __m128i m = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(s)), zero);  // b g r a
  // The alpha lane's product is never written: stores keep only the colour lanes.
  if constexpr (kTinted) m = _mm_srli_epi16(_mm_mullo_epi16(m, tint), 8);
  const uint32_t sA = ((kB ? tA : 255) * fA) >> 8;
  // Point members weight by sA; filtered ones by the alpha factor (their texels carry alpha).
  const __m128i p = _mm_srli_epi16(_mm_mullo_epi16(m, Broadcast4x16(kF ? fA : sA)), 8);
  if (sA >= 240) {
    const __m128i o = kF ? p : m;
    WriteOpaque<F>(px, uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(o, o))) & 0xFFFFFF);
  } else if constexpr (F == Format::k8888) {
    Composite8888Lanes(px, sA, p);
  } else {
    Composite<F>(px, sA, uint32_t(_mm_extract_epi16(p, 2)), uint32_t(_mm_extract_epi16(p, 1)),
                 uint32_t(_mm_extract_epi16(p, 0)));
  }
}
#endif

template <Format F, uint32_t L>
struct TexturedStage {
  static constexpr bool kB = (L & kLetterB) != 0;
  static constexpr bool kV = (L & kLetterV) != 0;
  static constexpr bool kC = (L & kLetterC) != 0;
  static constexpr bool kF = (L & kLetterF) != 0;
  static constexpr int kBytes = PixelBytes(F);
  using Interp = Interpolants<true, kV>;

  const RasterTexture* texture;
  const RasterColor* colour;

  // The span works on local copies: destination stores go through byte pointers, which may
  // alias anything, so values read through pointers would be reloaded after every pixel.
  void operator()(uint8_t* px, int32_t count, const uint32_t* start, const uint32_t* grad) const {
    constexpr int N = Interp::kCount;
    uint32_t it[N], g[N];
    for (int i = 0; i < N; ++i) it[i] = start[i], g[i] = grad[i];
    const RasterTexture t = *texture;
    RasterColor c{};
    if constexpr (kC) c = *colour;
#if KITE_RASTER_WIDE
    if constexpr ((F == Format::k8888 || F == Format::k888) &&
                  (L == (kLetterT | kLetterB) || L == (kLetterT | kLetterB | kLetterF))) {
      // Blended spans along a row are bound by their composite: sixteen lanes a step, where the
      // processor allows, nearly halve its cost.
      if (WideDrawers() && WiderSpan<L, F>(px, count, it, g, t)) return;
    }
    const auto onePixel = [&t, &c](uint8_t* p, const uint32_t* at) { Pixel(p, at, t, c); };
    if (WideDrawers() && WideSpan<L, F>(px, count, it, g, t, c, onePixel)) return;
#endif
#if defined(__SSE2__)
    if constexpr (kV) return ColouredSpan(px, count, it, g, t, c);
#endif
    for (; count > 0; --count, px += kBytes) {
      Pixel(px, it, t, c);
      for (int i = 0; i < N; ++i) it[i] += g[i];
    }
  }

#if defined(__SSE2__)
  // Vertex colours stepped and turned into factors four channels at a time. The factors are
  // those of Pixel, bit for bit: products are formed in 64 bits and only their bits 24-31 kept,
  // which is what the 32-bit product shifted by 24 leaves. Factors above 256 (a colour
  // interpolated past 255 without C) go through Pixel.
  static void ColouredSpan(uint8_t* px, int32_t count, uint32_t* it, const uint32_t* g, const RasterTexture& t,
                           const RasterColor& c) {
    constexpr int kA = Interp::kA;
    __m128i colour = _mm_loadu_si128(reinterpret_cast<const __m128i*>(it + kA));  // a r g b
    const __m128i step = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + kA));
    const __m128i cv = _mm_setr_epi32(c.alpha, c.red, c.green, c.blue);
    const __m128i cvOdd = _mm_srli_epi64(cv, 32);
    const __m128i low8 = _mm_setr_epi32(0xFF, 0, 0xFF, 0);
    uint32_t u = it[0], v = it[1];
    for (; count > 0; --count, px += kBytes, u += g[0], v += g[1], colour = _mm_add_epi32(colour, step)) {
      const uint32_t s = kF ? BilinearFetch(u, v, t) : PointFetch(u, v, t);
      const uint32_t tA = s >> 24;
      if constexpr (kB) {
        if (tA <= 8) continue;
      }
      const __m128i nn = _mm_andnot_si128(_mm_srai_epi32(colour, 31), colour);
      __m128i f;
      if constexpr (kC) {
        const __m128i even = _mm_and_si128(_mm_srli_epi64(_mm_mul_epu32(nn, cv), 24), low8);
        const __m128i odd = _mm_and_si128(_mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(nn, 32), cvOdd), 24), low8);
        f = _mm_or_si128(even, _mm_slli_epi64(odd, 32));
      } else {
        f = _mm_srli_epi32(nn, 16);
        if (_mm_movemask_epi8(_mm_cmpgt_epi32(f, _mm_set1_epi32(256))) != 0) {
          uint32_t at[Interp::kCount] = {u, v};
          _mm_storeu_si128(reinterpret_cast<__m128i*>(at + kA), colour);
          Pixel(px, at, t, c);
          continue;
        }
      }
      const __m128i packed = _mm_packs_epi32(f, f);  // a r g b as 16-bit lanes
      TexturedPixelLanes<F, L>(px, s, tA, uint32_t(_mm_cvtsi128_si32(f)),
                               _mm_shufflelo_epi16(packed, _MM_SHUFFLE(0, 1, 2, 3)));
    }
  }
#endif

  static void Pixel(uint8_t* px, const uint32_t* it, const RasterTexture& t, const RasterColor& c) {
    const uint32_t s = kF ? BilinearFetch(it[0], it[1], t) : PointFetch(it[0], it[1], t);
    if constexpr (!kB && !kV && !kC) {
      WriteOpaque<F>(px, s);
    } else {
      const uint32_t tA = s >> 24;
      if constexpr (kB) {
        if (tA <= 8) return;
      }
      uint32_t fA = 256, fR = 256, fG = 256, fB = 256;
      if constexpr (kV && kC) {
        fA = (uint32_t(c.alpha) * NonNegative(it[Interp::kA])) >> 24;
        fR = (uint32_t(c.red) * NonNegative(it[Interp::kA + 1])) >> 24;
        fG = (uint32_t(c.green) * NonNegative(it[Interp::kA + 2])) >> 24;
        fB = (uint32_t(c.blue) * NonNegative(it[Interp::kA + 3])) >> 24;
      } else if constexpr (kV) {
        fA = NonNegative(it[Interp::kA]) >> 16;
        fR = NonNegative(it[Interp::kA + 1]) >> 16;
        fG = NonNegative(it[Interp::kA + 2]) >> 16;
        fB = NonNegative(it[Interp::kA + 3]) >> 16;
      } else if constexpr (kC) {
        fA = uint32_t(c.alpha);
        fR = uint32_t(c.red);
        fG = uint32_t(c.green);
        fB = uint32_t(c.blue);
      }
#if defined(__SSE2__)
      // Factors up to 256 (every normal case) keep each product within 16 bits: the three
      // channels are tinted and weighted together.
      if (fA <= 256 && fR <= 256 && fG <= 256 && fB <= 256) {
        return TexturedPixelLanes<F, L>(
            px, s, tA, fA, _mm_setr_epi16(int16_t(fB), int16_t(fG), int16_t(fR), 0, 0, 0, 0, 0));
      }
#endif
      const uint32_t mr = ((((s >> 16) & 0xFF) * fR) >> 8) & 0xFF;
      const uint32_t mg = ((((s >> 8) & 0xFF) * fG) >> 8) & 0xFF;
      const uint32_t mb = (((s & 0xFF) * fB) >> 8) & 0xFF;
      const uint32_t sA = ((kB ? tA : 255) * fA) >> 8;
      if constexpr (kF) {
        const uint32_t pr = ((mr * fA) >> 8) & 0xFF, pg = ((mg * fA) >> 8) & 0xFF, pb = ((mb * fA) >> 8) & 0xFF;
        if (sA >= 240) {
          WriteOpaque<F>(px, pr << 16 | pg << 8 | pb);
        } else {
          Composite<F>(px, sA, pr, pg, pb);
        }
      } else {
        if (sA >= 240) {
          WriteOpaque<F>(px, mr << 16 | mg << 8 | mb);
        } else {
          Composite<F>(px, sA, (mr * sA) >> 8, (mg * sA) >> 8, (mb * sA) >> 8);
        }
      }
    }
  }
};

// Untextured Gouraud shading; decides by the interpolated alpha A (8.16): above 240.0 opaque,
// at most 8.0 untouched, otherwise composited with sA = A >> 16.
template <Format F>
struct ShadedStage {
  static constexpr int kBytes = PixelBytes(F);
  using Interp = Interpolants<false, true>;

  void operator()(uint8_t* px, int32_t count, const uint32_t* start, const uint32_t* grad) const {
    uint32_t it[4], g[4];
    for (int i = 0; i < 4; ++i) it[i] = start[i], g[i] = grad[i];
    for (; count > 0; --count, px += kBytes) {
      Pixel(px, it);
      for (int i = 0; i < 4; ++i) it[i] += g[i];
    }
  }

  static void Pixel(uint8_t* px, const uint32_t* it) {
    const uint32_t a = NonNegative(it[0]);
    const uint32_t r = NonNegative(it[1]), g = NonNegative(it[2]), b = NonNegative(it[3]);
    if (a > 0xF00000) {
      WriteOpaque<F>(px, ((r >> 16) & 0xFF) << 16 | ((g >> 16) & 0xFF) << 8 | ((b >> 16) & 0xFF));
    } else if (a > 0x80000) {
      const uint32_t sA = a >> 16;
      if constexpr (F == Format::k8888) {
        Composite<F>(px, sA, ((r * sA) >> 24) & 0xFF, (((g >> 8) * sA) >> 16) & 0xFF, (((b >> 16) * sA) >> 8) & 0xFF);
      } else {
        Composite<F>(px, sA, (((r >> 16) * sA) >> 8) & 0xFF, (((g >> 16) * sA) >> 8) & 0xFF,
                     (((b >> 16) * sA) >> 8) & 0xFF);
      }
    }
  }
};

// The drawer's own copies of the vertices with their colours scaled by the constant colour.
inline void ScaleVertexColours(const RasterVertex* in, const RasterColor& c, RasterVertex* out) {
  for (int k = 0; k < 3; ++k) {
    out[k] = in[k];
    out[k].a = int32_t((uint32_t(in[k].a) * uint32_t(c.alpha)) >> 8);
    out[k].r = int32_t((uint32_t(in[k].r) * uint32_t(c.red)) >> 8);
    out[k].g = int32_t((uint32_t(in[k].g) * uint32_t(c.green)) >> 8);
    out[k].b = int32_t((uint32_t(in[k].b) * uint32_t(c.blue)) >> 8);
  }
}

// The frame, specialised per format and letters: the named drawers are its instantiations.
template <Format F, uint32_t L>
void DrawTriangleFrame(const RasterVertex* v, void* pixels, int32_t pitch, const RasterTexture* texture,
                       const RasterColor* colour) {
  constexpr bool kV = (L & kLetterV) != 0, kC = (L & kLetterC) != 0;
  RasterVertex scaled[3];
  if constexpr (kV && kC) {
    ScaleVertexColours(v, *colour, scaled);
    v = scaled;
  }
  if constexpr ((L & kLetterT) != 0) {
    const TexturedStage<F, L> stage{texture, colour};
    WalkTriangle<PixelBytes(F), typename TexturedStage<F, L>::Interp>(v, pixels, pitch, stage);
  } else {
    const ShadedStage<F> stage;
    WalkTriangle<PixelBytes(F), typename ShadedStage<F>::Interp>(v, pixels, pitch, stage);
  }
}

}  // namespace raster
}  // namespace Kite
