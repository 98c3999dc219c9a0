#pragma once
// Where two pictures of one size differ, as a message a failing test can print.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kite_test {

// The count and the box of the pixels that differ, as text; empty when none do.
inline std::string PixelDifference(const uint32_t* a, const uint32_t* b, int width, int height) {
  if (std::equal(a, a + static_cast<size_t>(width) * height, b)) return std::string();
  int left = width, top = height, right = -1, bottom = -1, pixels = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      if (a[i] == b[i]) continue;
      ++pixels;
      left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
  }
  return std::to_string(pixels) + " pixels in (" + std::to_string(left) + ", " + std::to_string(top) + ") - (" +
         std::to_string(right) + ", " + std::to_string(bottom) + ")";
}

}  // namespace kite_test
