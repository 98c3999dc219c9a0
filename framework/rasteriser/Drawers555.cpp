/*
 * Defines the 18 drawers of the 555 format, each an instantiation of raster::DrawTriangleFrame.
 * The letters are template arguments, so the choice of features is settled at compile time and
 * costs no test per pixel.
 */
#include "framework/rasteriser/DrawerDefinition.h"

namespace Kite {

// The letters passed have to repeat those in the name, here and in kNamedDrawers. Nothing checks
// them against each other, so a slip would compile and draw with the wrong features.
KITE_DEFINE_DRAWER(DrawTriangle_555_V, k555, kLetterV)
KITE_DEFINE_DRAWER(DrawTriangle_555_VC, k555, kLetterV | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_555_T, k555, kLetterT)
KITE_DEFINE_DRAWER(DrawTriangle_555_TF, k555, kLetterT | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_555_TC, k555, kLetterT | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_555_TCF, k555, kLetterT | kLetterC | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_555_TV, k555, kLetterT | kLetterV)
KITE_DEFINE_DRAWER(DrawTriangle_555_TVF, k555, kLetterT | kLetterV | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_555_TVC, k555, kLetterT | kLetterV | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_555_TVCF, k555, kLetterT | kLetterV | kLetterC | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_555_TB, k555, kLetterT | kLetterB)
KITE_DEFINE_DRAWER(DrawTriangle_555_TBF, k555, kLetterT | kLetterB | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_555_TBC, k555, kLetterT | kLetterB | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_555_TBCF, k555, kLetterT | kLetterB | kLetterC | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_555_TBV, k555, kLetterT | kLetterB | kLetterV)
KITE_DEFINE_DRAWER(DrawTriangle_555_TBVF, k555, kLetterT | kLetterB | kLetterV | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_555_TBVC, k555, kLetterT | kLetterB | kLetterV | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_555_TBVCF, k555, kLetterT | kLetterB | kLetterV | kLetterC | kLetterF)

}  // namespace Kite
