#include "framework/rasteriser/WideBilinear.h"

#include "framework/rasteriser/WideSpan.h"
#include "framework/rasteriser/WiderSpan.h"

namespace Kite {
namespace raster {

#if KITE_RASTER_WIDE
// The sixteen-lane fetch weighs texels with AVX-512 VNNI's byte dot products; processors with
// AVX-512 but not those take the eight-lane form.
#define KITE_RASTER_VNNI_TARGET __attribute__((target("avx2,avx512f,avx512bw,avx512vnni")))

namespace {

// The lanes at or past `count` (8 or fewer) of a run's last step read whatever lies on, as long as
// it is inside the texture: a row's last step then need not gather.
inline uint32_t LastLane(int count, int j, int lanes) { return uint32_t(count - j < lanes ? count - j : lanes) - 1; }

// Eight lanes from (u, v), the first `last` + 1 of them wanted; laneU and laneV hold each lane's
// distance from the first.
KITE_RASTER_WIDE_TARGET __m256i AlongRowStep(uint32_t u, uint32_t v, __m256i laneU, __m256i laneV, uint32_t stepU,
                                             uint32_t stepV, uint32_t last, const RasterTexture& t) {
  const int* base = reinterpret_cast<const int*>(t.pixels);
  uint32_t from = 0;
  const bool run = RunsAlongRow<true>(u, v, stepU, stepV, last, uint32_t(t.width), from) && QuadsInside(from, t, 8);
  const __m256i texels = _mm256_set1_epi32(int32_t(uint32_t(t.texelCount) ^ 0x80000000u));
  return BilinearGather(base, _mm256_add_epi32(_mm256_set1_epi32(int32_t(u)), laneU),
                        _mm256_add_epi32(_mm256_set1_epi32(int32_t(v)), laneV), _mm256_set1_epi32(t.width),
                        _mm256_set1_epi32(-1), texels, run ? base + from : nullptr);
}

KITE_RASTER_WIDE_TARGET void AlongRow8(uint32_t* out, int count, uint32_t u, uint32_t v, uint32_t stepU, uint32_t stepV,
                                       const RasterTexture& t) {
  const __m256i laneU = Ramp(0, stepU), laneV = Ramp(0, stepV);
  for (int j = 0; j < count; j += 8, u += 8 * stepU, v += 8 * stepV)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j),
                        AlongRowStep(u, v, laneU, laneV, stepU, stepV, LastLane(count, j, 8), t));
}

// A shift of 32-bit lanes through an all-lanes mask: GCC 12 finds the unmasked intrinsics' undefined
// source uninitialised.
template <int kLeft>
KITE_RASTER_VNNI_TARGET inline __m512i Shift32(__m512i x) {
  if constexpr (kLeft > 0) return _mm512_maskz_slli_epi32(0xFFFF, x, kLeft);
  return _mm512_maskz_srli_epi32(0xFFFF, x, -kLeft);
}

// The constants of the steps along a row, made once a run and held in registers: GCC would
// otherwise make each again from an immediate in every step.
struct RowConstants {
  __m512i flip, highBytes, redByte, weightBack, fractionBits, fractionLow;
};

KITE_RASTER_VNNI_TARGET inline __m512i Held(__m512i x) {
  asm("" : "+v"(x));
  return x;
}

KITE_RASTER_VNNI_TARGET inline RowConstants MakeRowConstants() {
  return {Held(_mm512_set1_epi32(int32_t(0x80808080u))), Held(_mm512_set1_epi32(int32_t(0xFF00FF00u))),
          Held(_mm512_set1_epi32(0x00FF0000)),           Held(_mm512_set1_epi16(128)),
          Held(_mm512_set1_epi32(int32_t(0xFFFEFFFEu))), Held(_mm512_set1_epi32(0x00010001))};
}

// One texel row of sixteen lanes, read as they lie from `row`: each lane's two texels go in one
// 32-bit lane as two pairs of bytes, blue and green of both, then red and alpha of both, so that
// a byte dot product (u8 x s8, four products a lane) weighs both texels at once: the alpha weights
// (a0, a1) sit in bytes 0 and 2 for blue and red, 1 and 3 for green, and zeros elsewhere. The
// texel bytes go signed as c - 128 (their top bit flipped); the sums' starting values hold the
// 128 x the weights this takes off.
struct RowTexels {
  __m512i blueGreen, redAlpha, a;
};

KITE_RASTER_VNNI_TARGET inline RowTexels ReadRow16(const uint32_t* row, __m512i w, const RowConstants& k) {
  const __m512i t0 = _mm512_loadu_si512(row), t1 = _mm512_loadu_si512(row + 1);
  const __m512i between = _mm512_loadu_si512(reinterpret_cast<const uint8_t*>(row) + 2);  // t0's high half, t1's low
  const __mmask32 highHalves = 0xAAAAAAAAu;
  const __m512i blueGreen = _mm512_mask_blend_epi16(highHalves, t0, between);
  const __m512i redAlpha = _mm512_mask_blend_epi16(highHalves, between, t1);
  // (a0, a1) = (alpha0, alpha1) x (w0, w1) >> 16, each below 255.
  const __m512i a = _mm512_mulhi_epu16(_mm512_srli_epi16(redAlpha, 8), w);
  return {_mm512_xor_si512(blueGreen, k.flip), _mm512_xor_si512(redAlpha, k.flip), a};
}

// BilinearFetch on sixteen lanes whose upper left texels run on one by one from `row`. gu holds
// each lane's 0x10000 - fu and fu in its two 16-bit halves; iv and fv hold 0x10000 - fv and fv
// in both halves.
KITE_RASTER_VNNI_TARGET inline __m512i BilinearAlongRow16(const uint32_t* row, uint32_t stride, __m512i gu, __m512i iv,
                                                          __m512i fv, const RowConstants& k) {
  // The weights of the top texels, (w00, w01), and of the bottom ones, (w10, w11).
  const RowTexels top = ReadRow16(row, _mm512_mulhi_epu16(gu, iv), k);
  const RowTexels bottom = ReadRow16(row + stride, _mm512_mulhi_epu16(gu, fv), k);
  // 128 x the sum of the four alpha weights (at most 254); green's also holds that sum alone in
  // its top byte.
  const __m512i back = _mm512_madd_epi16(_mm512_add_epi16(top.a, bottom.a), k.weightBack);
  __m512i blue = _mm512_dpbusd_epi32(back, top.a, top.blueGreen);
  __m512i green =
      _mm512_dpbusd_epi32(_mm512_add_epi32(back, Shift32<17>(back)), _mm512_slli_epi16(top.a, 8), top.blueGreen);
  __m512i red = _mm512_dpbusd_epi32(back, top.a, top.redAlpha);
  blue = _mm512_dpbusd_epi32(blue, bottom.a, bottom.blueGreen);
  green = _mm512_dpbusd_epi32(green, _mm512_slli_epi16(bottom.a, 8), bottom.blueGreen);
  red = _mm512_dpbusd_epi32(red, bottom.a, bottom.redAlpha);
  // Each sum is below 2^16: (blue >> 8) | green's second and top bytes | red's second byte.
  const __m512i blueGreenAlpha = _mm512_ternarylogic_epi32(Shift32<-8>(blue), green, k.highBytes, 0xF8);
  return _mm512_ternarylogic_epi32(blueGreenAlpha, Shift32<8>(red), k.redByte, 0xF8);
}

// A coordinate's fraction and its complement from (~c, c) in the 16-bit halves of a lane:
// 0x10000 - ((c & 0xFFFE) | 1) is ((~c & 0xFFFE) | 1) in 16 bits.
KITE_RASTER_VNNI_TARGET inline __m512i Fractions16(__m512i notAndPlain, const RowConstants& k) {
  return _mm512_ternarylogic_epi32(notAndPlain, k.fractionBits, k.fractionLow, 0xEA);
}

// (~c, c) in the two 16-bit halves of each lane, c the low 16 bits of the lane's coordinate
// moved half a texel back: lane i adds i x step to the high half and takes it from the low one.
KITE_RASTER_VNNI_TARGET inline __m512i NotAndPlain16(uint32_t start, uint32_t step) {
  const __m512i order = _mm512_setr_epi32(0, 0x1FFFF, 0x2FFFE, 0x3FFFD, 0x4FFFC, 0x5FFFB, 0x6FFFA, 0x7FFF9, 0x8FFF8,
                                          0x9FFF7, 0xAFFF6, 0xBFFF5, 0xCFFF4, 0xDFFF3, 0xEFFF2, 0xFFFF1);
  const uint32_t c = (start - 0x8000) & 0xFFFF, d = step & 0xFFFF;
  return _mm512_add_epi16(_mm512_set1_epi32(int32_t(c << 16 | (~c & 0xFFFF))),
                          _mm512_mullo_epi16(order, _mm512_set1_epi32(int32_t(d << 16 | d))));
}

// The low 16 bits of sixteen steps, as NotAndPlain16's lanes move: down in the low halves, up in
// the high ones.
KITE_RASTER_VNNI_TARGET inline __m512i StepHalves16(uint32_t step) {
  const uint32_t d = (16 * step) & 0xFFFF;
  return _mm512_set1_epi32(int32_t(d << 16 | ((0x10000 - d) & 0xFFFF)));
}

// Sixteen steps' vertical weights for the lanes from (~v, v) halves: 0x10000 - fv in both halves
// of each lane, and fv in both.
KITE_RASTER_VNNI_TARGET inline void VerticalFractions16(__m512i vHalves, const RowConstants& k, __m512i& iv,
                                                        __m512i& fv) {
  const __m512i lowTwice = _mm512_setr4_epi32(0x01000100, 0x05040504, 0x09080908, 0x0D0C0D0C);
  const __m512i highTwice = _mm512_setr4_epi32(0x03020302, 0x07060706, 0x0B0A0B0A, 0x0F0E0F0E);
  const __m512i gv = Fractions16(vHalves, k);
  iv = _mm512_shuffle_epi8(gv, lowTwice);
  fv = _mm512_shuffle_epi8(gv, highTwice);
}

// A run whose lanes do not all lie as they are read: its steps of sixteen that do go as along a
// row, the others eight lanes at a time, gathered where they need. Kept out of line: along a
// picture drawn 1:1 only the texture's first and last rows come here.
KITE_RASTER_VNNI_TARGET __attribute__((noinline)) void StepsAlongRow16(uint32_t* out, int count, uint32_t u, uint32_t v,
                                                                       uint32_t stepU, uint32_t stepV,
                                                                       const RasterTexture& t) {
  const RowConstants k = MakeRowConstants();
  __m512i uHalves = NotAndPlain16(u, stepU), vHalves = NotAndPlain16(v, stepV);
  const __m512i uStep = StepHalves16(stepU), vStep = StepHalves16(stepV);
  // Steps that read as they lie first, the others after: a call inside the loop would push its
  // constants out of their registers.
  uint32_t others = 0;
  for (int j = 0; j < count; j += 16) {
    uint32_t from = 0;
    if (RunsAlongRow<true>(u + uint32_t(j) * stepU, v + uint32_t(j) * stepV, stepU, stepV, LastLane(count, j, 16),
                           uint32_t(t.width), from) &&
        QuadsInside(from, t, 16)) {
      __m512i iv, fv;
      VerticalFractions16(vHalves, k, iv, fv);
      _mm512_storeu_si512(out + j,
                          BilinearAlongRow16(t.pixels + from, uint32_t(t.width), Fractions16(uHalves, k), iv, fv, k));
    } else {
      others |= 1u << (j / 16);
    }
    uHalves = _mm512_add_epi16(uHalves, uStep);
    vHalves = _mm512_add_epi16(vHalves, vStep);
  }
  if (others == 0) return;
  const __m256i halfU = Ramp(0, stepU), halfV = Ramp(0, stepV);
  for (int j = 0; j < count; j += 8) {
    if ((others >> (j / 16) & 1) == 0) continue;
    const __m256i got = AlongRowStep(u + uint32_t(j) * stepU, v + uint32_t(j) * stepV, halfU, halfV, stepU, stepV,
                                     LastLane(count, j, 8), t);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), got);
  }
}

// Along a row (kFlat: no vertical step, so the vertical weights are the same on every lane and
// come from v alone). Runs whose wanted lanes all lie as they are read, one texel a lane on, go
// here; the rest go to StepsAlongRow16.
template <bool kFlat>
KITE_RASTER_VNNI_TARGET void AlongRow16(uint32_t* out, int count, uint32_t u, uint32_t v, uint32_t stepU,
                                        uint32_t stepV, const RasterTexture& t) {
  const int lanes = (count + 15) & ~15;
  uint32_t from = 0;
  if (!RunsAlongRow<true>(u, v, stepU, stepV, uint32_t(count - 1), uint32_t(t.width), from) ||
      !QuadsInside(from, t, uint32_t(lanes)))
    return StepsAlongRow16(out, count, u, v, stepU, stepV, t);
  const uint32_t* const row = t.pixels + from;
  const uint32_t width = uint32_t(t.width);
  const RowConstants k = MakeRowConstants();
  __m512i uHalves = NotAndPlain16(u, stepU), vHalves = NotAndPlain16(v, stepV), iv, fv;
  const __m512i uStep = StepHalves16(stepU), vStep = StepHalves16(stepV);
  if constexpr (kFlat) {
    const uint32_t vs = v - 0x8000, fraction = (vs & 0xFFFE) | 1, complement = (~vs & 0xFFFE) | 1;
    iv = _mm512_set1_epi32(int32_t(complement * 0x10001u));
    fv = _mm512_set1_epi32(int32_t(fraction * 0x10001u));
  }
  for (int j = 0; j < lanes; j += 16) {
    if constexpr (!kFlat) {
      VerticalFractions16(vHalves, k, iv, fv);
      vHalves = _mm512_add_epi16(vHalves, vStep);
    }
    _mm512_storeu_si512(out + j, BilinearAlongRow16(row + j, width, Fractions16(uHalves, k), iv, fv, k));
    uHalves = _mm512_add_epi16(uHalves, uStep);
  }
}

bool DotProducts() {
  static const bool present = __builtin_cpu_supports("avx512vnni");
  return present;
}

}  // namespace

void BilinearAlongRow(uint32_t* out, int count, uint32_t u, uint32_t v, uint32_t stepU, uint32_t stepV,
                      const RasterTexture& t) {
  if (WiderLanes() && DotProducts()) {
    if (stepV == 0) return AlongRow16<true>(out, count, u, v, stepU, stepV, t);
    return AlongRow16<false>(out, count, u, v, stepU, stepV, t);
  }
  AlongRow8(out, count, u, v, stepU, stepV, t);
}

#endif

}  // namespace raster
}  // namespace Kite
