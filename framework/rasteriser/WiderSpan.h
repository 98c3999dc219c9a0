#pragma once
// The blended members without tint on 8888 and 888 destinations (T B and T B F) sixteen pixels
// a step with AVX-512 (F and BW) where the processor has it, chosen at run time and built
// function by function, for spans that step along a texel row (a picture drawn 1:1, or nearly).
// These are the spans whose blending, not their fetching, sets the pace: a destination of
// straight alpha divides each blended pixel by its new coverage, and one without alpha still
// takes a product for every channel. Every pixel gets what WideSpan and the one-pixel stage give
// it, bit for bit, through the same arithmetic (see WideSpan.h and WideComposite.h); any other
// span is left to the eight-lane form.
#include <cstdint>

#include "framework/rasteriser/PixelWrite.h"
#include "framework/rasteriser/RasterTypes.h"

namespace Kite {
namespace raster {

// The sixteen-lane forms (these spans and the bilinear fetch along a row) are present and not
// switched off.
bool WiderLanes();
// Tests switch the sixteen-lane forms off to check the eight-lane ones on the same machine.
void SetWiderLanes(bool on);

// Draws the span of member L (kLetterT | kLetterB, with or without kLetterF) onto format F (8888
// or 888) of `count` pixels from `px`, u and v from it[0] and it[1] stepping by g[0] and g[1], and returns true, when
// WiderLanes() holds and the span steps along a row (g[0] within 0xFF00 .. 0x10100, g[1] within
// -0x100 .. 0x100). Otherwise draws nothing and returns false. The processor must have AVX2.
template <uint32_t L, Format F>
bool WiderSpan(uint8_t* px, int32_t count, const uint32_t* it, const uint32_t* g, const RasterTexture& t);

}  // namespace raster
}  // namespace Kite
