#pragma once
// The rasteriser's entry: draws a strip of triangles, each clipped to the clip rectangle,
// converted to fixed point and handed as a fan to the drawer that the table names for the
// pixel format and the features. Not re-entrant (the table and the clip pool are shared).
#include <cstdint>

#include "framework/rasteriser/RasterTypes.h"
#include "framework/rasteriser/TextureSource.h"

namespace Kite {

// Triangle k of the strip is (k, k+1, k+2), with the last two swapped for odd k; fewer than
// three vertices draw nothing. `texture` may be null (untextured). `colour` tints unless it is
// opaque white; `drawMode` is ignored (additive draws like normal). `clip` must lie within the
// destination; its last column and row are never drawn. `format` is kFormat8888, kFormat888,
// kFormat565 or kFormat555 (anything else draws as 8888). `smooth` asks for bilinear filtering
// (and, with a texture, blending).
//
// A triangle with a non-finite x or y is skipped. u and v saturate on conversion (NaN gives 0).
// Every converted vertex is clamped to the clip bounds widened by half a pixel, so rounding in
// the clipper can never move a write outside the clip rectangle. Clip bounds are kept within
// -32767..32766, where 16.16 coordinates still fit.
//
// The graphics library's adapter passes its draw colour (red, green, blue, alpha) as a
// RasterColor (alpha, red, green, blue), its clip rectangle field by field as a RasterClip, and
// its memory image through a RasterTextureSource.
void DrawTriangles(const TriVertex* vertices, int32_t count, RasterTextureSource* texture, const RasterColor& colour,
                   int32_t drawMode, const RasterClip& clip, void* pixels, int32_t pitch, int32_t format, bool smooth,
                   bool vertexColours);

}  // namespace Kite
