#pragma once
// Cuts a triangle to the inclusive bounds of the clip rectangle, one bound at a time. Surviving
// vertices are passed on by pointer; new ones come from a fixed process-wide pool that every
// ClipTriangle call reuses, so a returned polygon is valid until the next call. Not re-entrant.
#include <cstdint>

#include "framework/rasteriser/RasterTypes.h"

namespace Kite {

constexpr int kClipPoolSize = 64;
constexpr int kClipListSize = 64;

extern TriVertex gClipVertexPool[kClipPoolSize];
extern int32_t gClipVertexCount;

// `input` holds three pointers and a null; `output` (kClipListSize entries) gets the polygon,
// null-ended. Returns its vertex count: 0 or at least 3.
int32_t ClipTriangle(const TriVertex* const* input, const TriVertex** output, float left, float right, float top,
                     float bottom);

// One pass each; the output list is null-ended and the count returned.
int32_t ClipPolygonLeft(const TriVertex* const* input, const TriVertex** output, float left);
int32_t ClipPolygonRight(const TriVertex* const* input, const TriVertex** output, float right);
int32_t ClipPolygonTop(const TriVertex* const* input, const TriVertex** output, float top);
int32_t ClipPolygonBottom(const TriVertex* const* input, const TriVertex** output, float bottom);

// Fills `out` with the point where the edge from `outside` to `inside` meets the bound: a
// vertical bound (an x) or a horizontal one (a y). The arithmetic is done in double, so far-away
// vertices still land on the bound to within float rounding.
void InterpolateClipVertexX(const TriVertex& outside, const TriVertex& inside, float bound, TriVertex* out);
void InterpolateClipVertexY(const TriVertex& outside, const TriVertex& inside, float bound, TriVertex* out);

}  // namespace Kite
