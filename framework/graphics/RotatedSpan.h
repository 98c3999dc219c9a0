#pragma once
// The columns of a row of a rotated blit whose 2 x 2 bilinear sample lies inside the source:
// the memory image's and the display surface's rotated blits clip their rows alike.
#include <algorithm>
#include <cstdint>

namespace Kite {

// a / b truncated toward zero, as C++ divides; a whole step of one pixel (an unturned blit's)
// by shifting, which is far quicker than the division.
inline int64_t Quotient(int64_t a, int64_t b) {
  if (b == 65536) return a >= 0 ? a >> 16 : -(-a >> 16);
  return a / b;
}

// Narrows [first, last] to the columns whose 2 x 2 sample lies inside a source side of `size`
// pixels, for a 16.16 start position p stepping by `step`. False when no column remains.
inline bool NarrowSpan(int64_t p, int64_t step, int64_t size, bool vertical, int64_t& first, int64_t& last) {
  if (step >= 1) {
    if ((p >> 16) >= size - 1) return false;
    first = std::max(first, Quotient(65536 - p, step));
    last = std::min(last, Quotient(size * 65536 - p - 0x17FFF, step));
  } else if (step <= -1) {
    if (p < 0) return false;
    first = std::max(first, (size * 65536 - p - 0x27FFF) / step);
    last = std::min(last, vertical ? -(p / step) : (0x7FFF - p) / step);
  } else if (p < 0 || p >= (size - 1) * 65536) {
    return false;
  }
  return first <= last;
}

}  // namespace Kite
