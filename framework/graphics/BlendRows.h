#pragma once
// Rows of 0xAARRGGBB pixels drawn over a destination row by the memory image's blending rules,
// several pixels a step where the processor allows and one at a time otherwise; each gives the
// same words as the per-pixel formulas of Composite.h. The display surfaces' 32-bit kernels use
// them too.
#include <cstdint>

#include "framework/graphics/Color.h"

namespace Kite {

// Untinted normal blit onto an opaque destination: alpha 0 leaves the pixel, alpha 255 copies
// the source word, partial alpha s blends with ratio s itself and leaves the pixel opaque.
void BlendRowOntoOpaque(uint32_t* dest, const uint32_t* source, int count);
// Untinted normal blit onto a destination that may hold alpha (NormalComposite, untinted).
void CompositeRow(uint32_t* dest, const uint32_t* source, int count);

// Tinted normal blit onto a destination that may hold alpha: NormalComposite(tint) for every
// pixel. The tint's channels and alpha must lie in 0..255 (TintFits).
void TintCompositeRow(uint32_t* dest, const uint32_t* source, int count, const Color& tint);
bool TintFits(const Color& tint);

// A fill of the colour (0xAARRGGBB) at its alpha a (1..254) over a destination that may hold
// alpha: CompositeExact(colour, a, d) for every pixel.
void FillRowComposite(uint32_t* dest, int count, uint32_t colour);

// Additive blits: the colour channels of the source contribution are added to the destination,
// saturating at 255; the destination alpha stays.
// Untinted: the source colour as it is (`scaled` false) or times its alpha, >> 8 (`scaled`).
void AddRow(uint32_t* dest, const uint32_t* source, int count, bool scaled);
// Tinted by (tr, tg, tb), each 0..255: (t S) >> 8, or with the source alpha s
// (tr S s) >> 16, (s S tg) >> 16, (s ((tb S) >> 8)) >> 8.
void AddRowTinted(uint32_t* dest, const uint32_t* source, int count, bool scaled, uint32_t tr, uint32_t tg,
                  uint32_t tb);

// n | r << 8 of MakeCompositeRatio(s, d) at s * 256 + d; s = 0 gives r = 0, n = d.
const uint16_t* CompositeRatioTable();

}  // namespace Kite
