// The switch between the eight-lane kernels and the callers' own loops. The kernels themselves
// lie in one file per family of operation, Avx2<Family>.cpp (filters, fills, tints, rotation,
// composites, copies), with WideRects.cpp for the blends onto opaque rectangles.
#include "framework/graphics/WideKernels.h"

#include <atomic>

#include "framework/graphics/WideLanes.h"

namespace Kite {

namespace {

std::atomic<bool> gSwitchedOff{false};

}  // namespace

bool WideKernels() {
#if KITE_WIDE
  static const bool present = __builtin_cpu_supports("avx2");
  return present && !gSwitchedOff.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

void SetWideKernels(bool on) { gSwitchedOff.store(!on, std::memory_order_relaxed); }

}  // namespace Kite
