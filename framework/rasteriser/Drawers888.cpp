/*
 * Defines the 16 drawers of the 888 format from the shared frame template, two fewer than the
 * other formats have.
 */
#include "framework/rasteriser/DrawerDefinition.h"

namespace Kite {

// There is no line for T or T F alone, since the table points those 888 entries at the 8888
// drawers. Giving 888 its own would also take declarations, rows in kNamedDrawers and a change to
// DescribeDrawer.
KITE_DEFINE_DRAWER(DrawTriangle_888_V, k888, kLetterV)
KITE_DEFINE_DRAWER(DrawTriangle_888_VC, k888, kLetterV | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_888_TC, k888, kLetterT | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_888_TCF, k888, kLetterT | kLetterC | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_888_TV, k888, kLetterT | kLetterV)
KITE_DEFINE_DRAWER(DrawTriangle_888_TVF, k888, kLetterT | kLetterV | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_888_TVC, k888, kLetterT | kLetterV | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_888_TVCF, k888, kLetterT | kLetterV | kLetterC | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_888_TB, k888, kLetterT | kLetterB)
KITE_DEFINE_DRAWER(DrawTriangle_888_TBF, k888, kLetterT | kLetterB | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_888_TBC, k888, kLetterT | kLetterB | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_888_TBCF, k888, kLetterT | kLetterB | kLetterC | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_888_TBV, k888, kLetterT | kLetterB | kLetterV)
KITE_DEFINE_DRAWER(DrawTriangle_888_TBVF, k888, kLetterT | kLetterB | kLetterV | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_888_TBVC, k888, kLetterT | kLetterB | kLetterV | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_888_TBVCF, k888, kLetterT | kLetterB | kLetterV | kLetterC | kLetterF)

}  // namespace Kite
