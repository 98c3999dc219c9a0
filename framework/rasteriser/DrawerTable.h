#pragma once
// The triangle rasteriser table: 128 drawers indexed by format bits | letter bits. Empty (null)
// until InitTriangleRasterisers fills it once at start-up; afterwards it is only read.
#include <cstdint>

#include "framework/rasteriser/RasterTypes.h"

namespace Kite {

extern TriangleDrawer gTriangleRasterisers[kTriangleDrawerCount];

void InitTriangleRasterisers();
// Fills the table when it is still empty. The graphics library's drawing calls this first, so a
// program or test that never called InitTriangleRasterisers still draws its triangles.
void EnsureTriangleRasterisers();

// Which drawer an index holds, by name: its format (8888, 888, 565, 555; 0 for the drawer that
// draws nothing) and its letters (kLetter* bits).
struct DrawerDescriptor {
  int32_t format;
  uint32_t letters;
};

// The rule that fills the table: no T and no V draws nothing; no T with V is the format's shaded
// drawer (V, or V C) whatever B and F say; T is the drawer of exactly the index's letters, except
// that 888 takes the 8888 T and T F drawers.
constexpr DrawerDescriptor DescribeDrawer(uint32_t index) {
  constexpr int32_t kFormats[4] = {kFormat8888, kFormat888, kFormat565, kFormat555};
  const int32_t format = kFormats[(index >> 5) & 3];
  const uint32_t letters = index & 31;
  if (!(letters & kLetterT)) {
    if (!(letters & kLetterV)) return {0, 0};
    return {format, letters & (kLetterV | kLetterC)};
  }
  if (format == kFormat888 && (letters & ~kLetterF) == kLetterT) return {kFormat8888, letters};
  return {format, letters};
}

struct DrawerDescriptorTable {
  DrawerDescriptor entry[kTriangleDrawerCount];
  constexpr DrawerDescriptorTable() : entry() {
    for (uint32_t i = 0; i < kTriangleDrawerCount; ++i) entry[i] = DescribeDrawer(i);
  }
};
inline constexpr DrawerDescriptorTable kDrawerDescriptors{};

// The named drawer for a format and letters, or null when no drawer has that name.
TriangleDrawer FindDrawer(const DrawerDescriptor& d);

}  // namespace Kite
