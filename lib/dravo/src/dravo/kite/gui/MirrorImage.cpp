/*
 * Swaps pixels inside the image's own buffer, read as rows of mWidth 32-bit pixels without
 * padding, then signals the change to the image.
 */
#include "dravo/kite/gui/MirrorImage.h"

#include <algorithm>

#include "framework/graphics/MemoryImage.h"

namespace dravo {
namespace kite {

void mirror_image_horizontally(Kite::MemoryImage& image) {
  uint32_t* pixels = image.GetPixels();
  if (!pixels) return;
  for (int y = 0; y < image.mHeight; ++y) std::reverse(pixels + y * image.mWidth, pixels + (y + 1) * image.mWidth);
  image.SignalBitsChanged();
}

void mirror_image_vertically(Kite::MemoryImage& image) {
  uint32_t* pixels = image.GetPixels();
  if (!pixels) return;
  // Five rows swap 0 with 4 and 1 with 3; the middle row stays.
  for (int top = 0, bottom = image.mHeight - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(pixels + top * image.mWidth, pixels + (top + 1) * image.mWidth, pixels + bottom * image.mWidth);
  image.SignalBitsChanged();
}

}  // namespace kite
}  // namespace dravo
