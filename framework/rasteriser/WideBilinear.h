#pragma once
// The bilinear fetch of a span along a texel row (a picture drawn 1:1, or nearly), a run of
// pixels at a time ahead of their blending: sixteen lanes a step with AVX-512 and its byte dot
// products (VNNI) where the processor has them (chosen at run time, and while WiderLanes() holds),
// else eight with AVX2. Every lane gives BilinearFetch's value bit for bit; the lanes' texels are
// read as they lie wherever they run on one by one along a row inside the texture, and gathered
// (each tested against the texel count) anywhere else.
#include <cstdint>

#include "framework/rasteriser/RasterTypes.h"

namespace Kite {
namespace raster {

// The most pixels one call fetches, and the step its output is written in.
constexpr int kAlongRowRun = 128;
constexpr int kAlongRowStep = 16;

// out[i] = BilinearFetch(u + i stepU, v + i stepV, t) for i below `count` (1 .. kAlongRowRun),
// in 32-bit wrap-around arithmetic. `out` must hold `count` rounded up to kAlongRowStep words;
// those past `count` are filled with anything. Only for steps along a row: stepU within
// 0xFF00 .. 0x10100 and stepV within -0x100 .. 0x100. The processor must have AVX2.
void BilinearAlongRow(uint32_t* out, int count, uint32_t u, uint32_t v, uint32_t stepU, uint32_t stepV,
                      const RasterTexture& t);

}  // namespace raster
}  // namespace Kite
