/*
 * Builds the table from which DrawTriangles picks a drawer. kNamedDrawers pairs each drawer's
 * format and letters with its function; InitTriangleRasterisers walks the table's indices, takes
 * the descriptor that the header worked out for each at compile time, and stores what FindDrawer
 * returns for it. Several indices can share one drawer, so 71 names cover all 128 entries. The
 * table has to be filled before the first draw, by InitTriangleRasterisers or through
 * EnsureTriangleRasterisers.
 */
#include "framework/rasteriser/DrawerTable.h"

#include "framework/rasteriser/Drawers.h"

namespace Kite {

// Starts zeroed, so until it is filled a lookup yields null and DrawTriangles skips its triangles.
TriangleDrawer gTriangleRasterisers[kTriangleDrawerCount] = {};

namespace {

// One row of the name list: the drawer answers to exactly this format and this set of letters.
struct NamedDrawer {
  DrawerDescriptor name;
  TriangleDrawer drawer;
};

// Each descriptor that DescribeDrawer can return needs a row here; a missing one would leave null
// entries, and those draws would vanish without an error. The first row, format 0 with no letters,
// serves the 32 indices that have neither T nor V. 888 has no row for T or T F because
// DescribeDrawer sends both to 8888. The order of the rows does not matter while each pair of
// format and letters occurs once.
const NamedDrawer kNamedDrawers[] = {
    {{0, 0}, &DrawTriangle_None},
    {{kFormat8888, kLetterV}, &DrawTriangle_8888_V},
    {{kFormat8888, kLetterV | kLetterC}, &DrawTriangle_8888_VC},
    {{kFormat8888, kLetterT}, &DrawTriangle_8888_T},
    {{kFormat8888, kLetterT | kLetterF}, &DrawTriangle_8888_TF},
    {{kFormat8888, kLetterT | kLetterC}, &DrawTriangle_8888_TC},
    {{kFormat8888, kLetterT | kLetterC | kLetterF}, &DrawTriangle_8888_TCF},
    {{kFormat8888, kLetterT | kLetterV}, &DrawTriangle_8888_TV},
    {{kFormat8888, kLetterT | kLetterV | kLetterF}, &DrawTriangle_8888_TVF},
    {{kFormat8888, kLetterT | kLetterV | kLetterC}, &DrawTriangle_8888_TVC},
    {{kFormat8888, kLetterT | kLetterV | kLetterC | kLetterF}, &DrawTriangle_8888_TVCF},
    {{kFormat8888, kLetterT | kLetterB}, &DrawTriangle_8888_TB},
    {{kFormat8888, kLetterT | kLetterB | kLetterF}, &DrawTriangle_8888_TBF},
    {{kFormat8888, kLetterT | kLetterB | kLetterC}, &DrawTriangle_8888_TBC},
    {{kFormat8888, kLetterT | kLetterB | kLetterC | kLetterF}, &DrawTriangle_8888_TBCF},
    {{kFormat8888, kLetterT | kLetterB | kLetterV}, &DrawTriangle_8888_TBV},
    {{kFormat8888, kLetterT | kLetterB | kLetterV | kLetterF}, &DrawTriangle_8888_TBVF},
    {{kFormat8888, kLetterT | kLetterB | kLetterV | kLetterC}, &DrawTriangle_8888_TBVC},
    {{kFormat8888, kLetterT | kLetterB | kLetterV | kLetterC | kLetterF}, &DrawTriangle_8888_TBVCF},
    {{kFormat888, kLetterV}, &DrawTriangle_888_V},
    {{kFormat888, kLetterV | kLetterC}, &DrawTriangle_888_VC},
    {{kFormat888, kLetterT | kLetterC}, &DrawTriangle_888_TC},
    {{kFormat888, kLetterT | kLetterC | kLetterF}, &DrawTriangle_888_TCF},
    {{kFormat888, kLetterT | kLetterV}, &DrawTriangle_888_TV},
    {{kFormat888, kLetterT | kLetterV | kLetterF}, &DrawTriangle_888_TVF},
    {{kFormat888, kLetterT | kLetterV | kLetterC}, &DrawTriangle_888_TVC},
    {{kFormat888, kLetterT | kLetterV | kLetterC | kLetterF}, &DrawTriangle_888_TVCF},
    {{kFormat888, kLetterT | kLetterB}, &DrawTriangle_888_TB},
    {{kFormat888, kLetterT | kLetterB | kLetterF}, &DrawTriangle_888_TBF},
    {{kFormat888, kLetterT | kLetterB | kLetterC}, &DrawTriangle_888_TBC},
    {{kFormat888, kLetterT | kLetterB | kLetterC | kLetterF}, &DrawTriangle_888_TBCF},
    {{kFormat888, kLetterT | kLetterB | kLetterV}, &DrawTriangle_888_TBV},
    {{kFormat888, kLetterT | kLetterB | kLetterV | kLetterF}, &DrawTriangle_888_TBVF},
    {{kFormat888, kLetterT | kLetterB | kLetterV | kLetterC}, &DrawTriangle_888_TBVC},
    {{kFormat888, kLetterT | kLetterB | kLetterV | kLetterC | kLetterF}, &DrawTriangle_888_TBVCF},
    {{kFormat565, kLetterV}, &DrawTriangle_565_V},
    {{kFormat565, kLetterV | kLetterC}, &DrawTriangle_565_VC},
    {{kFormat565, kLetterT}, &DrawTriangle_565_T},
    {{kFormat565, kLetterT | kLetterF}, &DrawTriangle_565_TF},
    {{kFormat565, kLetterT | kLetterC}, &DrawTriangle_565_TC},
    {{kFormat565, kLetterT | kLetterC | kLetterF}, &DrawTriangle_565_TCF},
    {{kFormat565, kLetterT | kLetterV}, &DrawTriangle_565_TV},
    {{kFormat565, kLetterT | kLetterV | kLetterF}, &DrawTriangle_565_TVF},
    {{kFormat565, kLetterT | kLetterV | kLetterC}, &DrawTriangle_565_TVC},
    {{kFormat565, kLetterT | kLetterV | kLetterC | kLetterF}, &DrawTriangle_565_TVCF},
    {{kFormat565, kLetterT | kLetterB}, &DrawTriangle_565_TB},
    {{kFormat565, kLetterT | kLetterB | kLetterF}, &DrawTriangle_565_TBF},
    {{kFormat565, kLetterT | kLetterB | kLetterC}, &DrawTriangle_565_TBC},
    {{kFormat565, kLetterT | kLetterB | kLetterC | kLetterF}, &DrawTriangle_565_TBCF},
    {{kFormat565, kLetterT | kLetterB | kLetterV}, &DrawTriangle_565_TBV},
    {{kFormat565, kLetterT | kLetterB | kLetterV | kLetterF}, &DrawTriangle_565_TBVF},
    {{kFormat565, kLetterT | kLetterB | kLetterV | kLetterC}, &DrawTriangle_565_TBVC},
    {{kFormat565, kLetterT | kLetterB | kLetterV | kLetterC | kLetterF}, &DrawTriangle_565_TBVCF},
    {{kFormat555, kLetterV}, &DrawTriangle_555_V},
    {{kFormat555, kLetterV | kLetterC}, &DrawTriangle_555_VC},
    {{kFormat555, kLetterT}, &DrawTriangle_555_T},
    {{kFormat555, kLetterT | kLetterF}, &DrawTriangle_555_TF},
    {{kFormat555, kLetterT | kLetterC}, &DrawTriangle_555_TC},
    {{kFormat555, kLetterT | kLetterC | kLetterF}, &DrawTriangle_555_TCF},
    {{kFormat555, kLetterT | kLetterV}, &DrawTriangle_555_TV},
    {{kFormat555, kLetterT | kLetterV | kLetterF}, &DrawTriangle_555_TVF},
    {{kFormat555, kLetterT | kLetterV | kLetterC}, &DrawTriangle_555_TVC},
    {{kFormat555, kLetterT | kLetterV | kLetterC | kLetterF}, &DrawTriangle_555_TVCF},
    {{kFormat555, kLetterT | kLetterB}, &DrawTriangle_555_TB},
    {{kFormat555, kLetterT | kLetterB | kLetterF}, &DrawTriangle_555_TBF},
    {{kFormat555, kLetterT | kLetterB | kLetterC}, &DrawTriangle_555_TBC},
    {{kFormat555, kLetterT | kLetterB | kLetterC | kLetterF}, &DrawTriangle_555_TBCF},
    {{kFormat555, kLetterT | kLetterB | kLetterV}, &DrawTriangle_555_TBV},
    {{kFormat555, kLetterT | kLetterB | kLetterV | kLetterF}, &DrawTriangle_555_TBVF},
    {{kFormat555, kLetterT | kLetterB | kLetterV | kLetterC}, &DrawTriangle_555_TBVC},
    {{kFormat555, kLetterT | kLetterB | kLetterV | kLetterC | kLetterF}, &DrawTriangle_555_TBVCF},
};

}  // namespace

// Matches both fields exactly by a linear search. That cost falls on filling the table, since a
// draw indexes the table directly. Format 565 with T and C finds DrawTriangle_565_TC.
TriangleDrawer FindDrawer(const DrawerDescriptor& d) {
  for (const NamedDrawer& n : kNamedDrawers) {
    if (n.name.format == d.format && n.name.letters == d.letters) return n.drawer;
  }
  // Reached for a combination without a drawer of its own, such as V with F, which DescribeDrawer
  // would have reduced to V.
  return nullptr;
}

// Rewrites the whole table from constants, so a repeated call leaves the same contents. For
// example, format bits 1 with V and F describe 888 with V alone, and that entry becomes
// DrawTriangle_888_V.
void InitTriangleRasterisers() {
  for (int i = 0; i < kTriangleDrawerCount; ++i) gTriangleRasterisers[i] = FindDrawer(kDrawerDescriptors.entry[i]);
}

// Testing one entry is enough because InitTriangleRasterisers fills the table in one go. Were the
// 8888 T row dropped from kNamedDrawers, the test would fail on each call and the table would be
// rebuilt each time.
void EnsureTriangleRasterisers() {
  // Index kLetterT is the plain textured 8888 drawer, present in every filled table.
  if (!gTriangleRasterisers[kLetterT]) InitTriangleRasterisers();
}

}  // namespace Kite
