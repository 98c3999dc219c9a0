/*
 * Declares the functions that the rasteriser table points at, all with one signature so that a
 * single index can select among them. Their bodies come from KITE_DEFINE_DRAWER in the
 * Drawers*.cpp files, except for the empty DrawTriangle_None, and kNamedDrawers makes them
 * reachable; a new drawer needs its declaration, its definition and its row. Each call draws one
 * triangle from three fixed-point vertices. Drawers without T do not read the texture, and those
 * without C do not read the constant colour.
 */
#pragma once
// The drawers of the triangle rasteriser table, one per pixel format and combination of letters
// (T textured, B blended, V vertex colours, C constant colour, F bilinear), named format first,
// letters in the order T B V C F. Each is a TriangleDrawer; 888 shares the 8888 T and T F drawers.
#include <cstdint>

#include "framework/rasteriser/RasterTypes.h"

namespace Kite {

// Draws nothing: the table's entry for untextured calls without vertex colours.
void DrawTriangle_None(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);

// Interpolated alpha above 240 writes opaque, 8 or less leaves the pixel, and anything between
// composites. This format keeps the fractions of red and green while weighting them: red 1.5 at
// alpha 200 counts as 1 here and as 0 in the other formats.
void DrawTriangle_8888_V(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// Scales the vertex colours by the constant colour before interpolating: vertex alpha 255 with
// constant alpha 128 starts at 127.5 and composites.
void DrawTriangle_8888_VC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// Writes the point-fetched texel opaque, whatever its alpha. The 888 entry for T holds this drawer
// too.
void DrawTriangle_8888_T(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// DrawTriangles adds B to each smooth textured call, so it picks TBF instead; the same goes for
// the other textured names that have F but no B.
void DrawTriangle_8888_TF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// Opacity comes from the constant alpha alone: 241 gives 255 * 241 >> 8 = 240 and writes opaque,
// while 240 gives 239 and composites.
void DrawTriangle_8888_TC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// Weights the colour by the constant alpha even when it writes opaque, which TC does not.
void DrawTriangle_8888_TCF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// The interpolated colours act as factors on the texel; a vertex alpha of 255 gives sA 254, which
// still writes opaque.
void DrawTriangle_8888_TV(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_8888_TVF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_8888_TVC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_8888_TVCF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// Without a tint sA is the texel's own alpha: 8 or less leaves the pixel, 9 to 239 composites, and
// from 240 the texel's colour is written unchanged.
void DrawTriangle_8888_TB(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// The filtered texel is already weighted by its alpha, so its colour is not multiplied by that
// alpha again as in TB.
void DrawTriangle_8888_TBF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// Texel alpha 255 with constant alpha 128 gives sA 127.
void DrawTriangle_8888_TBC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_8888_TBCF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// Multiplies the texel's alpha by the interpolated one: 200 and 128 give sA 100.
void DrawTriangle_8888_TBV(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_8888_TBVF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_8888_TBVC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_8888_TBVCF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);

// Composites from the whole part of each channel, as 565 and 555 do.
void DrawTriangle_888_V(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_888_VC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// The textured names of this format start here because T and T F alone use the 8888 drawers, which
// works only while both formats have the same pixel size.
void DrawTriangle_888_TC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_888_TCF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_888_TV(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_888_TVF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_888_TVC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_888_TVCF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// Blending has an 888 drawer of its own, unlike plain T, because the stage composites 8888 by a
// separate path.
void DrawTriangle_888_TB(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_888_TBF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_888_TBC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_888_TBCF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_888_TBV(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_888_TBVF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_888_TBVC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_888_TBVCF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);

// Also serves untextured smooth calls, since DescribeDrawer drops B and F when T is missing.
void DrawTriangle_565_V(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_565_VC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// Chosen for a 565 target when the texture has neither alpha nor transparency, the colour is
// opaque white, and neither smooth nor vertexColours is set.
void DrawTriangle_565_T(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_565_TF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_565_TC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_565_TCF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_565_TV(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_565_TVF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_565_TVC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_565_TVCF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// Replaces T as soon as the texture reports alpha or transparency, at the price of an alpha test
// on each pixel.
void DrawTriangle_565_TB(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_565_TBF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// Fades a texture: constant alpha 64 over a texel alpha of 255 gives sA 63.
void DrawTriangle_565_TBC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_565_TBCF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_565_TBV(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// Chosen for a smooth textured call with vertex colours and an opaque white colour, even when the
// texture has no alpha.
void DrawTriangle_565_TBVF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_565_TBVC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_565_TBVCF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);

// Fills four table entries, because B and F change nothing without a texture.
void DrawTriangle_555_V(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// A constant alpha of 8 takes a vertex alpha of 255 down to about 7.97, so the pixel is left
// alone.
void DrawTriangle_555_VC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_555_T(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_555_TF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// Without B there is no early exit: a constant alpha of 0 still goes through the composite, with
// sA 0.
void DrawTriangle_555_TC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_555_TCF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// A vertex red of 128 halves the texel's red: 200 * 128 >> 8 = 100.
void DrawTriangle_555_TV(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_555_TVF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_555_TVC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_555_TVCF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_555_TB(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_555_TBF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// The skip at alpha 8 or less looks at the texel before the constant alpha is applied.
void DrawTriangle_555_TBC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_555_TBCF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// A vertex alpha of 240 makes even an opaque texel composite: 255 * 240 >> 8 = 239.
void DrawTriangle_555_TBV(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_555_TBVF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
void DrawTriangle_555_TBVC(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);
// With all five letters set on the last format, this is the table's final entry, 3 << 5 | 31 =
// 127.
void DrawTriangle_555_TBVCF(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour);

}  // namespace Kite
