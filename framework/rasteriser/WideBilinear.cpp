#include "framework/rasteriser/WideBilinear.h"

#include "framework/rasteriser/WideSpan.h"
#include "framework/rasteriser/WiderSpan.h"

namespace Kite {
namespace raster {

#if KITE_RASTER_WIDE
namespace {

// Eight lanes from (u, v); laneU and laneV hold each lane's distance from the first.
KITE_RASTER_WIDE_TARGET __m256i AlongRowStep(uint32_t u, uint32_t v, __m256i laneU, __m256i laneV, uint32_t stepU,
                                             uint32_t stepV, const RasterTexture& t) {
  const int* base = reinterpret_cast<const int*>(t.pixels);
  uint32_t from = 0;
  const bool run = RunsAlongRow<true>(u, v, stepU, stepV, 7, uint32_t(t.width), from) && QuadsInside(from, t, 8);
  const __m256i texels = _mm256_set1_epi32(int32_t(uint32_t(t.texelCount) ^ 0x80000000u));
  return BilinearGather(base, _mm256_add_epi32(_mm256_set1_epi32(int32_t(u)), laneU),
                        _mm256_add_epi32(_mm256_set1_epi32(int32_t(v)), laneV), _mm256_set1_epi32(t.width),
                        _mm256_set1_epi32(-1), texels, run ? base + from : nullptr);
}

KITE_RASTER_WIDE_TARGET void AlongRow8(uint32_t* out, int count, uint32_t u, uint32_t v, uint32_t stepU, uint32_t stepV,
                                       const RasterTexture& t) {
  const __m256i laneU = Ramp(0, stepU), laneV = Ramp(0, stepV);
  for (int j = 0; j < count; j += 8, u += 8 * stepU, v += 8 * stepV)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), AlongRowStep(u, v, laneU, laneV, stepU, stepV, t));
}

// BilinearFraction on sixteen lanes.
KITE_RASTER_WIDER_TARGET inline __m512i BilinearFraction16(__m512i shifted) {
  // Bytes 0 1 0 1, 4 5 4 5, ... of each 128-bit lane.
  const __m512i lowTwice = _mm512_setr4_epi32(0x01000100, 0x05040504, 0x09080908, 0x0D0C0D0C);
  // (x & 0xFFFE) | 1 in each half as one three-way logic operation.
  return _mm512_ternarylogic_epi32(_mm512_shuffle_epi8(shifted, lowTwice), _mm512_set1_epi32(int32_t(0xFFFEFFFEu)),
                                   _mm512_set1_epi32(0x00010001), 0xEA);
}

// WeighTexels on sixteen lanes, with BilinearGather's distance weights from u and v.
KITE_RASTER_WIDER_TARGET inline __m512i WeighTexels16(const __m512i* t, __m512i u, __m512i v) {
  const __m512i half = _mm512_set1_epi32(0x8000), zero = _mm512_setzero_si512();
  const __m512i fu = BilinearFraction16(_mm512_sub_epi32(u, half)), fv = BilinearFraction16(_mm512_sub_epi32(v, half));
  const __m512i iu = _mm512_sub_epi16(zero, fu), iv = _mm512_sub_epi16(zero, fv);
  const __m512i w[4] = {_mm512_mulhi_epu16(iu, iv), _mm512_mulhi_epu16(fu, iv), _mm512_mulhi_epu16(iu, fv),
                        _mm512_mulhi_epu16(fu, fv)};
  // Each lane's alpha byte, then 0, twice.
  const __m512i alphaTwice =
      _mm512_setr4_epi32(int32_t(0xFF03FF03u), int32_t(0xFF07FF07u), int32_t(0xFF0BFF0Bu), int32_t(0xFF0FFF0Fu));
  const __m512i lowBytes = _mm512_set1_epi32(0x00FF00FF), unit = _mm512_set1_epi32(0x01000000);
  const __mmask32 lowHalves = 0x55555555u;
  __m512i blueRed = zero, greenAlpha = zero;
  for (int k = 0; k < 4; ++k) {
    const __m512i a = _mm512_mulhi_epu16(_mm512_shuffle_epi8(t[k], alphaTwice), w[k]);
    blueRed = _mm512_add_epi16(blueRed, _mm512_mullo_epi16(_mm512_and_si512(t[k], lowBytes), a));
    const __m512i greenUnit = _mm512_mask_srli_epi16(unit, lowHalves, t[k], 8);
    greenAlpha = _mm512_add_epi16(greenAlpha, _mm512_mullo_epi16(greenUnit, a));
  }
  // (blueRed >> 8) | (greenAlpha & 0xFF00FF00) as one three-way logic operation.
  return _mm512_ternarylogic_epi32(_mm512_srli_epi16(blueRed, 8), greenAlpha, _mm512_set1_epi32(int32_t(0xFF00FF00u)),
                                   0xF8);
}

KITE_RASTER_WIDER_TARGET void AlongRow16(uint32_t* out, int count, uint32_t u, uint32_t v, uint32_t stepU,
                                         uint32_t stepV, const RasterTexture& t) {
  const __m512i order = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i laneU = _mm512_mullo_epi32(order, _mm512_set1_epi32(int32_t(stepU)));
  const __m512i laneV = _mm512_mullo_epi32(order, _mm512_set1_epi32(int32_t(stepV)));
  const intptr_t stride = t.width;
  // Steps whose lanes do not all lie as they are read go after the loop, one half at a time: a
  // call inside it would push the loop's constants out of their registers.
  uint32_t others = 0;
  for (int j = 0; j < count; j += 16) {
    const uint32_t uj = u + uint32_t(j) * stepU, vj = v + uint32_t(j) * stepV;
    uint32_t from = 0;
    if (RunsAlongRow<true>(uj, vj, stepU, stepV, 15, uint32_t(t.width), from) && QuadsInside(from, t, 16)) {
      const uint32_t* row = t.pixels + from;
      const __m512i q[4] = {_mm512_loadu_si512(row), _mm512_loadu_si512(row + 1), _mm512_loadu_si512(row + stride),
                            _mm512_loadu_si512(row + stride + 1)};
      _mm512_storeu_si512(out + j, WeighTexels16(q, _mm512_add_epi32(_mm512_set1_epi32(int32_t(uj)), laneU),
                                                 _mm512_add_epi32(_mm512_set1_epi32(int32_t(vj)), laneV)));
    } else {
      others |= 1u << (j / 16);
    }
  }
  if (others == 0) return;
  const __m256i halfU = Ramp(0, stepU), halfV = Ramp(0, stepV);
  for (int j = 0; j < count; j += 8) {
    if ((others >> (j / 16) & 1) == 0) continue;
    const __m256i got = AlongRowStep(u + uint32_t(j) * stepU, v + uint32_t(j) * stepV, halfU, halfV, stepU, stepV, t);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), got);
  }
}

}  // namespace

void BilinearAlongRow(uint32_t* out, int count, uint32_t u, uint32_t v, uint32_t stepU, uint32_t stepV,
                      const RasterTexture& t) {
  if (WiderLanes()) return AlongRow16(out, count, u, v, stepU, stepV, t);
  AlongRow8(out, count, u, v, stepU, stepV, t);
}

#endif

}  // namespace raster
}  // namespace Kite
