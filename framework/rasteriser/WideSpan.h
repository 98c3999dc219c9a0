#pragma once
// The textured members on every destination format, eight pixels a step with AVX2 where
// the processor has it (chosen at run time, built function by function so that the library
// still runs on any x86-64). Each lane does the one-pixel stage's arithmetic (TexturedStage's
// Pixel, the reference) on the same values, bit for bit:
//
//   fetch      point: the texel at (v >> 16) x width + (u >> 16), 0 past the texel count;
//              bilinear: BilinearFetch's four texels, distance and alpha weights on each lane;
//   factors    C's channels, V's interpolated ones >> 16, or both as (C x V) >> 24;
//   colour     M = texel x factor >> 8, sA = (texel alpha with B, else 255) x alpha factor >> 8;
//              P = M x sA >> 8 (point) or M x alpha factor >> 8 (bilinear);
//   write      sA of 240 or more writes M (point) or P (bilinear) opaque; below, P is
//              composited: onto 8888 as Composite8888Lanes does, in pairs of channels by
//              CompositePairs, its truncated quotient exact in integers as the reference's is
//              through its reciprocal; onto 888 as Composite<k888> does (Composite888Pairs),
//              onto 565 and 555 as Composite<k565> and Composite<k555> do (Composite16).
//
// Every product that the stage forms in 16-bit lanes stays below 2^16 here too, so 16-bit
// multiplications of 32-bit lanes whose top halves are 0 give the same values.
#include <cstdint>
#include <cstring>

#include "framework/rasteriser/PixelWrite.h"
#include "framework/rasteriser/RasterTypes.h"
#include "framework/rasteriser/WideBilinear.h"
#include "framework/rasteriser/WideComposite.h"
#include "framework/rasteriser/WideTarget.h"

namespace Kite {
namespace raster {

#if KITE_RASTER_WIDE
// Lanes 0 .. n - 1 of eight set (all of them from 8 on).
KITE_RASTER_WIDE_TARGET inline __m256i LeadingLanes(int n) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// start + lane x step for the eight lanes, in 32-bit wrap-around arithmetic.
KITE_RASTER_WIDE_TARGET inline __m256i Ramp(uint32_t start, uint32_t step) {
  return _mm256_add_epi32(
      _mm256_set1_epi32(int32_t(start)),
      _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(int32_t(step))));
}

// An interpolated colour below 0 read as 0.
KITE_RASTER_WIDE_TARGET inline __m256i NonNegative8(__m256i x) {
  return _mm256_andnot_si256(_mm256_srai_epi32(x, 31), x);
}

// (a x b) >> 8 for lanes whose product stays below 2^16.
KITE_RASTER_WIDE_TARGET inline __m256i MulShift8(__m256i a, __m256i b) {
  return _mm256_srli_epi32(_mm256_mullo_epi16(a, b), 8);
}

// Texels at `index` in the lanes `lanes`, 0 where the index is not below the texel count
// (`texels`, with its sign bit flipped for the unsigned comparison).
KITE_RASTER_WIDE_TARGET inline __m256i GatherTexels(const int* base, __m256i index, __m256i lanes, __m256i texels) {
  const __m256i sign = _mm256_set1_epi32(int32_t(0x80000000u));
  const __m256i inside = _mm256_and_si256(lanes, _mm256_cmpgt_epi32(texels, _mm256_xor_si256(index, sign)));
  return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, index, inside, 4);
}

// A bilinear fraction (bits 1-15 of the coordinate, then + 1, so 1 .. 0xFFFF) in both 16-bit
// halves of each lane.
KITE_RASTER_WIDE_TARGET inline __m256i BilinearFraction(__m256i shifted) {
  const __m256i lowTwice = _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13, 0, 1, 0, 1, 4, 5, 4, 5,
                                            8, 9, 8, 9, 12, 13, 12, 13);
  return _mm256_or_si256(_mm256_and_si256(_mm256_shuffle_epi8(shifted, lowTwice), _mm256_set1_epi32(0xFFFEFFFE)),
                         _mm256_set1_epi32(0x00010001));
}

// The four texels t[k] weighted by the distance weights w[k] (each in both 16-bit halves of its
// lane) and by their own alphas: a = (w x alpha) >> 16 is the high half of a 16-bit product, and
// every sum fits 16 bits (the a of one lane add up to at most 254, and 255 x 254 < 2^16), so
// blue and red share one lane's two halves, green and the alpha sum (each a weighing 256) the
// other's, and the sums are exact.
KITE_RASTER_WIDE_TARGET inline __m256i WeighTexels(const __m256i* t, const __m256i* w) {
  const __m256i alphaTwice = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1,
                                              7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
  const __m256i lowBytes = _mm256_set1_epi32(0x00FF00FF), unit = _mm256_set1_epi32(0x01000000);
  __m256i blueRed = _mm256_setzero_si256(), greenAlpha = _mm256_setzero_si256();
  for (int k = 0; k < 4; ++k) {
    const __m256i a = _mm256_mulhi_epu16(_mm256_shuffle_epi8(t[k], alphaTwice), w[k]);
    blueRed = _mm256_add_epi16(blueRed, _mm256_mullo_epi16(_mm256_and_si256(t[k], lowBytes), a));
    const __m256i greenUnit = _mm256_blend_epi16(_mm256_srli_epi16(t[k], 8), unit, 0xAA);
    greenAlpha = _mm256_add_epi16(greenAlpha, _mm256_mullo_epi16(greenUnit, a));
  }
  return _mm256_or_si256(_mm256_srli_epi16(blueRed, 8), _mm256_and_si256(greenAlpha, _mm256_set1_epi32(0xFF00FF00)));
}

// The index of each lane's texel (point), or of the upper left of its four (bilinear, half a
// texel up and left, each coordinate floored), in 32-bit wrap-around arithmetic as the one-pixel
// fetches form it.
template <bool kF>
KITE_RASTER_WIDE_TARGET inline __m256i TexelIndex(__m256i u, __m256i v, __m256i width) {
  if constexpr (kF) {
    const __m256i half = _mm256_set1_epi32(0x8000);
    return _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(_mm256_sub_epi32(v, half), 16), width),
                            _mm256_srai_epi32(_mm256_sub_epi32(u, half), 16));
  }
  return _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(v, 16), width), _mm256_srli_epi32(u, 16));
}

// The four texels of each lane's bilinear sample in the lanes `lanes`, each tested against the
// texel count; `n` holds the upper left ones' indices. Kept out of line: the spans of a picture
// drawn 1:1 come here only at its edges.
KITE_RASTER_WIDE_TARGET __attribute__((noinline)) inline void GatherQuads(const int* base, __m256i n, __m256i width,
                                                                          __m256i lanes, __m256i texels, __m256i* t) {
  const __m256i one = _mm256_set1_epi32(1), below = _mm256_add_epi32(n, width);
  t[0] = GatherTexels(base, n, lanes, texels);
  t[1] = GatherTexels(base, _mm256_add_epi32(n, one), lanes, texels);
  t[2] = GatherTexels(base, below, lanes, texels);
  t[3] = GatherTexels(base, _mm256_add_epi32(below, one), lanes, texels);
}

// BilinearFetch on eight lanes. `row`, when not null, holds the texels of lane 0's four at
// row[0], row[1], row[width] and row[width + 1], each next lane's one texel on (the lanes' upper
// left texels run on one by one along a row), and every texel the lanes read lies inside.
// Always inline: as a call, its vectors would go through memory on every step.
KITE_RASTER_WIDE_TARGET __attribute__((always_inline)) inline __m256i BilinearGather(const int* base, __m256i u,
                                                                                     __m256i v, __m256i width,
                                                                                     __m256i lanes, __m256i texels,
                                                                                     const int* row) {
  const __m256i half = _mm256_set1_epi32(0x8000);
  __m256i t[4];
  if (row) {
    const int stride = _mm256_extract_epi32(width, 0);
    t[0] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
    t[1] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 1));
    t[2] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + stride));
    t[3] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + stride + 1));
  } else {
    GatherQuads(base, TexelIndex<true>(u, v, width), width, lanes, texels, t);
  }
  // 0x10000 - f is -f in 16 bits; (x y) >> 16 of two 16-bit values is their high product.
  const __m256i fu = BilinearFraction(_mm256_sub_epi32(u, half)), fv = BilinearFraction(_mm256_sub_epi32(v, half));
  const __m256i iu = _mm256_sub_epi16(_mm256_setzero_si256(), fu), iv = _mm256_sub_epi16(_mm256_setzero_si256(), fv);
  const __m256i w[4] = {_mm256_mulhi_epu16(iu, iv), _mm256_mulhi_epu16(fu, iv), _mm256_mulhi_epu16(iu, fv),
                        _mm256_mulhi_epu16(fu, fv)};
  return WeighTexels(t, w);
}

// Whether lanes 0 .. last of a span along a row (stepU within 1/256 of a texel, stepV at most
// 1/256 of one either way) read texels that run on one by one along one texel row, from the
// first and last lanes alone: each lane's column rises by the same whole part of the step or
// one more, and the row moves one way only, so columns `last` apart on one row mean every lane
// lies one on from the last. `from` gets lane 0's index; the coordinates are those of TexelIndex
// (point, or bilinear's upper left texel), taken in scalar registers off the vector work.
template <bool kF>
inline bool RunsAlongRow(uint32_t u, uint32_t v, uint32_t stepU, uint32_t stepV, uint32_t last, uint32_t width,
                         uint32_t& from) {
  constexpr uint32_t kHalf = kF ? 0x8000u : 0;
  const uint32_t us = u - kHalf, vs = v - kHalf, ue = us + last * stepU, ve = vs + last * stepV;
  const int32_t c0 = kF ? int32_t(us) >> 16 : int32_t(us >> 16), ce = kF ? int32_t(ue) >> 16 : int32_t(ue >> 16);
  const int32_t r0 = kF ? int32_t(vs) >> 16 : int32_t(vs >> 16), re = kF ? int32_t(ve) >> 16 : int32_t(ve >> 16);
  from = uint32_t(r0) * width + uint32_t(c0);
  return r0 == re && uint32_t(ce - c0) == last;
}

// Whether steps of (stepU, stepV) go along a texel row, about a texel a pixel: stepU within
// 0xFF00 .. 0x10100, stepV within -0x100 .. 0x100.
inline bool StepsGoAlongRow(uint32_t stepU, uint32_t stepV) {
  return stepU - 0xFF00u <= 0x200u && stepV + 0x100u <= 0x200u;
}

// Whether `lanes` bilinear lanes from texel `from` on, reading as they lie, stay inside the
// texture: lane 0's four texels reach `width` + 1 on, the last lane's `lanes` - 1 further.
inline bool QuadsInside(uint32_t from, const RasterTexture& t, uint32_t lanes) {
  const uint32_t held = uint32_t(t.texelCount), reach = uint32_t(t.width) + lanes + 1;
  return held >= reach && from <= held - reach;
}

// Composite<k888> on eight pixels: each channel P + (D x (255 - sA) >> 8), wrapped to a byte,
// under an opaque alpha; the pairs as CompositePairs takes them.
KITE_RASTER_WIDE_TARGET inline __m256i Composite888Pairs(__m256i pBR, __m256i pGA, __m256i sA, __m256i d) {
  const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), sA);
  const __m256i dBR = _mm256_and_si256(d, _mm256_set1_epi32(0x00FF00FF)), dGA = _mm256_srli_epi16(d, 8);
  const __m256i br = _mm256_add_epi16(MulShiftHalves(dBR, keep), _mm256_srli_epi16(pBR, 8));
  const __m256i ga = _mm256_add_epi16(MulShiftHalves(dGA, keep), _mm256_srli_epi16(pGA, 8));
  return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(br, _mm256_set1_epi32(0x00FF00FF)),
                                         _mm256_slli_epi32(_mm256_and_si256(ga, _mm256_set1_epi32(0xFF)), 8)),
                         _mm256_set1_epi32(int32_t(0xFF000000u)));
}

// Composite<k565> or Composite<k555> on eight pixels, each 16-bit pixel d widened to its lane:
// each channel (P >> its dropped bits) + (D x ((255 - sA) >> 3) >> 5), wrapped to its width.
template <Format F>
KITE_RASTER_WIDE_TARGET inline __m256i Composite16(__m256i pBR, __m256i pGA, __m256i sA, __m256i d) {
  constexpr int kRedShift = F == Format::k565 ? 11 : 10, kGreenBits = F == Format::k565 ? 6 : 5;
  const __m256i keep =
      _mm256_srli_epi32(_mm256_sub_epi32(_mm256_set1_epi32(255), _mm256_and_si256(sA, _mm256_set1_epi32(0xFFFF))), 3);
  const __m256i low5 = _mm256_set1_epi32(0x1F), greenMask = _mm256_set1_epi32((1 << kGreenBits) - 1);
  const auto channel = [&](__m256i p, __m256i dc, __m256i mask) KITE_RASTER_WIDE_TARGET {
    return _mm256_and_si256(_mm256_add_epi32(p, _mm256_srli_epi32(_mm256_mullo_epi16(dc, keep), 5)), mask);
  };
  const __m256i r = channel(_mm256_srli_epi32(pBR, 27), _mm256_and_si256(_mm256_srli_epi32(d, kRedShift), low5), low5);
  const __m256i g = channel(_mm256_srli_epi32(_mm256_and_si256(pGA, _mm256_set1_epi32(0xFF00)), 16 - kGreenBits),
                            _mm256_and_si256(_mm256_srli_epi32(d, 5), greenMask), greenMask);
  const __m256i b =
      channel(_mm256_srli_epi32(_mm256_and_si256(pBR, _mm256_set1_epi32(0xFF00)), 11), _mm256_and_si256(d, low5), low5);
  return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r, kRedShift), _mm256_slli_epi32(g, 5)), b);
}

// WriteOpaque's pixels for the lanes' colours 0x..RRGGBB: 16-bit formats packed (their low bits
// dropped) into the low half of each lane, 32-bit ones under an opaque alpha.
template <Format F>
KITE_RASTER_WIDE_TARGET inline __m256i OpaquePixels(__m256i o) {
  if constexpr (F == Format::k565 || F == Format::k555) {
    constexpr int kRedShift = F == Format::k565 ? 8 : 9, kGreenShift = F == Format::k565 ? 5 : 6;
    const __m256i r =
        _mm256_and_si256(_mm256_srli_epi32(o, kRedShift), _mm256_set1_epi32(F == Format::k565 ? 0xF800 : 0x7C00));
    const __m256i g =
        _mm256_and_si256(_mm256_srli_epi32(o, kGreenShift), _mm256_set1_epi32(F == Format::k565 ? 0x7E0 : 0x3E0));
    const __m256i b = _mm256_and_si256(_mm256_srli_epi32(o, 3), _mm256_set1_epi32(0x1F));
    return _mm256_or_si256(_mm256_or_si256(r, g), b);
  }
  return _mm256_or_si256(o, _mm256_set1_epi32(int32_t(0xFF000000u)));
}

// The first `left` (all from 8 on) of eight destination pixels, one a lane; 16-bit ones widened.
template <Format F>
KITE_RASTER_WIDE_TARGET inline __m256i LoadPixels(const uint8_t* px, int left, __m256i lanes) {
  if constexpr (PixelBytes(F) == 2) {
    __m128i words;
    if (left >= 8) {
      words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
    } else {
      alignas(16) uint16_t part[8] = {};
      std::memcpy(part, px, size_t(left) * 2);
      words = _mm_load_si128(reinterpret_cast<const __m128i*>(part));
    }
    return _mm256_cvtepu16_epi32(words);
  }
  if (left >= 8) return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(px));
  return _mm256_maskload_epi32(reinterpret_cast<const int*>(px), lanes);
}

// Stores the first `left` (all from 8 on) of the lanes' pixels; 16-bit ones from their lanes'
// low halves.
template <Format F>
KITE_RASTER_WIDE_TARGET inline void StorePixels(uint8_t* px, int left, __m256i lanes, __m256i out) {
  if constexpr (PixelBytes(F) == 2) {
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(out, out), 0x08);
    const __m128i words = _mm256_castsi256_si128(packed);
    if (left >= 8) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(px), words);
    } else {
      alignas(16) uint16_t part[8];
      _mm_store_si128(reinterpret_cast<__m128i*>(part), words);
      std::memcpy(px, part, size_t(left) * 2);
    }
    return;
  }
  if (left >= 8)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(px), out);
  else
    _mm256_maskstore_epi32(reinterpret_cast<int*>(px), lanes, out);
}

// The span of a member (letters L) onto format F from `it` (u, v, then a r g b with V) stepping
// by `g`. OnePixel(px, values) draws one pixel through the reference stage; it serves the
// pixels whose factors lie past 256. Returns false, having drawn nothing, when C's factors lie
// past 256 (the reference stage alone handles those).
template <uint32_t L, Format F, class OnePixel>
KITE_RASTER_WIDE_TARGET bool WideSpan(uint8_t* px, int32_t count, const uint32_t* it, const uint32_t* g,
                                      const RasterTexture& t, const RasterColor& c, OnePixel onePixel) {
  constexpr bool kB = (L & kLetterB) != 0, kV = (L & kLetterV) != 0, kC = (L & kLetterC) != 0;
  constexpr bool kF = (L & kLetterF) != 0;
  constexpr bool kTinted = kV || kC;
  const __m256i cA = _mm256_set1_epi32(c.alpha), cR = _mm256_set1_epi32(c.red);
  const __m256i cG = _mm256_set1_epi32(c.green), cB = _mm256_set1_epi32(c.blue);
  if constexpr (kC && !kV) {
    if (uint32_t(c.alpha) > 256 || uint32_t(c.red) > 256 || uint32_t(c.green) > 256 || uint32_t(c.blue) > 256)
      return false;
  }
  __m256i u = Ramp(it[0], g[0]), v = Ramp(it[1], g[1]);
  const __m256i du = _mm256_set1_epi32(int32_t(g[0] * 8)), dv = _mm256_set1_epi32(int32_t(g[1] * 8));
  __m256i col[4] = {}, dcol[4] = {};
  if constexpr (kV) {
    for (int k = 0; k < 4; ++k) {
      col[k] = Ramp(it[2 + k], g[2 + k]);
      dcol[k] = _mm256_set1_epi32(int32_t(g[2 + k] * 8));
    }
  }
  const __m256i width = _mm256_set1_epi32(t.width), sign = _mm256_set1_epi32(int32_t(0x80000000u));
  const __m256i texels = _mm256_xor_si256(_mm256_set1_epi32(t.texelCount), sign);
  const __m256i opaqueAlpha = _mm256_set1_epi32(int32_t(0xFF000000u)), low8 = _mm256_set1_epi32(0xFF);
  const __m256i all = _mm256_set1_epi32(-1), c256 = _mm256_set1_epi32(256);
  const int* base = reinterpret_cast<const int*>(t.pixels);
  // Where the eight lanes' texels run on one by one along a texel row (a picture drawn 1:1, or
  // nearly: a step a little short of a texel slips back a column now and then), they are read as
  // they lie, all of them inside the texture; any other step gathers them.
  const uint32_t held = uint32_t(t.texelCount), reach = kF ? uint32_t(t.width) + 9 : 8;
  // Spans that step about a texel a pixel along a row read most of their texels as they lie;
  // point spans turned further never do, and skip the test.
  const bool alongRow = StepsGoAlongRow(g[0], g[1]);
  const __m256i order = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const uint32_t stepU = g[0], stepV = g[1];
  const auto fetch = [&](__m256i atU, __m256i atV, __m256i lanes, uint32_t u0, uint32_t v0) KITE_RASTER_WIDE_TARGET {
    uint32_t from = 0;
    bool run = false;
    // Along a row the first and last lanes tell; the plain copy keeps the vector test, quicker
    // there.
    if (alongRow && (kF || kB || kTinted)) {
      run = RunsAlongRow<kF>(u0, v0, stepU, stepV, 7, uint32_t(t.width), from);
    } else if (kF || alongRow) {
      const __m256i index = TexelIndex<kF>(atU, atV, width);
      from = uint32_t(_mm256_cvtsi256_si32(index));
      run = _mm256_movemask_epi8(
                _mm256_cmpeq_epi32(index, _mm256_add_epi32(_mm256_set1_epi32(int32_t(from)), order))) == -1;
    }
    const int* row = run && held >= reach && from <= held - reach ? base + from : nullptr;
    if constexpr (kF) return BilinearGather(base, atU, atV, width, lanes, texels, row);
    if (row) return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
    return GatherTexels(base, TexelIndex<kF>(atU, atV, width), lanes, texels);
  };
  // A point span that keeps to its row finds where its texels lie from lane 0's column alone:
  // with a step within a 256th of a texel, the eight columns run on one by one exactly when
  // lane 7's is 7 past lane 0's (every step then moves on 0 and 1 columns, or 1 and 2, never
  // both), and a column that wraps past 2^16 shows as a far larger difference. This keeps the
  // texel's address off the vector lanes, so its load goes ahead early.
  const bool flatRow = !kF && alongRow && g[1] == 0;
  const uint32_t rowStart = (it[1] >> 16) * uint32_t(t.width);
  uint32_t column = it[0];
  bool tryWhole = true;  // see CompositePairs
  const auto lying = [&]() -> const int* {
    const uint32_t from = rowStart + (column >> 16);
    const bool run = ((column + 7 * g[0]) >> 16) - (column >> 16) == 7 && held >= 8 && from <= held - 8;
    return run ? base + from : nullptr;
  };
  // Members that blend fetch a run of texels ahead, so that many fetches are on their way at
  // once rather than each waiting behind the blending of the one before.
  constexpr int kAhead = kAlongRowRun;
  alignas(64) uint32_t ahead[kAhead];
  const bool fetchAhead = (kB || kTinted) && !alongRow;
  for (int32_t i0 = 0; i0 < count; i0 += kAhead) {
    const int run = count - i0 < kAhead ? int(count - i0) : kAhead;
    if (kF && alongRow) {
      // Filtered texels along a row come a run at a time, sixteen lanes a step where the
      // processor allows. The call stays out of the steps' loop, whose values then keep to
      // registers.
      BilinearAlongRow(ahead, run, it[0] + uint32_t(i0) * stepU, it[1] + uint32_t(i0) * stepV, stepU, stepV, t);
    } else if (fetchAhead) {
      __m256i aheadU = u, aheadV = v;
      for (int j = 0; j < run; j += 8) {
        const __m256i got = fetch(aheadU, aheadV, run - j >= 8 ? all : LeadingLanes(run - j), 0, 0);
        _mm256_store_si256(reinterpret_cast<__m256i*>(ahead + j), got);
        aheadU = _mm256_add_epi32(aheadU, du);
        aheadV = _mm256_add_epi32(aheadV, dv);
      }
    }
    for (int32_t i = i0; i < i0 + run; i += 8, px += 8 * PixelBytes(F)) {
      const int left = int(count - i);
      const __m256i lanes = left >= 8 ? all : LeadingLanes(left);
      __m256i s;
      const int* lie = flatRow ? lying() : nullptr;
      column += 8 * g[0];
      if (lie) {
        s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lie));
      } else if ((kF && alongRow) || fetchAhead) {
        s = _mm256_load_si256(reinterpret_cast<const __m256i*>(ahead + (i - i0)));
      } else {
        // Texels that mostly lie as they are read need no fetching ahead.
        s = fetch(u, v, lanes, it[0] + uint32_t(i) * stepU, it[1] + uint32_t(i) * stepV);
      }
      const __m256i uHere = u, vHere = v;
      u = _mm256_add_epi32(u, du);
      v = _mm256_add_epi32(v, dv);
      __m256i colHere[4] = {};
      if constexpr (kV) {
        for (int k = 0; k < 4; ++k) {
          colHere[k] = col[k];
          col[k] = _mm256_add_epi32(col[k], dcol[k]);
        }
      }
      if constexpr (!kB && !kTinted) {
        StorePixels<F>(px, left, lanes, OpaquePixels<F>(s));
        continue;
      }
      const __m256i tA = _mm256_srli_epi32(s, 24);
      __m256i leave = _mm256_setzero_si256();
      if constexpr (kB) {
        leave = _mm256_cmpgt_epi32(_mm256_set1_epi32(9), tA);  // texel alpha 8 or less
        if (_mm256_testc_si256(leave, lanes)) continue;
      }
      __m256i fA = c256, fR = c256, fG = c256, fB = c256;
      if constexpr (kV && kC) {
        fA = _mm256_srli_epi32(_mm256_mullo_epi32(NonNegative8(colHere[0]), cA), 24);
        fR = _mm256_srli_epi32(_mm256_mullo_epi32(NonNegative8(colHere[1]), cR), 24);
        fG = _mm256_srli_epi32(_mm256_mullo_epi32(NonNegative8(colHere[2]), cG), 24);
        fB = _mm256_srli_epi32(_mm256_mullo_epi32(NonNegative8(colHere[3]), cB), 24);
      } else if constexpr (kV) {
        fA = _mm256_srli_epi32(NonNegative8(colHere[0]), 16);
        fR = _mm256_srli_epi32(NonNegative8(colHere[1]), 16);
        fG = _mm256_srli_epi32(NonNegative8(colHere[2]), 16);
        fB = _mm256_srli_epi32(NonNegative8(colHere[3]), 16);
        const __m256i most = _mm256_max_epu32(_mm256_max_epu32(fA, fR), _mm256_max_epu32(fG, fB));
        if (!_mm256_testz_si256(_mm256_and_si256(_mm256_cmpgt_epi32(most, c256), lanes), lanes)) {
          // Factors past 256 (colours interpolated past 255): these pixels go one by one.
          alignas(32) uint32_t us[8], vs[8], cs[4][8];
          _mm256_store_si256(reinterpret_cast<__m256i*>(us), uHere);
          _mm256_store_si256(reinterpret_cast<__m256i*>(vs), vHere);
          for (int k = 0; k < 4; ++k) _mm256_store_si256(reinterpret_cast<__m256i*>(cs[k]), colHere[k]);
          for (int j = 0; j < left && j < 8; ++j) {
            const uint32_t at[6] = {us[j], vs[j], cs[0][j], cs[1][j], cs[2][j], cs[3][j]};
            onePixel(px + PixelBytes(F) * j, at);
          }
          continue;
        }
      } else if constexpr (kC) {
        fA = cA, fR = cR, fG = cG, fB = cB;
      }
      // The texel's channels as pairs (WideComposite.h): blue with red, green with alpha; tinted,
      // the alpha half comes to tA x fA >> 8.
      __m256i mBR = _mm256_and_si256(s, _mm256_set1_epi32(0x00FF00FF)), mGA = _mm256_srli_epi16(s, 8);
      if constexpr (kTinted) {
        mBR = MulShiftHalves(mBR, _mm256_or_si256(fB, _mm256_slli_epi32(fR, 16)));
        mGA = MulShiftHalves(mGA, _mm256_or_si256(fG, _mm256_slli_epi32(fA, 16)));
      }
      // Without C or V every factor is 256, and x 256 >> 8 gives x back: the texel's own channels
      // and alpha serve as they are.
      const __m256i sA = kTinted ? (kB ? _mm256_srli_epi32(mGA, 16) : MulShift8(low8, fA)) : kB ? tA : low8;
      const __m256i opaque = _mm256_cmpgt_epi32(sA, _mm256_set1_epi32(239));
      const __m256i sATwice = !kTinted && kB ? AlphaTwice(s) : _mm256_or_si256(sA, _mm256_slli_epi32(sA, 16));
      // Point members weight by sA; filtered ones by the alpha factor (their texels carry alpha).
      const __m256i weight = kF ? _mm256_or_si256(fA, _mm256_slli_epi32(fA, 16)) : sATwice;
      const bool unweighted = kF && !kTinted;
      // P x 256 in pairs: the product's high byte, or the texel's channels moved up.
      const __m256i highBytes = _mm256_set1_epi16(int16_t(0xFF00));
      const __m256i pBR =
          unweighted ? _mm256_slli_epi16(mBR, 8) : _mm256_and_si256(_mm256_mullo_epi16(mBR, weight), highBytes);
      const __m256i pGA =
          unweighted ? _mm256_slli_epi16(mGA, 8) : _mm256_and_si256(_mm256_mullo_epi16(mGA, weight), highBytes);
      __m256i solid = !kTinted ? _mm256_or_si256(s, opaqueAlpha)
                      : kF     ? _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi16(pBR, 8), pGA), opaqueAlpha)
                               : _mm256_or_si256(_mm256_or_si256(mBR, _mm256_slli_epi16(mGA, 8)), opaqueAlpha);
      if constexpr (PixelBytes(F) == 2) solid = OpaquePixels<F>(solid);
      const __m256i d = LoadPixels<F>(px, left, lanes);
      __m256i out = solid;
      if (!_mm256_testc_si256(_mm256_or_si256(opaque, leave), lanes)) {
        if constexpr (PixelBytes(F) == 2) {
          out = _mm256_blendv_epi8(Composite16<F>(pBR, pGA, sATwice, d), solid, opaque);
        } else if constexpr (F == Format::k888) {
          // No destination alpha: nothing to divide by, and no pixel comes out clear.
          out = _mm256_blendv_epi8(Composite888Pairs(pBR, pGA, sATwice, d), solid, opaque);
        } else {
          // Untinted blends leave every texel of alpha 0, and keep only lanes with some alpha.
          constexpr bool kAlphaAbove0 = kB && !kTinted;
          const __m256i ignore = _mm256_or_si256(_mm256_or_si256(opaque, leave), _mm256_xor_si256(lanes, all));
          __m256i clear;
          const __m256i blended = CompositePairs<kF, kAlphaAbove0>(pBR, pGA, sATwice, d, ignore, tryWhole, clear);
          out = _mm256_blendv_epi8(blended, solid, opaque);
          leave = _mm256_or_si256(leave, _mm256_andnot_si256(opaque, clear));
        }
      }
      StorePixels<F>(px, left, lanes, _mm256_blendv_epi8(out, d, leave));
    }
  }
  return true;
}
#endif

}  // namespace raster
}  // namespace Kite
