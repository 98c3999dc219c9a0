#pragma once
// Rows of the display surfaces' commonest kernels several pixels a step where the processor
// allows, one at a time otherwise; each gives the same words as the per-pixel rules.
#include <cstddef>
#include <cstdint>

namespace Kite {

void FillRow32(uint32_t* dest, int count, uint32_t value);
void FillRow16(uint16_t* dest, int count, uint16_t value);
// A translucent fill onto a 32-bit surface of three byte-wide channels below the top byte:
// `sum` (the colour's share, in place) plus each colour byte of d times `keep` (below 256),
// >> 8, added as one word.
void FillRowBlend32(uint32_t* dest, int count, uint32_t sum, uint32_t keep);
// The additive fill onto such a surface: each colour byte saturates at 255, the top byte
// becomes 0.
void FillRowAdd32(uint32_t* dest, int count, uint32_t add);

// Each 0xAARRGGBB pixel as the display's word on a standard 32-bit layout: every colour channel
// times (alpha + 1), >> 8, the alpha kept on top.
void PremultiplyRow32(uint32_t* out, const uint32_t* pixels, int count);

// A plain copy of a rectangle of 16-bit pixels, the rows of each side `destPitch` and
// `sourcePitch` bytes apart.
void CopyRect16(uint16_t* dest, ptrdiff_t destPitch, const uint16_t* source, ptrdiff_t sourcePitch, int width,
                int rows);
// The low 16 bits of each display-format word.
void CopyRowLow16(uint16_t* dest, const uint32_t* words, int count);
// The words (their low 16 bits) whose alpha is not 0; the others leave the pixel as it is.
void CopyRowKeyed32(uint32_t* dest, const uint32_t* words, int count);
void CopyRowKeyed16(uint16_t* dest, const uint32_t* words, int count);
// Untinted additive onto a 32-bit surface of 8-bit channels: each colour byte saturates at
// 255, the top byte becomes 0; a word whose colour is 0 leaves the pixel as it is.
void AddRow32(uint32_t* dest, const uint32_t* words, int count);
// Untinted blend of premultiplied display-format words onto a 32-bit surface, each pixel by its
// own alpha: alpha 0 leaves the pixel, any other gives e + (each colour byte of d x (256 - alpha
// of e)) >> 8 (a copy at alpha 255).
void BlendRowWhite32(uint32_t* dest, const uint32_t* words, int count);

// Tinted rules on a 32-bit surface of byte-wide channels, `k` the colour's factors c A / 255 by
// byte (low byte first) and A its alpha, each pixel by its own alpha: alpha 0 leaves the pixel;
// alpha 255 under an opaque tint gives each colour byte of e times its factor, >> 8; any other
// (d w + e k) >> 8 per byte with w = 256 - (alpha of e) A / 255. The top byte becomes 0.
void TintRow32(uint32_t* dest, const uint32_t* words, int count, const uint32_t (&k)[3], uint32_t A);

// A channel layout of 16-bit surfaces: shift and width of red, green and blue (widths up to 6).
struct Layout16 {
  int shift[3];
  int depth[3];
};
// A translucent fill onto a 16-bit surface of that layout: `sum` plus, per channel c of width
// w, ((d_c keep + 2^w - 1) >> 8) cut to w bits, in place, added as one word.
void FillRowBlend16(uint16_t* dest, int count, uint16_t sum, uint32_t keep, const Layout16& layout);
// The additive fill onto such a surface: each channel plus its level, saturating at the
// channel's top; bits outside the channels become 0.
void FillRowAdd16(uint16_t* dest, int count, const uint32_t (&add)[3], const Layout16& layout);

// Untinted additive onto a 16-bit surface of that layout: each channel of d plus the same of e,
// saturating at the channel's top; a word whose colour is 0 leaves the pixel as it is.
void AddRow16(uint16_t* dest, const uint32_t* words, int count, const Layout16& layout);
// Untinted blend of display-format words onto a 16-bit 565 or 555 surface of that layout, each
// pixel by its own alpha a: a clear word leaves the pixel, any other gives its low 16 bits plus,
// per channel, ((d_c ((256 - a) >> 3)) >> 5) in place (the spread form's rule), added as one
// word.
void BlendRowWhite16(uint16_t* dest, const uint32_t* words, int count, const Layout16& layout);
// The same with the whole share: per channel ((d_c (256 - a)) >> 8), as the stretch blends.
void BlendRowShare16(uint16_t* dest, const uint32_t* words, int count, const Layout16& layout);
// The same tinted rules on a 16-bit surface of that layout, per channel cut to the channel's
// bits (a sum past the channel wraps), `k` the factors of red, green and blue.
void TintRow16(uint16_t* dest, const uint32_t* words, int count, const uint32_t (&k)[3], uint32_t A,
               const Layout16& layout);

}  // namespace Kite
