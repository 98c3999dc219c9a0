#pragma once
// In-place mirrors of a memory image's pixels.
namespace Kite {
class MemoryImage;
}

namespace dravo {
namespace kite {

// Each row end for end.
void mirror_image_horizontally(Kite::MemoryImage& image);
// The rows end for end.
void mirror_image_vertically(Kite::MemoryImage& image);

}  // namespace kite
}  // namespace dravo
