#pragma once
// Rows of the display surfaces' commonest kernels several pixels a step where the processor
// allows, one at a time otherwise; each gives the same words as the per-pixel rules.
#include <cstdint>

namespace Kite {

void FillRow32(uint32_t* dest, int count, uint32_t value);
void FillRow16(uint16_t* dest, int count, uint16_t value);
// The low 16 bits of each display-format word.
void CopyRowLow16(uint16_t* dest, const uint32_t* words, int count);
// Untinted additive onto a 32-bit surface of 8-bit channels: each colour byte saturates at
// 255, the top byte becomes 0.
void AddRow32(uint32_t* dest, const uint32_t* words, int count);
// Untinted blend of premultiplied display-format words onto a 32-bit surface:
// e + (each colour byte of d x (256 - alpha of e)) >> 8.
void BlendRowWhite32(uint32_t* dest, const uint32_t* words, int count);

// Tinted rules on a 32-bit surface of byte-wide channels, `k` the colour's factors c A / 255 by
// byte (low byte first) and A its alpha. Opaque: each colour byte of e times its factor, >> 8;
// blend: (d w + e k) >> 8 per byte with w = 256 - (alpha of e) A / 255. The top byte becomes 0.
void TintRow32(uint32_t* dest, const uint32_t* words, int count, const uint32_t (&k)[3], uint32_t A, bool opaque);

}  // namespace Kite
