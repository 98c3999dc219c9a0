#pragma once
// The pixels of a purged picture, lent for one software draw. A purged picture keeps one home
// other than its pixels: its textures (3-D on), its display-format words or its display surface
// (3-D off). The draw reads the pixels back from that home when it asks for them, and the loan
// purges them again when it ends, unless the draw changed them. A screen snapshot thus leaves no
// second copy of the pictures it drew.
#include <cstdint>

namespace Kite {

class Image;
class MemoryImage;

class PixelLoan {
 public:
  explicit PixelLoan(Image* image);
  ~PixelLoan();
  PixelLoan(const PixelLoan&) = delete;
  PixelLoan& operator=(const PixelLoan&) = delete;

 private:
  MemoryImage* mImage = nullptr;  // none when the picture has pixels of its own
  int32_t mBitsVersion = 0;
};

}  // namespace Kite
