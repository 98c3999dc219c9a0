/*
 * Defines the 18 drawers of the 8888 format from the shared frame template, and the empty drawer
 * that belongs to no format.
 */
#include "framework/rasteriser/DrawerDefinition.h"

namespace Kite {

// Having a function that does nothing lets DrawTriangles treat an untextured call without vertex
// colours like any other, while a null entry keeps its meaning of a table not yet filled.
void DrawTriangle_None(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture, const RasterColor* colour) {}

// The T and T F drawers below also serve 888 targets, so a change to how they write pixels affects
// both formats.
KITE_DEFINE_DRAWER(DrawTriangle_8888_V, k8888, kLetterV)
KITE_DEFINE_DRAWER(DrawTriangle_8888_VC, k8888, kLetterV | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_8888_T, k8888, kLetterT)
KITE_DEFINE_DRAWER(DrawTriangle_8888_TF, k8888, kLetterT | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_8888_TC, k8888, kLetterT | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_8888_TCF, k8888, kLetterT | kLetterC | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_8888_TV, k8888, kLetterT | kLetterV)
KITE_DEFINE_DRAWER(DrawTriangle_8888_TVF, k8888, kLetterT | kLetterV | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_8888_TVC, k8888, kLetterT | kLetterV | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_8888_TVCF, k8888, kLetterT | kLetterV | kLetterC | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_8888_TB, k8888, kLetterT | kLetterB)
KITE_DEFINE_DRAWER(DrawTriangle_8888_TBF, k8888, kLetterT | kLetterB | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_8888_TBC, k8888, kLetterT | kLetterB | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_8888_TBCF, k8888, kLetterT | kLetterB | kLetterC | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_8888_TBV, k8888, kLetterT | kLetterB | kLetterV)
KITE_DEFINE_DRAWER(DrawTriangle_8888_TBVF, k8888, kLetterT | kLetterB | kLetterV | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_8888_TBVC, k8888, kLetterT | kLetterB | kLetterV | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_8888_TBVCF, k8888, kLetterT | kLetterB | kLetterV | kLetterC | kLetterF)

}  // namespace Kite
