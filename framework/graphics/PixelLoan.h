#pragma once
// The pixels of a picture that its textures alone hold (purged with 3-D on), lent for one
// software draw: the draw reads them back from the textures when it asks for them, and the loan
// purges them again when it ends, unless the draw changed them. A screen snapshot thus leaves no
// pixels behind.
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
