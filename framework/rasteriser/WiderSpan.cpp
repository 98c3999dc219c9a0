#include "framework/rasteriser/WiderSpan.h"

#include "framework/rasteriser/WideBilinear.h"
#include "framework/rasteriser/WideSpan.h"
#include "framework/rasteriser/WiderComposite.h"

namespace Kite {
namespace raster {

#if KITE_RASTER_WIDE
// As in WiderComposite.h: GCC 12's unmasked AVX-512 intrinsics trip its uninitialised-value
// warnings.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace {

bool gWider = true;

// The point texels of sixteen lanes from (u, v), each tested against the texel count, for the
// steps whose texels do not lie as they are read. Kept out of line: a picture drawn 1:1 comes
// here only at its edges.
KITE_RASTER_WIDER_TARGET __attribute__((noinline)) __m512i GatherPoints16(const RasterTexture& t, uint32_t u,
                                                                          uint32_t v, uint32_t stepU, uint32_t stepV,
                                                                          __mmask16 lanes) {
  const __m512i order = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i us =
      _mm512_add_epi32(_mm512_set1_epi32(int32_t(u)), _mm512_mullo_epi32(order, _mm512_set1_epi32(int32_t(stepU))));
  const __m512i vs =
      _mm512_add_epi32(_mm512_set1_epi32(int32_t(v)), _mm512_mullo_epi32(order, _mm512_set1_epi32(int32_t(stepV))));
  const __m512i index = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_srli_epi32(vs, 16), _mm512_set1_epi32(t.width)),
                                         _mm512_srli_epi32(us, 16));
  const __mmask16 inside = _mm512_mask_cmplt_epu32_mask(lanes, index, _mm512_set1_epi32(t.texelCount));
  return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), inside, index, t.pixels, 4);
}

// PointFetch on sixteen lanes from (u, v): read as they lie where they run on along a row
// inside the texture (found from the first and last lanes, off the vector lanes), else gathered.
KITE_RASTER_WIDER_TARGET inline __m512i PointTexels16(const RasterTexture& t, uint32_t u, uint32_t v, uint32_t stepU,
                                                      uint32_t stepV, __mmask16 lanes) {
  uint32_t from = 0;
  const uint32_t held = uint32_t(t.texelCount);
  if (RunsAlongRow<false>(u, v, stepU, stepV, 15, uint32_t(t.width), from) && held >= 16 && from <= held - 16)
    return _mm512_loadu_si512(t.pixels + from);
  return GatherPoints16(t, u, v, stepU, stepV, lanes);
}

// Composite<k888> on sixteen pixels, as Composite888Pairs takes it on eight.
KITE_RASTER_WIDER_TARGET inline __m512i Composite888Pairs16(__m512i pBR, __m512i pGA, __m512i sA, __m512i d) {
  const __m512i keep = _mm512_sub_epi16(_mm512_set1_epi16(255), sA);
  const __m512i dBR = _mm512_and_si512(d, _mm512_set1_epi32(0x00FF00FF)), dGA = _mm512_srli_epi16(d, 8);
  const __m512i br = _mm512_add_epi16(_mm512_srli_epi16(_mm512_mullo_epi16(dBR, keep), 8), _mm512_srli_epi16(pBR, 8));
  const __m512i ga = _mm512_add_epi16(_mm512_srli_epi16(_mm512_mullo_epi16(dGA, keep), 8), _mm512_srli_epi16(pGA, 8));
  return _mm512_or_si512(_mm512_or_si512(_mm512_and_si512(br, _mm512_set1_epi32(0x00FF00FF)),
                                         _mm512_slli_epi32(_mm512_and_si512(ga, _mm512_set1_epi32(0xFF)), 8)),
                         _mm512_set1_epi32(int32_t(0xFF000000u)));
}

// One step of sixteen pixels of format F from `px` (the lanes `lanes`) under the texels s: those
// of alpha 8 or less leave their pixels, those of 240 or more are written opaque, the rest
// composited. Always inline: as a call, its vectors would go through memory on every step.
template <bool kF, Format F>
KITE_RASTER_WIDER_TARGET __attribute__((always_inline)) inline void BlendStep16(uint8_t* px, __m512i s, __mmask16 lanes,
                                                                                bool& tryWhole) {
  const __mmask16 keep = _mm512_mask_cmpgt_epu32_mask(lanes, s, _mm512_set1_epi32(0x08FFFFFF));
  if (keep == 0) return;
  const __m512i opaqueAlpha = _mm512_set1_epi32(int32_t(0xFF000000u));
  const __mmask16 opaque = _mm512_mask_cmpge_epu32_mask(keep, s, _mm512_set1_epi32(int32_t(0xF0000000u)));
  __m512i out = _mm512_or_si512(s, opaqueAlpha);
  if (opaque != keep) {
    // sA is the texel's alpha. P x 256 in pairs (WideComposite.h): point members weight the
    // texel by sA, filtered ones by a factor of 256, which leaves their channels as they are.
    const __m512i highBytes = _mm512_set1_epi32(int32_t(0xFF00FF00u));
    const __m512i sATwice = AlphaTwice16(s);
    __m512i pBR, pGA;
    if constexpr (kF) {
      pBR = _mm512_slli_epi16(s, 8);
      pGA = _mm512_and_si512(s, highBytes);
    } else {
      const __m512i mBR = _mm512_and_si512(s, _mm512_set1_epi32(0x00FF00FF));
      pBR = _mm512_and_si512(_mm512_mullo_epi16(mBR, sATwice), highBytes);
      pGA = _mm512_and_si512(_mm512_mullo_epi16(_mm512_srli_epi16(s, 8), sATwice), highBytes);
    }
    const __m512i d = _mm512_maskz_loadu_epi32(lanes, px);
    __m512i blended;
    if constexpr (F == Format::k888)
      blended = Composite888Pairs16(pBR, pGA, sATwice, d);
    else
      blended = CompositePairs16<kF>(pBR, pGA, sATwice, d, __mmask16(keep & ~opaque), tryWhole);
    out = _mm512_mask_mov_epi32(blended, opaque, out);
  }
  _mm512_mask_storeu_epi32(px, keep, out);
}

template <uint32_t L, Format F>
KITE_RASTER_WIDER_TARGET void Span16(uint8_t* px, int32_t count, const uint32_t* it, const uint32_t* g,
                                     const RasterTexture& t) {
  constexpr bool kF = (L & kLetterF) != 0;
  const uint32_t stepU = g[0], stepV = g[1];
  bool tryWhole = true;  // see CompositePairs
  alignas(64) uint32_t ahead[kAlongRowRun];
  for (int32_t i0 = 0; i0 < count; i0 += kAlongRowRun) {
    const int run = count - i0 < kAlongRowRun ? int(count - i0) : kAlongRowRun;
    const uint32_t u0 = it[0] + uint32_t(i0) * stepU, v0 = it[1] + uint32_t(i0) * stepV;
    // Filtered texels come a run at a time, outside the loop that blends them.
    if constexpr (kF) BilinearAlongRow(ahead, run, u0, v0, stepU, stepV, t);
    for (int j = 0; j < run; j += 16, px += 64) {
      const int left = run - j;
      const __mmask16 lanes = left >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << left) - 1);
      __m512i s;
      if constexpr (kF) {
        s = _mm512_load_si512(ahead + j);
      } else {
        s = PointTexels16(t, u0 + uint32_t(j) * stepU, v0 + uint32_t(j) * stepV, stepU, stepV, lanes);
      }
      BlendStep16<kF, F>(px, s, lanes, tryWhole);
    }
  }
}

}  // namespace

bool WiderLanes() {
  static const bool present = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return present && gWider;
}

void SetWiderLanes(bool on) { gWider = on; }

template <uint32_t L, Format F>
bool WiderSpan(uint8_t* px, int32_t count, const uint32_t* it, const uint32_t* g, const RasterTexture& t) {
  if (!StepsGoAlongRow(g[0], g[1]) || !WiderLanes()) return false;
  Span16<L, F>(px, count, it, g, t);
  return true;
}

template bool WiderSpan<kLetterT | kLetterB, Format::k8888>(uint8_t*, int32_t, const uint32_t*, const uint32_t*,
                                                            const RasterTexture&);
template bool WiderSpan<kLetterT | kLetterB | kLetterF, Format::k8888>(uint8_t*, int32_t, const uint32_t*,
                                                                       const uint32_t*, const RasterTexture&);
template bool WiderSpan<kLetterT | kLetterB, Format::k888>(uint8_t*, int32_t, const uint32_t*, const uint32_t*,
                                                           const RasterTexture&);
template bool WiderSpan<kLetterT | kLetterB | kLetterF, Format::k888>(uint8_t*, int32_t, const uint32_t*,
                                                                      const uint32_t*, const RasterTexture&);

#else

bool WiderLanes() { return false; }
void SetWiderLanes(bool) {}

#endif

}  // namespace raster
}  // namespace Kite
