#pragma once
// Whether the eight-lane drawers are built (x86-64 with GCC or Clang), the attributes that
// build one function for AVX2 (or for AVX-512, the sixteen-lane forms) while the rest of the
// library stays plain x86-64, and the run-time test that the processor has AVX2.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KITE_RASTER_WIDE 1
#define KITE_RASTER_WIDE_TARGET __attribute__((target("avx2")))
#define KITE_RASTER_WIDER_TARGET __attribute__((target("avx2,avx512f,avx512bw")))
#else
#define KITE_RASTER_WIDE 0
#endif

namespace Kite {
namespace raster {

#if KITE_RASTER_WIDE
inline bool WideDrawers() {
  static const bool present = __builtin_cpu_supports("avx2");
  return present;
}
#endif

}  // namespace raster
}  // namespace Kite
