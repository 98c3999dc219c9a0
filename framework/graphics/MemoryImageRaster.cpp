// Matrix and triangle drawing into a memory image go through the triangle rasteriser; until it
// joins the build they draw nothing.
#include "framework/graphics/MemoryImage.h"

namespace Kite {

void MemoryImage::BlitMatrix(Image*, float, float, const Matrix3x3&, const Rect&, const Color&, int, const Rect&,
                             bool) {}

void MemoryImage::BlitTriangles(Image*, const TriVertex*, int, const Rect&, const Color&, int, float, float, bool) {}

}  // namespace Kite
