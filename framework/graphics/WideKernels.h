#pragma once
// Eight-lane forms of the blending rows and the smooth stretch's inner loops for processors with AVX2, chosen at run
// time; they give the same words as the four-lane forms. Each handles whole steps only and
// says how far it got; the caller finishes the row.
#include <cstddef>
#include <cstdint>

#include "framework/graphics/Color.h"

namespace Kite {

// AVX2 is present and the wide forms are not switched off.
bool WideKernels();
// Tests switch the wide forms off to check the narrow ones on the same machine.
void SetWideKernels(bool on);

// Horizontal filter, cells two at a time: cell j (four floats) is the sum over its `taps` taps t
// of the bytes of pixels[from[taps j + t]] (blue first) as floats x its weight; `splat` holds,
// for each pair of cells and each tap, the weight of the first cell four times, then that of the
// second. Returns the cells done.
int FilterTapsWide(const uint32_t* pixels, float* out, int width, int taps, const int* from, const float* splat);

// Horizontal filter, cells two at a time, for cells whose taps lie among four neighbouring
// pixels: cell j is the sum over t < 4 of the bytes of pixels[first[j] + t] (blue first) times
// its weight, as floats. `weights` holds, for each pair of cells, the 16-bit weights of taps 0
// and 1 side by side four times for the first cell, then for the second, then those of taps 2
// and 3 alike; each product and sum is exact. All four pixels of each cell must be there.
// Returns the cells done.
int FilterSpansWide(const uint32_t* pixels, float* out, int width, const int* first, const int16_t* weights);

// The most filtered rows CompositeFilteredWide sums.
constexpr int kWideTaps = 4;

// Composites destination pixels from the weighted sums of `taps` filtered rows (four floats a
// cell), over clear pixels whatever the row holds when `clear` is set. Returns the pixels done:
// none for more than kWideTaps rows.
int CompositeFilteredWide(uint32_t* d, int width, const float* const* rows, const float* weights, int taps, bool clear);

// FillRowComposite (BlendRows.h) eight pixels a step. Returns the pixels done.
int FillRowCompositeWide(uint32_t* dest, int count, uint32_t colour);

// TintCompositeRow (BlendRows.h) eight pixels a step. Returns the pixels done.
int TintCompositeRowWide(uint32_t* dest, const uint32_t* source, int count, const Color& tint, bool grey);
// TintCompositeRow over `height` rows of `width` pixels, the destination's rows `destPitch`
// words apart and the source's `sourcePitch`, every pixel; the source must not share the
// destination's pixels. False, drawing nothing, for rows narrower than a step.
bool TintCompositeRectWide(uint32_t* dest, int destPitch, const uint32_t* source, int sourcePitch, int width,
                           int height, const Color& tint, bool grey);

// Unturned rows of the rotated blits (a step of one source pixel across, none down), from plain
// pixels, eight destination pixels a step; `top` is the first one's upper left source pixel,
// the lower row `pitch` pixels on, (sx, sy) the 16.16 position of the first sample and
// tintAlpha the tint's alpha (kNoTintAlpha for none). Each returns the pixels done.
// The memory image's rule (tint: the colour channels + 1, blue first, or none), over `rows`
// rows of `count` pixels, the destination's rows `outPitch` pixels apart and each row's samples
// one source row below the last's; the last few pixels of a row go as one step too, reading no
// source or destination pixel outside the row. Returns the rows done whole, stopping at the
// first step that needs the division over pixels with alpha, with that row's pixels done in
// `done`.
int TranslatedRectWide(uint32_t* out, int outPitch, int rows, int count, const uint32_t* top, int pitch, uint32_t sx,
                       uint32_t sy, uint32_t tintAlpha, const uint32_t* tint, bool additive, int& done);
// A turned row of the memory image's rule, the same way, the sample stepping (stepX, stepY) a
// pixel from (sx, sy) relative to `origin`; every sample must lie inside the source.
int RotatedRowWide(uint32_t* out, int count, const uint32_t* origin, int pitch, uint32_t sx, uint32_t sy, int32_t stepX,
                   int32_t stepY, uint32_t tintAlpha, const uint32_t* tint, bool additive);
// The display surface's 32-bit rule.
int TranslatedRow32Wide(uint32_t* out, int count, const uint32_t* top, int pitch, uint32_t sx, uint32_t sy,
                        uint32_t tintAlpha);

// AddRow and AddRowTinted (BlendRows.h) eight pixels a step. Each returns the pixels done.
int AddRowWide(uint32_t* dest, const uint32_t* source, int count, bool scaled);
int AddRowTintedWide(uint32_t* dest, const uint32_t* source, int count, bool scaled, uint32_t tr, uint32_t tg,
                     uint32_t tb);

// BlendRowOntoOpaque (BlendRows.h) eight pixels a step. Returns the pixels done.
int BlendRowOntoOpaqueWide(uint32_t* dest, const uint32_t* source, int count);
// BlendRowOntoOpaque over `height` rows of `width` pixels, the destination's rows `destPitch`
// words apart and the source's `sourcePitch`: each row's last step overlaps the one before and
// works from the destination as it was, so the source must not share the destination's pixels.
// False, drawing nothing, for rows narrower than a step.
bool BlendRectOntoOpaqueWide(uint32_t* dest, int destPitch, const uint32_t* source, int sourcePitch, int width,
                             int height);
// The same from a palettised source: the pixel of index byte b is table[b], rows `indexPitch`
// bytes apart. The table holds 256 words.
bool BlendIndexedRectOntoOpaqueWide(uint32_t* dest, int destPitch, const uint8_t* indices, int indexPitch,
                                    const uint32_t* table, int width, int height);

// CompositeRow eight pixels a step. Returns the pixels done.
int CompositeRowWide(uint32_t* dest, const uint32_t* source, int count);

// Each 0xAARRGGBB pixel as four floats (blue, green, red, alpha), two pixels a step. Returns
// the pixels done.
int BytesToFloatsWide(const uint32_t* pixels, float* out, int count);

// PremultiplyRow32 (SurfaceRows.h) eight pixels a step. Returns the pixels done.
int PremultiplyRow32Wide(uint32_t* out, const uint32_t* pixels, int count);

// FillRow32 and FillRow16 (SurfaceRows.h) a 32-byte block a step. Each returns the pixels done.
int FillRow32Wide(uint32_t* dest, int count, uint32_t value);
int FillRow16Wide(uint16_t* dest, int count, uint16_t value);

// CopyRect16 (SurfaceRows.h) a 32-byte block a step, every pixel.
void CopyRect16Wide(uint16_t* dest, ptrdiff_t destPitch, const uint16_t* source, ptrdiff_t sourcePitch, int width,
                    int rows);

// FillRowAdd32 (SurfaceRows.h) sixteen pixels a step. Returns the pixels done.
int FillRowAdd32Wide(uint32_t* dest, int count, uint32_t add);

// AddRow32 (SurfaceRows.h) eight pixels a step. Returns the pixels done.
int AddRow32Wide(uint32_t* dest, const uint32_t* words, int count);

// BlendRowWhite32 (SurfaceRows.h) eight pixels a step. Returns the pixels done.
int BlendRowWhite32Wide(uint32_t* dest, const uint32_t* words, int count);

// CopyRowLow16 (SurfaceRows.h) sixteen pixels a step. Returns the pixels done.
int CopyRowLow16Wide(uint16_t* dest, const uint32_t* words, int count);

// TintRow32 (SurfaceRows.h) eight pixels a step. Returns the pixels done.
int TintRow32Wide(uint32_t* dest, const uint32_t* words, int count, const uint32_t (&k)[3], uint32_t A);

}  // namespace Kite
