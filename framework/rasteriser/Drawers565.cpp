/*
 * Defines the 18 drawers of the 565 format from the shared frame template. Each name declared in
 * Drawers.h for this format needs its line here, or the reference in kNamedDrawers fails to link.
 */
#include "framework/rasteriser/DrawerDefinition.h"

namespace Kite {

// V and V C lack T, so the frame gives them the shaded stage; the sixteen after them get the
// textured one. No semicolon follows a line because the macro expands to a whole function.
KITE_DEFINE_DRAWER(DrawTriangle_565_V, k565, kLetterV)
KITE_DEFINE_DRAWER(DrawTriangle_565_VC, k565, kLetterV | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_565_T, k565, kLetterT)
KITE_DEFINE_DRAWER(DrawTriangle_565_TF, k565, kLetterT | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_565_TC, k565, kLetterT | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_565_TCF, k565, kLetterT | kLetterC | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_565_TV, k565, kLetterT | kLetterV)
KITE_DEFINE_DRAWER(DrawTriangle_565_TVF, k565, kLetterT | kLetterV | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_565_TVC, k565, kLetterT | kLetterV | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_565_TVCF, k565, kLetterT | kLetterV | kLetterC | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_565_TB, k565, kLetterT | kLetterB)
KITE_DEFINE_DRAWER(DrawTriangle_565_TBF, k565, kLetterT | kLetterB | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_565_TBC, k565, kLetterT | kLetterB | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_565_TBCF, k565, kLetterT | kLetterB | kLetterC | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_565_TBV, k565, kLetterT | kLetterB | kLetterV)
KITE_DEFINE_DRAWER(DrawTriangle_565_TBVF, k565, kLetterT | kLetterB | kLetterV | kLetterF)
KITE_DEFINE_DRAWER(DrawTriangle_565_TBVC, k565, kLetterT | kLetterB | kLetterV | kLetterC)
KITE_DEFINE_DRAWER(DrawTriangle_565_TBVCF, k565, kLetterT | kLetterB | kLetterV | kLetterC | kLetterF)

}  // namespace Kite
