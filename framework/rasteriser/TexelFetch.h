#pragma once
// The two texel fetches. Neither wraps nor clamps u and v; each tests its texel index against
// the texel count (unsigned), so no texel outside the texture is ever read.
#include <cstdint>

#include "framework/rasteriser/RasterTypes.h"

namespace Kite {
namespace raster {

inline uint32_t Texel(const RasterTexture& t, uint32_t index) {
  return index < uint32_t(t.texelCount) ? t.pixels[index] : 0;
}

// The texel under (u, v): a column at or past the width runs on into the next row.
inline uint32_t PointFetch(uint32_t u, uint32_t v, const RasterTexture& t) {
  return Texel(t, (v >> 16) * uint32_t(t.width) + (u >> 16));
}

// The four texels around (u, v) moved half a texel up and left, each weighted by its distance
// and by its own alpha. The colour channels come out premultiplied; the alpha is the sum of the
// alpha weights (at most 254: the weights are not renormalised).
//
// Every coordinate is floored by clearing its low 16 bits, so an image drawn at a whole position
// samples its own first row and column rather than the texels before them.
inline uint32_t BilinearFetch(uint32_t u, uint32_t v, const RasterTexture& t) {
  const uint32_t us = u - 0x8000, vs = v - 0x8000;
  const uint32_t ui = us & 0xFFFF0000u, vi = vs & 0xFFFF0000u;
  const uint32_t width = uint32_t(t.width);
  // Arithmetic shifts of the floored coordinates, as whole texels.
  const uint32_t n = uint32_t(int32_t(vi) >> 16) * width + uint32_t(int32_t(ui) >> 16);
  const uint32_t t00 = Texel(t, n), t01 = Texel(t, n + 1), t10 = Texel(t, n + width), t11 = Texel(t, n + width + 1);
  const uint32_t fu = ((us - ui) & 0xFFFE) + 1, fv = ((vs - vi) & 0xFFFE) + 1;
  const uint32_t w00 = ((0x10000 - fu) * (0x10000 - fv)) >> 16;
  const uint32_t w01 = (fu * (0x10000 - fv)) >> 16;
  const uint32_t w10 = ((0x10000 - fu) * fv) >> 16;
  const uint32_t w11 = (fu * fv) >> 16;
  const uint32_t a00 = (w00 * (t00 >> 24)) >> 16, a01 = (w01 * (t01 >> 24)) >> 16;
  const uint32_t a10 = (w10 * (t10 >> 24)) >> 16, a11 = (w11 * (t11 >> 24)) >> 16;
  auto channel = [&](int shift) {
    return (((t00 >> shift) & 0xFF) * a00 + ((t01 >> shift) & 0xFF) * a01 + ((t10 >> shift) & 0xFF) * a10 +
            ((t11 >> shift) & 0xFF) * a11) >>
           8;
  };
  return (a00 + a01 + a10 + a11) << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

}  // namespace raster
}  // namespace Kite
