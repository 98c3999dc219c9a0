#pragma once
// A rectangle of an image's pixels, copied as the image stores them (its memory words, or its
// display surface's bytes) so that they can be put back exactly: what an animation keeps of the
// picture under it, so that a frame of it need not draw that picture again.
//
//   KeptPixels under;
//   if (screen->KeepPart(box, &under)) ...   // the picture under the animation, once
//   screen->PutBackPart(under);               // each frame, before the animation draws
#include <cstdint>
#include <vector>

#include "framework/graphics/Rect.h"

namespace Kite {

struct KeptPixels {
  Rect mRect;               // in the image's pixels
  bool mOnSurface = false;  // the surface's bytes, not the memory words
  int32_t mBytesPerPixel = 0;
  std::vector<uint8_t> mBytes;  // rows of mRect.mWidth pixels, top to bottom

  void Clear() { *this = KeptPixels(); }
};

}  // namespace Kite
